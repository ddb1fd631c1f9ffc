/*
 * Formats the two clothing tables as text, one line a record under a fixed '#' header. The words
 * are written as given, without quoting, so a TAB or comma inside one would read as a separator.
 */
#include "writers/formats/ClothWriter.h"

namespace formats {

std::string WriteClothingCatalogue(const std::vector<ClothCatalogueLine>& items) {
    std::string text = "# name\tslot\tstyle\twarmth\tflags\r\n";
    for (const ClothCatalogueLine& item : items) {
        text += item.name;
        text += '\t';
        text += item.slot;
        text += '\t';
        text += item.style;
        text += '\t';
        text += std::to_string(item.warmth);
        // Flags come last because their number varies; an item without flags ends after its
        // warmth.
        for (const std::string& flag : item.flags) {
            text += '\t';
            text += flag;
        }
        text += "\r\n";
    }
    return text;
}

std::string WriteClothingOpinions(const std::vector<std::array<std::string, kClothOpinionWords>>& rows) {
    std::string text =
        "# CASUAL, STREET, UNIFORM, NERD, PREP, GREASER, JOCK, DROPOUT, GIMMICK, MASCOT, TATTOO\r\n";
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            // The separator goes before each word but the first, so no row ends in a comma.
            if (i != 0) text += ", ";
            text += row[i];
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace formats
