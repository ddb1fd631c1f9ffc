/*
 * Builds the colour file's text by appending to one string: the palette section first, then the
 * car section, each closed by its own "end" line.
 */
#include "writers/formats/CarColsWriter.h"

namespace formats {

std::string WriteCarCols(const std::vector<std::array<uint8_t, 3>>& palette, const std::vector<CarColours>& cars) {
    std::string text = "# Vehicle colours: the palette, then each model's colour pairs.\r\n";
    text += "col\r\n";
    for (size_t i = 0; i < palette.size(); ++i) {
        const std::array<uint8_t, 3>& c = palette[i];
        text += std::to_string(c[0]);
        text += ',';
        text += std::to_string(c[1]);
        text += ',';
        text += std::to_string(c[2]);
        // The number after '#' is this colour's palette index, the one a car's pairs use: the
        // third entry ends in "# 2".
        text += "\t# ";
        text += std::to_string(i);
        text += "\r\n";
    }
    text += "end\r\ncar\r\n";
    for (const CarColours& car : cars) {
        // A car without pairs is its bare name on a line.
        text += car.model;
        for (const std::pair<int, int>& p : car.pairs) {
            text += ' ';
            text += std::to_string(p.first);
            text += ',';
            text += std::to_string(p.second);
        }
        text += "\r\n";
    }
    text += "end\r\n";
    return text;
}

}  // namespace formats
