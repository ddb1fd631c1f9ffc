/*
 * Joins each row's names into one text line below a fixed header, keeping the order of the rows
 * and of the names given.
 */
#include "writers/formats/AttitudeWriter.h"

namespace formats {

std::string WriteAttitudes(const std::vector<std::array<std::string, kAttitudeTargets>>& rows) {
    std::string text = "# Each faction's attitude towards every faction and, last, the player.\r\n";
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i != 0) text += "  ";
            text += row[i];
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace formats
