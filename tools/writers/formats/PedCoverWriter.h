#pragma once
// Writes the cover profile table ("Config/Dat/PedCover.dat").
#include <string>
#include <vector>

#include "formats/PedCoverFile.h"

namespace formats {

// A comment line naming the columns, then one line per profile: the name,
// the seven reals and the five integers. Names are written as given (one
// word, at most 23 characters, for a table the game reads whole).
std::string WritePedCover(const std::vector<PedCoverRecord>& profiles);

}  // namespace formats
