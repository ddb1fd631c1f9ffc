#pragma once
// Writes the two clothing tables ("Config/Dat/Cloths.dat" and
// "Config/Dat/clthopin.dat").
#include <array>
#include <string>
#include <vector>

#include "formats/ClothFiles.h"

namespace formats {

// A comment header, then one item a line: name, slot, style, warmth and its
// flag words, TAB-separated, lines ended by CR LF.
std::string WriteClothingCatalogue(const std::vector<ClothCatalogueLine>& items);

// A comment header naming the styles, then one row of opinion words per
// ped type, comma-separated, lines ended by CR LF.
std::string WriteClothingOpinions(const std::vector<std::array<std::string, kClothOpinionWords>>& rows);

}  // namespace formats
