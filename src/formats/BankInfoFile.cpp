/*
 * Parses the bank list into records and writes such a list back. ReadBankInfo takes one line at a
 * time, splits it into words, and checks lengths, priority and file name before it stores
 * anything, so a bad line adds an error and no bank. BankTypeFromText and BankTypeText convert
 * types through one shared table, and BankPathStem yields the short name.
 */
#include "formats/BankInfoFile.h"
#include "formats/LoaderLine.h"

#include <cctype>
#include <cstdio>

#include "host/PrintableText.h"

namespace formats {

namespace {

// Indexed by BankType, so the order must match the enum's values. Entry 0 is a placeholder that
// neither conversion uses.
constexpr const char* kTypeTexts[] = {"", "STATIC", "MISSION", "AREA", "TRIGGER", "MANUAL", "AREAFORCELOAD",
                                      "MISSIONFORCELOAD"};

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // toupper is undefined for negative values other than EOF, which a plain char above 0x7F
        // may have, hence the casts.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && Blank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !Blank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool WholeNumber(std::string_view text, int& out) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Nine digits at most keep the value within int: 999,999,999 fits, whereas ten digits could
    // overflow. A lone sign is refused too.
    if (i == text.size() || text.size() - i > 9) return false;
    int value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = negative ? -value : value;
    return true;
}

}  // namespace

BankType BankTypeFromText(std::string_view text) {
    for (int t = 1; t < 8; ++t) {
        if (SameText(text, kTypeTexts[t])) return static_cast<BankType>(t);
    }
    return kBankPlain;
}

const char* BankTypeText(BankType type) {
    return type > 0 && type < 8 ? kTypeTexts[type] : "PLAIN";
}

// The result is a view into the argument and is valid only as long as that text. In "A.B/C" the
// dot lies before the slash, so the whole path is returned.
std::string_view BankPathStem(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

std::vector<BankInfoLine> ReadBankInfo(std::string_view text, const char* fileName, std::vector<std::string>& errors) {
    std::vector<BankInfoLine> banks;
    int number = 0;
    size_t at = 0;
    std::string_view line;
    while (NextTextLine(text, at, number, line)) {
        auto bad = [&](const std::string& why) {
            char where[64];
            std::snprintf(where, sizeof where, ":%d: ", number);
            errors.push_back(std::string(fileName) + where + why);
        };
        if (line.size() > kBankInfoMaxLine) {
            bad("a line longer than 255 characters");
            continue;
        }
        if (line.empty() || line[0] == '#' || line[0] == '\t' || line.size() < 7) continue;
        const std::vector<std::string_view> words = Words(line);
        if (words.size() < 2) {
            bad("a bank without its type (path, tab, type)");
            continue;
        }
        BankInfoLine bank;
        if (words[0].size() > kBankPathMax) {
            bad("a bank path longer than 49 characters: " + platform::PrintableText(std::string(words[0])));
            continue;
        }
        if (words[1].size() > kBankTypeMax) {
            bad("a type longer than 31 characters");
            continue;
        }
        // WholeNumber sets the priority only on success, and with no third word the default stays.
        // Words after the third are ignored.
        if (words.size() > 2 && !WholeNumber(words[2], bank.priority)) {
            bad("a priority that is not a whole number: " + platform::PrintableText(std::string(words[2])));
            continue;
        }
        // "FEET\FeetSnow.bnk" is stored as "FEET/FEETSNOW.BNK", while the short name below is cut
        // from the original word and keeps its case: "FeetSnow".
        for (char c : words[0]) {
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            bank.path.push_back(upper == '\\' ? '/' : upper);
        }
        std::string_view file = words[0];
        const size_t slash = file.find_last_of("/\\");
        if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
        file = BankPathStem(file);
        if (file.empty() || file.size() > kBankShortNameMax) {
            bad("a bank file name that is empty or longer than 15 characters");
            continue;
        }
        // Tested last, so a faulty line is reported for its own fault even when the table is full.
        if (banks.size() >= kBankInfoMaxBanks) {
            bad("more banks than the table holds (1024)");
            continue;
        }
        bank.shortName = std::string(file);
        bank.type = BankTypeFromText(words[1]);
        banks.push_back(std::move(bank));
    }
    return banks;
}

std::string BuildBankInfo(const std::vector<BankInfoLine>& banks) {
    std::string text = "# The sound banks: path, type, load priority.\n";
    for (const BankInfoLine& b : banks) {
        text += b.path;
        text += '\t';
        // A plain bank needs a word here as well, since the reader refuses a line without a type;
        // "PLAIN" matches no table entry and so reads back as 0.
        text += BankTypeText(b.type);
        text += '\t';
        text += std::to_string(b.priority);
        text += '\n';
    }
    return text;
}

}  // namespace formats
