#pragma once
// Programs that take a texture's alpha from a second, mask texture: the
// last two stages "a colour from the texture into a register, its alpha
// passed" and "that register's colour, its alpha times the mask's", both
// textures read with the same coordinates and filters, become one stage
// reading a texture made of the two (the colour's channels, the mask's
// channel as alpha). Each pixel keeps its bits, and the program is then
// short enough for the fast loops.
#include "host/gx/sw/SwBackend.h"
#include "host/gx/sw/TexCache.h"

namespace gx {

// Folds d's last two stages where they have that form and the cache can
// make the joined texture; answers whether it did.
bool FoldMaskStage(DrawState& d, TexCache& cache);

}  // namespace gx
