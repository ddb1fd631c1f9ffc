#pragma once
// The art lessons' pictures in the sample disc's streaming archive: the
// sprites of both games ("MG_Art": enemies, pickups, pencils, glow, sparks,
// frame), the one-player lesson's picture set ("MG_Art_1": "BG_1" and its
// grey copy "BG_1_mono") and the twelve two-player sets ("MG_Art_2P_A" to
// "MG_Art_2P_L": "BG2PA" … and the grey canvas "BG_5_mono"). The paintings
// are made by code; each grey copy is derived from its colour picture.
#include <vector>

#include "formats/ArchiveWriters.h"

namespace formats {

// Appends the "<name>.txd" members, in a fixed order.
void AppendSampleArtTextures(std::vector<NamedBytes>& members);

}  // namespace formats
