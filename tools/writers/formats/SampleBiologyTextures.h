#pragma once
// The biology lesson's pictures in the sample disc's streaming archive: the
// tools, tray icons, guides and dish ("MG_Biology"), and for the frog, the
// alien and the bat their boards, skin flaps and organs ("MG_BioFrog1" to
// "3", "MG_BioAlien1" to "3", "MG_BioBat1" to "3"). The organs are painted
// from the outlines the lesson cuts round, so every guide lies on its
// picture.
#include <vector>

#include "formats/ArchiveWriters.h"

namespace formats {

// Appends the "<name>.txd" members, in a fixed order.
void AppendSampleBiologyTextures(std::vector<NamedBytes>& members);

}  // namespace formats
