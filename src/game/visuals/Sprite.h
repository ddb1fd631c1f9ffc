#pragma once
// Flat 3D shapes drawn straight through the immediate renderer.
// interim(game/visuals): only the rings of the HUD's health bars are here;
// the screen-space sprites (coronas, the moon and stars, light fog, old
// particles) and the shared 3D buffer are still to come.
#include "base/ColourTypes.h"

class CMatrix;

namespace Sprite {

// A ring in the matrix's x-y plane between the two radii, `degrees` wide
// in `segments` steps; a centred arc is centred on the matrix's -x
// direction, another starts at +x. Fewer than one segment or no width
// draws nothing. Untextured; the texture state is cleared afterwards.
void RenderDonut(const CMatrix* matrix, const CRGBA& colour, float radiusA, float radiusB, float degrees,
                 int segments, bool centred);

}  // namespace Sprite
