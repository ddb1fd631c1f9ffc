#pragma once
// The bank list "audio/config/bankinfo.txt": one sound bank a line, in the
// order of the game's bank table. Tab-separated: the bank's path with its
// extension (such as "FEET\FeetSnow.bnk"), its type and, optionally, its
// load priority (a whole number, 50 when absent). Lines that begin with "#"
// or a tab, and lines shorter than 7 characters, are skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

constexpr const char* kBankInfoFile = "audio/config/bankinfo.txt";
// The folder of the banks' ".sea" files.
constexpr const char* kSoundBankFolder = "audio/WII/";
constexpr size_t kBankInfoMaxLine = 255;
constexpr size_t kBankPathMax = 49;       // the table's 50 characters with their end
constexpr size_t kBankShortNameMax = 15;  // 16 with the end
constexpr size_t kBankTypeMax = 31;
constexpr size_t kBankInfoMaxBanks = 1024;
constexpr int kBankDefaultPriority = 50;

enum BankType : int8_t {
    kBankPlain = 0,
    kBankStatic = 1,
    kBankMission = 2,
    kBankArea = 3,
    kBankTrigger = 4,
    kBankManual = 5,
    kBankAreaForceLoad = 6,
    kBankMissionForceLoad = 7,
};

// The type of a type text, without regard to case; any other text is 0.
BankType BankTypeFromText(std::string_view text);
const char* BankTypeText(BankType type);

struct BankInfoLine {
    std::string path;       // upper-cased, slashes for backslashes, extension kept
    std::string shortName;  // the file part without its extension
    BankType type = kBankPlain;
    int priority = kBankDefaultPriority;
};

// The path without its extension: a final "." after the last slash and
// what follows it (a name with no such dot stays whole).
std::string_view BankPathStem(std::string_view path);

// Reads the list. Bad lines (too long, a path or word past its bound, no
// type, a priority that is not a whole number, more banks than the table
// holds) are left out, each named in errors with the file and line number.
std::vector<BankInfoLine> ReadBankInfo(std::string_view text, const char* fileName, std::vector<std::string>& errors);

// The list's text.
std::string BuildBankInfo(const std::vector<BankInfoLine>& banks);

}  // namespace formats
