#pragma once
// The bank-set files of "audio/config": which banks belong to an area
// ("areabank.txt": area, bank), to a mission ("missbank.txt": mission,
// bank, a leading "-" for a static bank released while it runs), to a
// season's weather ("weather.txt": season, weather, bank, loop sound) and
// to a trigger volume ("trigbank.txt": trigger, area, bank). Text, one
// record a line, columns separated by a tab; "#" starts a comment line and
// a line shorter than the file's least length is skipped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

constexpr const char* kAreaBankFile = "audio/config/areabank.txt";
constexpr const char* kMissionBankFile = "audio/config/missbank.txt";
constexpr const char* kWeatherBankFile = "audio/config/weather.txt";
constexpr const char* kTriggerBankFile = "audio/CONFIG/trigbank.txt";

// A line's most characters (the reader's 256-byte buffer) and a word's.
constexpr size_t kBankSetMaxLine = 255;
constexpr size_t kBankSetMaxWord = 63;
constexpr int kBankSetMaxBytes = 256 * 1024;
// The tables the files fill.
constexpr size_t kMaxMissionRecords = 256;
constexpr size_t kMaxMissionBanks = 10;
constexpr size_t kMaxAreaTriggers = 255;
constexpr int kMaxTriggerLines = 1024;
constexpr size_t kMaxWeaponEntries = 512;
constexpr int kSeasons = 4;
constexpr int kWeathers = 6;

struct BankSetLine {
    int number = 0;  // 1-based
    std::vector<std::string> words;
};

// The records of a file with `columns` words each; lines shorter than
// minLength or starting with "#" are skipped. A line that is too long,
// has fewer words or a word past its bound is left out and named in errors
// with the file and line.
std::vector<BankSetLine> ReadBankSetLines(std::string_view text, const char* fileName, size_t columns,
                                          size_t minLength, std::vector<std::string>& errors);

// "file:line: what".
std::string LineMessage(const char* fileName, int line, const std::string& what);
bool EqualNoCase(std::string_view a, std::string_view b);
// "summer" 0, "fall" 1, "winter" 2, "spring" 3; "sunny" 0, "cloudy" 1,
// "rainy" 2, "foggy" 3, "ExtraSunny" 4, "hurricane" 5 (any case); -1 else.
int SeasonNumber(std::string_view name);
int WeatherNumber(std::string_view name);

// A file's text from its records (a heading comment first).
std::string BuildBankSetText(const char* heading, const std::vector<std::vector<std::string>>& records);

}  // namespace formats
