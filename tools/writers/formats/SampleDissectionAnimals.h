#pragma once
// The perch's, the pig's, the pigeon's, the rat's and the turtle's
// dissection pictures in the sample disc's streaming archive: three
// dictionaries each ("MG_BioPerch1" to "3" and so on) with the board
// pictures, the skin flaps in their four states and the organs. An organ
// with a close-up is painted from the loop its close-up cuts, so every
// guide lies on its picture.
#include <vector>

#include "formats/ArchiveWriters.h"

namespace formats {

// Appends the fifteen "<name>.txd" members, in a fixed order.
void AppendSampleDissectionAnimalTextures(std::vector<NamedBytes>& members);

}  // namespace formats
