#pragma once
// The photography lesson's pictures in the sample disc's streaming archive:
// the flash, the polaroid, the hint card's frame and the viewfinder
// ("MG_Photo2P_Common"), and the three hint sets of small object pictures
// ("MG_Photo2P_Bio", "MG_Photo2P_Com", "MG_Photo2P_Rum"), each with its one
// mask. Plain drawn pictures.
#include <vector>

#include "formats/ArchiveWriters.h"
#include "formats/TexDictionary.h"

namespace formats {

// Appends the "<name>.txd" members, in a fixed order.
void AppendSamplePhotoTextures(std::vector<NamedBytes>& members);

// The hint picture of the name at an index of its set.
TplPicture PhotoHintPicture(const char* name, int index);

}  // namespace formats
