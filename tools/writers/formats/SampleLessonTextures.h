#pragma once
// The English and chemistry lessons' pictures in the sample disc's
// streaming archive: the chalkboards and the word panel ("MG_English",
// "MG_English2P"), the gesture icons and the A button of the chemistry and
// shop lessons ("MG_Chem") and the four shake icons of the shake game
// ("MG_CowDance"). Plain drawn pictures.
#include <vector>

#include "formats/ArchiveWriters.h"

namespace formats {

// Appends the "<name>.txd" members, in a fixed order.
void AppendSampleLessonTextures(std::vector<NamedBytes>& members);

}  // namespace formats
