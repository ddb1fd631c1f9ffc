/*
 * Parses three small text tables, of unlocks, collectibles and pickup colours, into vectors of
 * entries that remember their line number. The readers share one line walker and the same word and
 * number helpers, which work on a pointer and a length because the text need not end in a null. A
 * line that cannot be used is reported on stderr and counted, and reading goes on with the next.
 * ReadCollectibles also carries state from line to line, as its entries stand inside typed blocks.
 */
#include "formats/ProgressTables.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "host/PrintableText.h"

namespace formats {

namespace {

// Calls take(line, length, number) for each line of the text, its end (LF,
// with a CR before it dropped) excluded.
template <typename Take>
void ForEachProgressLine(const char* text, size_t size, Take take) {
    // The number rises for empty and comment lines too, so messages match the file. A null text
    // gives no lines, and an LF at the very end starts no extra one. A take that returns false
    // ends the walk.
    size_t at = 0;
    int number = 0;
    while (text != nullptr && at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        size_t length = end - at;
        if (length > 0 && text[at + length - 1] == '\r') --length;
        if (!take(text + at, length, ++number)) return;
        at = end + 1;
    }
}

bool IsProgressBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The first word of a line after any leading blanks; empty when none.
std::string FirstProgressWord(const char* line, size_t length) {
    size_t at = 0;
    while (at < length && IsProgressBlank(line[at])) ++at;
    size_t end = at;
    while (end < length && !IsProgressBlank(line[end])) ++end;
    return std::string(line + at, end - at);
}

// The '#' counts only in the first column; after a leading blank it begins an ordinary word. A
// line of nothing but blanks is passed over as well.
bool ProgressLinePassedOver(const char* line, size_t length) {
    return length == 0 || line[0] == '#' || FirstProgressWord(line, length).empty();
}

// A decimal number as atoi reads one (blanks, a sign, digits), held to the
// 32-bit range.
int32_t ProgressDecimal(const char* at, size_t length) {
    size_t i = 0;
    while (i < length && IsProgressBlank(at[i])) ++i;
    bool negative = false;
    if (i < length && (at[i] == '-' || at[i] == '+')) negative = at[i++] == '-';
    int64_t value = 0;
    for (; i < length && at[i] >= '0' && at[i] <= '9'; ++i) {
        value = value * 10 + (at[i] - '0');
        // Holding the value one past INT32_MAX on each digit keeps a long run of digits from
        // overflowing the 64-bit sum. The extra one leaves room for the lowest negative:
        // "-2147483648" comes out exact, while "99999999999" ends as 2147483647.
        if (value > INT32_MAX) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

std::vector<UnlockLine> ReadUnlocks(const char* text, size_t size, const char* file, int* passedOver) {
    std::vector<UnlockLine> lines;
    int dropped = 0;
    ForEachProgressLine(text, size, [&](const char* line, size_t length, int number) {
        if (ProgressLinePassedOver(line, length)) return true;
        UnlockLine entry;
        entry.line = number;
        entry.name = FirstProgressWord(line, length);
        if (entry.name.size() > kUnlockNameMax) {
            std::fprintf(stderr, "%s line %d: the name %s is longer than %zu characters; the line is passed over\n",
                         file, number, platform::PrintableText(entry.name).c_str(), kUnlockNameMax);
            ++dropped;
            return true;
        }
        // The line has no terminating null, so the search is bounded by its length. In "Hat 12"
        // the space is at 3, the amount is read from 4 and gives 12; further spaces are skipped by
        // ProgressDecimal. With no space the value stays 0.
        const void* space = std::memchr(line, ' ', length);
        if (space != nullptr) {
            const size_t after = static_cast<size_t>(static_cast<const char*>(space) - line) + 1;
            entry.value = ProgressDecimal(line + after, length - after);
        }
        lines.push_back(std::move(entry));
        return true;
    });
    // The count is set, not added to, so a caller that sums several files must do so itself. Empty
    // and comment lines are not in it.
    if (passedOver != nullptr) *passedOver = dropped;
    return lines;
}

// The index in these three arrays is the type's value, so their orders must stay in step. The
// zeros at the end mark the two types without a position table.
const char* const kCollectibleTypeNames[kCollectibleTypes] = {"Gnome", "Radio", "RubberBand", "GG_Card", "Pumpkin", "Tombstone"};
const int kCollectiblePrefixWidth[kCollectibleTypes] = {5, 5, 7, 8, 0, 0};
const int kCollectiblePositionEntries[kCollectibleTypes] = {26, 7, 76, 41, 0, 0};

int CollectibleTypeOfName(const char* name) {
    if (name == nullptr) return -1;
    for (int type = 0; type < kCollectibleTypes; ++type) {
        if (std::strcmp(kCollectibleTypeNames[type], name) == 0) return type;
    }
    return -1;
}

// The prefix is skipped by width and its letters are not compared. With type 0 and width 5,
// "Gnome07" gives 7 and "Gnome123" gives 12, since reading stops after two digits.
int CollectibleNameNumber(int type, const std::string& name) {
    if (type < 0 || type >= kCollectibleTypes || kCollectiblePositionEntries[type] == 0) return -1;
    const size_t prefix = static_cast<size_t>(kCollectiblePrefixWidth[type]);
    if (name.size() <= prefix) return -1;
    int number = 0;
    size_t digits = 0;
    for (size_t i = prefix; i < name.size() && digits < 2 && name[i] >= '0' && name[i] <= '9'; ++i, ++digits) {
        number = number * 10 + (name[i] - '0');
    }
    return digits > 0 ? number : -1;
}

// Outside a block a line opens one; inside, it is an entry or the closing "end". Comment and empty
// lines are recognised only outside, so within a block an empty line is counted as an entry
// without a name. Duplicate names are kept.
std::vector<CollectibleLine> ReadCollectibles(const char* text, size_t size, const char* file, int* passedOver) {
    std::vector<CollectibleLine> entries;
    int dropped = 0;
    int type = -1;
    bool inBlock = false;
    bool saidFull = false;
    ForEachProgressLine(text, size, [&](const char* line, size_t length, int number) {
        const std::string word = FirstProgressWord(line, length);
        if (!inBlock) {
            if (ProgressLinePassedOver(line, length)) return true;
            // The block opens even when the type is unknown, so that its entries are swallowed up
            // to "end" and not taken for type names. Such a block adds one to the count, however
            // many lines it has.
            inBlock = true;
            type = CollectibleTypeOfName(word.c_str());
            if (type < 0) {
                ++dropped;
                std::fprintf(stderr, "%s line %d: %s names no collectible type; its block is passed over\n", file, number,
                             platform::PrintableText(word).c_str());
            }
            return true;
        }
        // This test must come before the one for an unknown type, or a block of unknown type would
        // not close.
        if (strcasecmp(word.c_str(), "end") == 0) {
            inBlock = false;
            return true;
        }
        if (type < 0) return true;
        const auto skip = [&](const char* why) {
            ++dropped;
            std::fprintf(stderr, "%s line %d: the collectible %s %s; it is passed over\n", file, number,
                         platform::PrintableText(word).c_str(), why);
            return true;
        };
        if (word.empty()) return skip("has no name");
        if (word.size() > kCollectibleNameMax) return skip("has too long a name");
        CollectibleLine entry;
        entry.type = type;
        entry.name = word;
        entry.line = number;
        if (kCollectiblePositionEntries[type] > 0) {
            entry.number = CollectibleNameNumber(type, word);
            if (entry.number < 0) return skip("gives no position number");
            // Position numbers start at 0, so a table of 26 entries takes 0 to 25. Types without a
            // table skip these checks and keep number 0.
            if (entry.number >= kCollectiblePositionEntries[type]) return skip("gives a position number past its table");
        }
        // The limit is tested last, so a faulty entry past it still gets its own message. Good
        // entries past it are each counted, but the message is given once.
        if (static_cast<int>(entries.size()) >= kCollectiblesMax) {
            ++dropped;
            if (!saidFull) {
                saidFull = true;
                std::fprintf(stderr, "%s line %d: more than %d collectibles; this one and the rest are passed over\n", file,
                             number, kCollectiblesMax);
            }
            return true;
        }
        entries.push_back(std::move(entry));
        return true;
    });
    if (passedOver != nullptr) *passedOver = dropped;
    return entries;
}

const char* const kPickupClassNames[kPickupClassCount] = {"Weapon",      "Ammo",     "MissionItem", "Gift",
                                                          "SpecialItem", "HealthUp", "SpecialUp",   "SpeedUp"};

int PickupClassOfName(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < kPickupClassCount; ++i) {
        if (std::strcmp(kPickupClassNames[i], name) == 0) return i;
    }
    return -1;
}

std::vector<PickupColourLine> ReadPickupColours(const char* text, size_t size, const char* file, int* passedOver) {
    std::vector<PickupColourLine> entries;
    int dropped = 0;
    ForEachProgressLine(text, size, [&](const char* line, size_t length, int number) {
        if (ProgressLinePassedOver(line, length)) return true;
        // The words of the line, each bounded by the line's own length.
        std::vector<std::string> words;
        // Six words are enough, as the name and four numbers are used and later words ignored.
        // FirstProgressWord starts on a non-blank here, so the word is never empty and the loop
        // moves on.
        for (size_t at = 0; at < length && words.size() < 6;) {
            while (at < length && IsProgressBlank(line[at])) ++at;
            if (at >= length) break;
            const std::string word = FirstProgressWord(line + at, length - at);
            words.push_back(word);
            at += word.size();
        }
        const auto skip = [&](const char* why) {
            ++dropped;
            std::fprintf(stderr, "%s line %d: %s; the line is passed over\n", file, number, why);
            return true;
        };
        // There is a first word, because a line without one was passed over above.
        const std::string& name = words[0];
        if (name.size() > kPickupClassNameMax) return skip("the class name is too long");
        PickupColourLine entry;
        entry.line = number;
        entry.pickupClass = PickupClassOfName(name.c_str());
        if (entry.pickupClass < 0) {
            ++dropped;
            std::fprintf(stderr, "%s line %d: %s names no pickup class; the line is passed over\n", file, number,
                         platform::PrintableText(name).c_str());
            return true;
        }
        if (words.size() < 5) return skip("fewer than four colour numbers");
        for (int c = 0; c < 4; ++c) {
            const std::string& word = words[static_cast<size_t>(c) + 1];
            // A sign is allowed but must be followed by a digit, so "-" alone is refused. Unlike
            // the amounts in ReadUnlocks, a number with other characters after it, such as "12x",
            // drops the line.
            size_t digits = word[0] == '-' || word[0] == '+' ? 1 : 0;
            if (digits >= word.size()) return skip("a colour number is not a number");
            for (size_t i = digits; i < word.size(); ++i) {
                if (word[i] < '0' || word[i] > '9') return skip("a colour number is not a number");
            }
            // The conversions keep the lowest eight bits: 256 becomes 0, 300 becomes 44 and -1
            // becomes 255.
            entry.rgba[c] = static_cast<uint8_t>(static_cast<uint32_t>(ProgressDecimal(word.data(), word.size())));
        }
        entries.push_back(entry);
        return true;
    });
    if (passedOver != nullptr) *passedOver = dropped;
    return entries;
}

}  // namespace formats
