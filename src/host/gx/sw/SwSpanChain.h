#pragma once
// The pixel loop of two-stage programs: the first stage modulates the
// rasterized colour by a constant into a register (alpha: the rasterized
// alpha), the second modulates the texture by that register (alpha: the
// register's, or its product with the texture's), then fog, depth and
// blending. Lit, textured and fogged
// scenery is drawn this way. Fogged one-stage programs (texture times
// colour) run as its second stage, the colour for the register. Pixel k
// gets the bits of the general loop.
#include "host/gx/sw/SwSpan.h"

namespace gx {

// Whether d's program, texture, tests and writes suit the loop (sets
// d.chainRasIsB, d.chainTexIsB and the one-stage fields). The general loop's inputs only: the
// caller decides whether fast loops are allowed.
bool ChainSpanFits(DrawState& d);

// The loop for d (after ChainSpanFits answered true), chosen once per draw.
SpanFn PickChainSpan(const DrawState& d);

// The eight-pixel form (persp: perspective-correct; tex 1 nearest, 2
// bilinear from a repeat-wrapped power-of-two texture, 0 any other), or
// null where the processor lacks 256-bit vectors or they are switched off.
SpanFn PickChainSpan8(bool persp, int tex);

}  // namespace gx
