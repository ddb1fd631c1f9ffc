#pragma once
// The ped type table ("Config/Dat/PED.DAT"), text: one line per ped type,
// its name, five numbers and two whole numbers. Carriage returns, commas
// and tabs count as blanks; a blank line or one starting with '#' is passed
// over.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kPedDataFile = "Config/Dat/PED.DAT";
// The game reads the file whole into a buffer of this size.
constexpr int kPedDataMaxSize = 16384;
// The longest line and ped type name; longer ones are refused.
constexpr size_t kPedTableLineLength = 255;
constexpr size_t kPedTypeNameLength = 31;
constexpr int kPedDataNumbers = 5;
constexpr int kPedDataIntegers = 2;

struct PedDataLine {
    std::string type;
    float numbers[kPedDataNumbers] = {};
    int32_t integers[kPedDataIntegers] = {};
    // How many of the seven values after the name the line gives: the
    // values it lacks at its end keep what the record holds.
    int given = kPedDataNumbers + kPedDataIntegers;
    int line = 0;  // 1-based line number in the file
};

// The lines of a whole text, in file order. A line too long, a name too
// long, or a value that is not a number (or out of a float's range) is
// skipped with a message naming file and line.
std::vector<PedDataLine> ReadPedData(const char* text, size_t size, const char* file);

// The file's text: a comment header, then one line per record with every
// value.
std::string WritePedData(const std::vector<PedDataLine>& lines);

// Shared by both ped tables: the text split at line feeds, each line's
// number kept; a line longer than kPedTableLineLength is flagged.
struct PedTableLine {
    std::string text;
    int line = 0;
    bool tooLong = false;
};
std::vector<PedTableLine> SplitPedTableLines(const char* text, size_t size);
// A line's values split at runs of blanks.
std::vector<std::string> PedTableTokens(const std::string& line);
// A whole token as a whole number, saturated to 32 bits; false when the
// token is not one.
bool ParsePedTableInteger(const std::string& token, int32_t& out);

}  // namespace formats
