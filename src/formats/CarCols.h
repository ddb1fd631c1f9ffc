#pragma once
// The vehicle colour file ("Config/Dat/CARCOLS.DAT"), text: a palette
// section ("col") of red, green, blue lines and a car section ("car") of a
// model name with its (primary, secondary) palette-index pairs; each section
// ends at "end". Commas count as blanks, '#' starts a comment line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace formats {

constexpr const char* kCarColsFile = "Config/Dat/CARCOLS.DAT";
constexpr int kCarColsPaletteSize = 256;
constexpr int kCarColsMaxPairs = 8;
// Characters of a line that are read; the rest of a longer line is cut.
constexpr size_t kCarColsLineSize = 1024;
// The longest model name; a longer first word is cut to it.
constexpr size_t kCarColsNameLength = 31;

struct CarColours {
    std::string model;
    std::vector<std::pair<int, int>> pairs;  // palette indices
};
struct CarColsFile {
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<CarColours> cars;  // in file order; a later line for a model wins
};

// Reads the file a line at a time, as the game's line reader hands them
// over (the line may be changed in place). A palette line short of numbers
// still takes its entry, what it lacks read as 0, so that the colours after
// it keep their places; colours beyond the palette's 256 are ignored with
// one message naming the file; a car takes as many whole pairs as it gives,
// up to eight.
class CarColsReader {
public:
    explicit CarColsReader(const char* file) : m_file(file) {}
    void Line(char* line);
    // After the last line: says in one line naming the file what is wrong
    // with it as a whole (empty, no section, a section never ended, a
    // section without entries); false then. What was read is kept.
    bool Finish();
    const CarColsFile& Result() const { return m_result; }

private:
    void Palette(const char* p);
    void Car(const char* p);

    const char* m_file;
    int m_section = 0;  // 0 none, 1 palette, 2 cars
    int m_lines = 0;
    int m_sectionsSeen = 0;
    bool m_toldFullPalette = false;
    CarColsFile m_result;
};

// A whole text read as file lines: carriage returns dropped, a NUL ends a
// line as a line end does, a long line cut and its rest passed over; then
// Finish.
CarColsFile ReadCarCols(const char* text, size_t size, const char* file);

// The file's text, lines ended by CR LF, commas between the numbers of a
// colour and a space between pairs.
std::string WriteCarCols(const std::vector<std::array<uint8_t, 3>>& palette, const std::vector<CarColours>& cars);

}  // namespace formats
