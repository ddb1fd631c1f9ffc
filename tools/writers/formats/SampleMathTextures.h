#pragma once
// The maths lesson's pictures in the sample disc's streaming archive: the
// board, the cursor, the circle, the square and six triangle figures
// ("MG_Math"), and the pictures of the picture questions: things of many
// heights ("MG_Math1"), sizes ("MG_Math2") and speeds ("MG_Math3"). Plain
// drawn pictures, each with its mask but the board.
#include <vector>

#include "formats/ArchiveWriters.h"

namespace formats {

// Appends the four "<name>.txd" members, in a fixed order.
void AppendSampleMathTextures(std::vector<NamedBytes>& members);

}  // namespace formats
