/*
 * Reads a text of named blocks of labelled values. Parsing splits it once into blocks and entries
 * whose values stay raw text; a caller then opens a block with ReadT_Begin, asks for values by
 * label and closes it with ReadT_End. Lookups mark what they touch, so CheckUnread has to come
 * after all the reads to report what nobody asked for. The Scan functions split a compound value
 * into fields and write their result only on success. Faults gather in the archive with their
 * line, and a failed read leaves the caller's variable alone.
 */
#include "formats/FrontEndLayout.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/GameString.h"

namespace formats {

// In this and the following tables a name's position is the number the lookups return, so moving
// an entry changes the meaning of its number.
const char* const kFrontEndScreenNames[kFrontEndScreenCount] = {
    "Load",           "Inventory",      "Stats",           "Upgrades",        "Controls",
    "Options",        "PhotoAlbum",     "Message",         "Save",            "Background",
    "Restart",        "Tasks",          "Map",             "Status",          "YearBook",
    "Story",          "Multiplayer",    "GameType",        "ConfirmPlayers",  "MultiStatus",
    "FEStatusScreen", "FERestartMPGame", "FEResumeMPGame", "FEExitTournament", "FEExitMPGame",
    "ExitGameToMenu", "FEMPWinner",     "FEAbortTournament"};
const char* const kScreenTypeNames[6] = {"StartMenu",     "SelectMenu",   "BackgroundMenu",
                                         "GameTitleMenu", "MPPauseMenu",  "OtherMenu"};
const char* const kTextColourNames[11] = {"Black", "Dark",   "GreyedOut", "White",      "Highlighted", "Red",
                                          "Green", "Blue",   "Yellow",    "LightGreen", "LightBlue"};
const char* const kTextSizeNames[8] = {"Tiny", "Small", "Medium", "Generic", "Large", "Digital", "Double", "VeryLarge"};
const char* const kJustificationNames[4] = {"Left", "Right", "Center", "Full"};
const char* const kSeparatorTypeNames[2] = {"Colon", "GrispCrest"};
const char* const kAlignmentNames[9] = {"TOPLEFT",    "TOP",    "TOPRIGHT",   "LEFT",  "CENTER",
                                        "RIGHT",      "BOTTOMLEFT", "BOTTOM", "BOTTOMRIGHT"};
const char* const kAspectCorrectionNames[3] = {"WIDTH", "HEIGHT", "NONE"};

// Exact, case-sensitive search; the first match wins, and a null or unknown name gives -1.
int LayoutNameIndex(const char* const* table, int count, const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(table[i], name) == 0) return i;
    }
    return -1;
}

int LayoutNameIndexNoCase(const char* const* table, int count, const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < count; ++i) {
        const char* a = table[i];
        const char* b = name;
        // Runs over the common part; the names match only if both end together, so "Load" does not
        // match "Loads". The casts are needed because toupper is undefined for negative chars.
        while (*a != '\0' && *b != '\0' &&
               std::toupper(static_cast<unsigned char>(*a)) == std::toupper(static_cast<unsigned char>(*b))) {
            ++a, ++b;
        }
        if (*a == '\0' && *b == '\0') return i;
    }
    return -1;
}

// Gives a printable text for a number out of range too, so callers need no check of their own.
const char* LayoutNameOf(const char* const* table, int count, int index) {
    return index >= 0 && index < count ? table[index] : "INVALID";
}

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value's words, at most `max`; false when there are more.
bool SplitWords(const char* text, std::vector<std::string>& words, size_t max) {
    words.clear();
    const char* c = text;
    for (;;) {
        while (IsBlankChar(*c)) ++c;
        if (*c == '\0') return true;
        const char* start = c;
        while (*c != '\0' && !IsBlankChar(*c)) ++c;
        // Tested once a further word has been found, so blanks after the last allowed word do no
        // harm: with max 3, "CENTER 1 2 " passes and "CENTER 1 2 3" fails.
        if (words.size() == max) return false;
        words.emplace_back(start, size_t(c - start));
    }
}

// The whole word has to be the number: "1.5x" stops at the x and fails. A result out of float's
// range and NaN, the one value unequal to itself, fail too, and out is then unchanged.
bool ScanFloat(const std::string& word, float& out) {
    if (word.empty() || word.size() > 24) return false;
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || errno == ERANGE || !(v == v)) return false;
    out = v;
    return true;
}

// Checks the length alone; whether the name is in a table is not decided here.
bool ScanName(const std::string& word, std::string& out, const char* field, std::string& what) {
    if (word.size() > size_t(kLayoutNameChars)) {
        what = std::string("the ") + field + " name is longer than " + std::to_string(kLayoutNameChars) + " characters";
        return false;
    }
    out = word;
    return true;
}

// Checks the word count against `kinds` ('n' a name, 'f' a number) and
// names the first field that does not read.
bool ScanFields(const char* text, const char* kinds, const char* const* fields, std::vector<std::string>& words,
                std::string& what) {
    // A null value counts as an empty one and so fails as lacking its first field.
    if (text == nullptr) text = "";
    if (std::strlen(text) > size_t(kLayoutRecordChars)) {
        what = "the value is longer than " + std::to_string(kLayoutRecordChars) + " characters";
        return false;
    }
    const size_t n = std::strlen(kinds);
    if (!SplitWords(text, words, n)) {
        what = "more than " + std::to_string(n) + " fields";
        return false;
    }
    if (words.size() < n) {
        // The number of words found is also the index of the first missing field: "CENTER 10" read
        // as "nff" holds two words, so the fault is "no y".
        what = std::string("no ") + fields[words.size()];
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        // The number is thrown away, since this pass only checks; the callers scan the word again
        // to keep it.
        float f = 0;
        if (kinds[i] == 'f' && !ScanFloat(words[i], f)) {
            what = std::string("the ") + fields[i] + " \"" + words[i] + "\" is not a number";
            return false;
        }
    }
    return true;
}

}  // namespace

// Fills a local and copies it at the end, so out keeps its old content when any field fails.
bool ScanPositionValue(const char* text, PositionValue& out, std::string& what) {
    static const char* const kFields[] = {"alignment", "x", "y"};
    std::vector<std::string> w;
    PositionValue v;
    if (!ScanFields(text, "nff", kFields, w, what) || !ScanName(w[0], v.alignment, "alignment", what)) return false;
    // The results can be ignored, because ScanFields has already passed these words as numbers.
    ScanFloat(w[1], v.x);
    ScanFloat(w[2], v.y);
    out = v;
    return true;
}

bool ScanGraphicValue(const char* text, GraphicValue& out, std::string& what) {
    // The kinds string, this list and the indexes into w run in parallel; a new field has to go
    // into all three at the same place.
    static const char* const kFields[] = {"alignment", "x", "y", "width", "height", "aspect correction"};
    std::vector<std::string> w;
    GraphicValue v;
    if (!ScanFields(text, "nffffn", kFields, w, what) || !ScanName(w[0], v.alignment, "alignment", what) ||
        !ScanName(w[5], v.aspect, "aspect correction", what)) {
        return false;
    }
    ScanFloat(w[1], v.x);
    ScanFloat(w[2], v.y);
    ScanFloat(w[3], v.width);
    ScanFloat(w[4], v.height);
    out = v;
    return true;
}

// The three names are kept as text, so a wrong colour or size name passes here if it is short
// enough.
bool ScanTextStyleValue(const char* text, TextStyleValue& out, std::string& what) {
    static const char* const kFields[] = {"justification", "size", "x offset", "y offset", "line spacing", "colour"};
    std::vector<std::string> w;
    TextStyleValue v;
    if (!ScanFields(text, "nnfffn", kFields, w, what) || !ScanName(w[0], v.justification, "justification", what) ||
        !ScanName(w[1], v.size, "size", what) || !ScanName(w[5], v.colour, "colour", what)) {
        return false;
    }
    ScanFloat(w[2], v.xOffset);
    ScanFloat(w[3], v.yOffset);
    ScanFloat(w[4], v.lineSpacing);
    out = v;
    return true;
}

bool ScanColourValue(const char* text, uint8_t rgba[4], std::string& what) {
    if (text == nullptr) text = "";
    if (std::strlen(text) > 31) {
        what = "the colour is longer than 31 characters";
        return false;
    }
    int v[4] = {};
    char tail[2] = {};
    // Exactly four conversions pass. The last one picks up any text after the closing bracket and
    // makes five, so "(1, 2, 3, 4) x" is refused. Six characters per number keep the values well
    // inside int.
    if (std::sscanf(text, " ( %6d , %6d , %6d , %6d ) %1s", &v[0], &v[1], &v[2], &v[3], tail) != 4) {
        what = "not a colour \"(red, green, blue, alpha)\"";
        return false;
    }
    // Keeps the low eight bits: 256 becomes 0 and -1 becomes 255.
    for (int i = 0; i < 4; ++i) rgba[i] = uint8_t(v[i] & 0xFF);
    return true;
}

// ---- The archive ----

namespace {
// Ends the fault texts of the Read functions; it holds because they return before writing to out.
constexpr const char* kKeeps = "; it keeps its default";
}  // namespace

// The file name is set before parsing starts, since the faults found there quote it.
LayoutArchive::LayoutArchive(const std::string& text, const std::string& file) : m_file(file) { Parse(text); }

// A line of 0 or less means the fault belongs to no line, and the number is left out. The text is
// kept whether or not it is printed, and printed first because the push moves it away.
void LayoutArchive::FileFault(int line, const std::string& what) {
    std::string text = line > 0 ? m_file + ": line " + std::to_string(line) + ": " + what : m_file + ": " + what;
    if (ms_bPrintFaults) std::fprintf(stderr, "%s\n", text.c_str());
    m_faults.push_back(std::move(text));
}

// Goes line by line through three states: outside a block, where a line is the next block's name;
// inside one, where it is a labelled value; and skipping, where everything up to "END" is dropped.
// A faulty line is reported and passed over, so one reading lists as many faults as it can.
void LayoutArchive::Parse(const std::string& text) {
    std::string pendingName;
    int pendingLine = 0;
    bool inBlock = false;
    bool skipping = false;  // inside a block dropped for a fault
    size_t at = 0;
    int line = 0;
    auto dropOpenBlock = [&] {
        // Pops only a block still being filled. Without the test on skipping, a second stray
        // "BEGIN" would remove the complete block before it.
        if (inBlock && !skipping && !m_blocks.empty()) m_blocks.pop_back();
        skipping = true;
    };
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t b = 0;
        while (b < raw.size() && IsBlankChar(raw[b])) ++b;
        size_t e = raw.size();
        while (e > b && IsBlankChar(raw[e - 1])) --e;
        const std::string body = raw.substr(b, e - b);
        // A "#" starts a comment only as the first non-blank character; later in a line it belongs
        // to the value. As this comes before the length test, a comment may be of any length.
        if (body.empty() || body[0] == '#') continue;
        if (raw.size() > kLayoutLineMax) {
            FileFault(line, "the line is longer than " + std::to_string(kLayoutLineMax) + " characters; skipped");
            continue;
        }
        if (body == "BEGIN") {
            if (inBlock || pendingName.empty()) {
                FileFault(line, "\"BEGIN\" without a block name before it");
                // A "BEGIN" inside a block makes the entries gathered so far doubtful, so the
                // block goes and its remaining lines are skipped up to "END".
                if (inBlock) dropOpenBlock();
                continue;
            }
            Block block;
            block.name = pendingName;
            // The name's line, not that of "BEGIN", so that later faults point at the name.
            block.line = pendingLine;
            m_blocks.push_back(std::move(block));
            pendingName.clear();
            inBlock = true;
            skipping = false;
            continue;
        }
        if (body == "END") {
            if (!inBlock) FileFault(line, "\"END\" outside a block");
            inBlock = false;
            skipping = false;
            continue;
        }
        if (!inBlock) {
            // Two names in a row: the earlier one is reported and the later one takes its place.
            if (!pendingName.empty()) FileFault(pendingLine, "the block \"" + pendingName + "\" has no \"BEGIN\"");
            pendingName = body;
            pendingLine = line;
            continue;
        }
        if (skipping) continue;
        // A labelled value: a quoted string at the end, or the last word.
        Entry entry;
        entry.line = line;
        if (body.back() == '"') {
            // For a line that is a single quote, size() - 2 wraps round to a huge position and
            // rfind finds that same quote; the length test below then refuses it.
            const size_t open = body.rfind('"', body.size() - 2);
            if (open == std::string::npos || body.size() < 2) {
                FileFault(line, "a string without its opening quote");
                continue;
            }
            // The quotes stay in the value, which lets the readers tell a string from a bare word.
            entry.value = body.substr(open);
            entry.label = body.substr(0, open);
        } else if (body.find('"') != std::string::npos) {
            FileFault(line, "a string without its closing quote");
            continue;
        } else if (body.back() == ')' && body.find('(') != std::string::npos) {
            // Split at the first bracket so that a value with blanks stays whole: White (255, 255,
            // 255, 0) gives the label White, where the last-word rule would keep only "0)" as the
            // value.
            const size_t open = body.find('(');
            entry.value = body.substr(open);
            entry.label = body.substr(0, open);
        } else {
            // Labels may contain blanks, as only the last word is the value: "Line Gap 3" gives
            // "Line Gap" and "3".
            size_t space = body.find_last_of(" \t");
            if (space == std::string::npos) {
                FileFault(line, "\"" + body + "\" has no value");
                continue;
            }
            entry.value = body.substr(space + 1);
            entry.label = body.substr(0, space);
        }
        while (!entry.label.empty() && IsBlankChar(entry.label.back())) entry.label.pop_back();
        if (entry.label.empty()) {
            FileFault(line, "a value without a label");
            continue;
        }
        // The last block is the open one, because lines outside a block or in a dropped one never
        // get this far.
        m_blocks.back().entries.push_back(std::move(entry));
    }
    if (inBlock && !skipping) {
        FileFault(line, "the file ends inside the block \"" + m_blocks.back().name + "\", which is not read");
        // A block cut off by the end of the file is removed whole, so that no caller reads half of
        // it.
        m_blocks.pop_back();
    } else if (!pendingName.empty()) {
        FileFault(pendingLine, "the file ends after the block name \"" + pendingName + "\"");
    }
}

// Looks in the open block only and returns the first entry with the label. A repeated label's
// later entries stay unread, so CheckUnread reports them. The entry is remembered for Fault, and
// forgotten when the next lookup finds nothing.
LayoutArchive::Entry* LayoutArchive::Find(const char* label) {
    m_pFaultEntry = nullptr;
    if (m_nCurrent < 0 || label == nullptr) return nullptr;
    for (Entry& entry : m_blocks[size_t(m_nCurrent)].entries) {
        if (entry.label == label) {
            entry.read = true;
            m_pFaultEntry = &entry;
            return &entry;
        }
    }
    return nullptr;
}

void LayoutArchive::Fault(const char* label, const std::string& what) {
    // Uses the entry of the last lookup if its label fits, otherwise searches again, which also
    // marks the entry as read. If nothing is found the fault carries no line.
    const Entry* entry = m_pFaultEntry != nullptr && label != nullptr && m_pFaultEntry->label == label
                             ? m_pFaultEntry
                             : Find(label);
    const std::string where = label != nullptr ? std::string("\"") + label + "\": " : std::string();
    FileFault(entry != nullptr ? entry->line : 0, where + what);
}

// Opens the first block of that name. On failure m_nCurrent stays as it was, so if the block
// before was not closed, reads would go on taking its values.
bool LayoutArchive::ReadT_Begin(const char* label) {
    if (label == nullptr) return false;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks[i].name == label) {
            m_blocks[i].read = true;
            m_nCurrent = int(i);
            return true;
        }
    }
    return false;
}

// With no block open, each lookup finds nothing and reads return false without a fault.
void LayoutArchive::ReadT_End() { m_nCurrent = -1; }

// An absent label returns false silently; a value that is present but unfit is also reported. The
// other Read functions keep the same rule.
bool LayoutArchive::Read(GameString* out, int capacity, const char* label) {
    Entry* entry = Find(label);
    if (entry == nullptr) return false;
    const std::string& v = entry->value;
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') {
        Fault(label, std::string("not a string in double quotes") + kKeeps);
        return false;
    }
    const std::string text = v.substr(1, v.size() - 2);
    int room = capacity;
    // The smaller of the two sizes counts, less one for the terminator: a capacity of 32 and a
    // string of size 20 admit 19 characters. A longer text is refused whole, not cut.
    if (out != nullptr && out->GetSize() < room) room = out->GetSize();
    if (int(text.size()) > room - 1) {
        Fault(label, std::string("the string is longer than " + std::to_string(room - 1) + " characters") + kKeeps);
        return false;
    }
    if (out != nullptr) out->Set(text.c_str());
    return true;
}

namespace {

// Decimal only, and all of the text has to be used: "1.5" and "0x10" stop at the point and the x
// and fail.
bool ScanWhole(const std::string& text, long& out) {
    if (text.empty() || text.size() > 12) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE) return false;
    out = v;
    return true;
}

}  // namespace

bool LayoutArchive::Read(int* out, const char* label) {
    Entry* entry = Find(label);
    if (entry == nullptr) return false;
    long v = 0;
    // The range is tested by hand because long is wider than int on some platforms. The lowest int
    // is written as a subtraction, since 2147483648 itself does not fit a 32-bit long.
    if (!ScanWhole(entry->value, v) || v < -2147483647L - 1 || v > 2147483647L) {
        Fault(label, std::string("\"" + entry->value + "\" is not a whole number") + kKeeps);
        return false;
    }
    if (out != nullptr) *out = int(v);
    return true;
}

// Reads through the int version, so numbers above 2147483647 are refused as well, with the fault
// reported there.
bool LayoutArchive::Read(unsigned int* out, const char* label) {
    int v = 0;
    if (!Read(&v, label)) return false;
    if (v < 0) {
        Fault(label, std::string("a negative number where none may be") + kKeeps);
        return false;
    }
    if (out != nullptr) *out = unsigned(v);
    return true;
}

bool LayoutArchive::Read(short* out, const char* label) {
    int v = 0;
    if (!Read(&v, label)) return false;
    if (out != nullptr) *out = short(v);
    return true;
}

bool LayoutArchive::Read(signed char* out, const char* label) {
    int v = 0;
    if (!Read(&v, label)) return false;
    if (out != nullptr) *out = static_cast<signed char>(v);
    return true;
}

bool LayoutArchive::Read(float* out, const char* label) {
    Entry* entry = Find(label);
    if (entry == nullptr) return false;
    float v = 0;
    if (!ScanFloat(entry->value, v)) {
        Fault(label, std::string("\"" + entry->value + "\" is not a number") + kKeeps);
        return false;
    }
    if (out != nullptr) *out = v;
    return true;
}

bool LayoutArchive::Read(bool* out, const char* label) {
    Entry* entry = Find(label);
    if (entry == nullptr) return false;
    const std::string& v = entry->value;
    // These spellings and the three below are all it takes; "True" is a fault.
    if (v == "TRUE" || v == "true" || v == "1") {
        if (out != nullptr) *out = true;
    } else if (v == "FALSE" || v == "false" || v == "0") {
        if (out != nullptr) *out = false;
    } else {
        Fault(label, std::string("\"" + v + "\" is not TRUE or FALSE") + kKeeps);
        return false;
    }
    return true;
}

bool LayoutArchive::ReadEnumImpl(int* out, EnumNameOfValue, EnumValueOfName valueOf, const char* label) {
    Entry* entry = Find(label);
    if (entry == nullptr) return false;
    std::string name = entry->value;
    // The quotes are optional here, so a bare word and a quoted name give the same result.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    // Any negative result means an unknown name, so an enum value below zero cannot be read this
    // way. Without a lookup function every name is unknown.
    const int v = valueOf != nullptr ? valueOf(name.c_str()) : -1;
    if (v < 0) {
        Fault(label, std::string("\"" + name + "\" is not a name it knows") + kKeeps);
        return false;
    }
    if (out != nullptr) *out = v;
    return true;
}

// Call it after the last read, or values still to be read are reported as unknown. The keys of the
// block named by skipKeysOf are not checked, though the block itself still has to have been read.
void LayoutArchive::CheckUnread(const std::vector<std::string>& knownBlocks, const char* skipKeysOf) {
    for (const std::string& name : knownBlocks) {
        bool found = false;
        for (const Block& block : m_blocks) found = found || block.name == name;
        if (!found) FileFault(0, "no block \"" + name + "\"; it keeps its defaults");
    }
    for (const Block& block : m_blocks) {
        if (!block.read) {
            // One fault stands for the whole block; its keys are not listed as well. A second
            // block of the same name ends up here too, since ReadT_Begin opens the first.
            FileFault(block.line, "unknown block \"" + block.name + "\"");
            continue;
        }
        if (skipKeysOf != nullptr && block.name == skipKeysOf) continue;
        for (const Entry& entry : block.entries) {
            if (!entry.read) FileFault(entry.line, "unknown key \"" + entry.label + "\" in \"" + block.name + "\"");
        }
    }
}

// Checks a layout without reading it into anything, walking the parsed blocks itself. It returns
// true when there are no faults; otherwise error holds one per line, those of the parsing first.
bool CheckFrontEndLayout(const std::string& text, const std::string& file, std::string& error) {
    const bool print = LayoutArchive::ms_bPrintFaults;
    // The switch is shared by all archives, so it is turned off while this one parses and put back
    // at the end. A return added in between would have to restore it.
    LayoutArchive::ms_bPrintFaults = false;
    LayoutArchive archive(text, file);
    std::vector<std::string> faults = archive.Faults();
    auto fault = [&](int line, const std::string& what) {
        faults.push_back(file + (line > 0 ? ": line " + std::to_string(line) : std::string()) + ": " + what);
    };
    for (const LayoutArchive::Block& block : archive.Blocks()) {
        const bool manager = block.name == kFrontEndBlock;
        if (!manager && LayoutNameIndex(kFrontEndScreenNames, kFrontEndScreenCount, block.name.c_str()) < 0) {
            fault(block.line, "unknown block \"" + block.name + "\"");
            continue;
        }
        if (manager) {
            for (const LayoutArchive::Entry& e : block.entries) {
                uint8_t rgba[4];
                std::string what;
                // Only labels that are colour names are checked in this block; other keys pass
                // unseen.
                if (LayoutNameIndex(kTextColourNames, 11, e.label.c_str()) < 0) continue;
                const bool quoted = e.value.size() >= 2 && e.value.front() == '"' && e.value.back() == '"';
                if (!quoted) {
                    fault(e.line, "\"" + e.label + "\": not a string in double quotes");
                } else if (!ScanColourValue(e.value.substr(1, e.value.size() - 2).c_str(), rgba, what)) {
                    fault(e.line, "\"" + e.label + "\": " + what);
                }
            }
            continue;
        }
        bool description = false, type = false;
        for (const LayoutArchive::Entry& e : block.entries) {
            const bool quoted = e.value.size() >= 2 && e.value.front() == '"' && e.value.back() == '"';
            const std::string inner = quoted ? e.value.substr(1, e.value.size() - 2) : e.value;
            if (e.label == "Description") {
                // The 32 characters are counted without the quotes. When the label is repeated,
                // the last entry decides.
                description = quoted && inner.size() <= 32;
                if (!description) fault(e.line, "\"Description\" is not a string of at most 32 characters");
            } else if (e.label == "Screen Type") {
                type = quoted && LayoutNameIndex(kScreenTypeNames, 6, inner.c_str()) >= 0;
                if (!type) fault(e.line, "\"Screen Type\" names no screen type");
            }
        }
        // Needs both to be absent or bad; a block with one valid entry of the two gets no fault
        // here.
        if (!description && !type) fault(block.line, "the block \"" + block.name + "\" lacks its description and type");
    }
    for (int i = 0; i < kFrontEndScreenCount; ++i) {
        bool found = false;
        for (const LayoutArchive::Block& block : archive.Blocks()) found = found || block.name == kFrontEndScreenNames[i];
        // Every screen of the table needs a block, and as a missing one has no line, 0 is passed.
        if (!found) fault(0, std::string("no block \"") + kFrontEndScreenNames[i] + "\"");
    }
    LayoutArchive::ms_bPrintFaults = print;
    error.clear();
    for (const std::string& f : faults) error += f + "\n";
    return faults.empty();
}

}  // namespace formats
