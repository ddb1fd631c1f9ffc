#pragma once
// Camera-facing sprites: a world point turned into a screen position on the
// 640 × 480 physical screen, a depth and the screen size of one world unit
// there; quads drawn in screen space at that depth (coronas, the moon and
// stars, light fog, the older particles); and flat 3D rings (the HUD's
// health bars).
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"

class CMatrix;
class CTexture;

namespace Sprite {

// The point's screen x, y (pixels of the physical screen) and view depth in
// `out`, and the screen size of one unit at that depth. False when the point
// lies no more than one unit beyond the near clip plane or at or beyond the
// far one, or, with margins mx and my (in units), when it lies more than
// 1.5 × the margin outside the screen. The two flags are not used. Sets the
// 2D drawing depth to the point's.
bool CalcScreenCoords(const CVector& in, CVector* out, float* widthScale, float* heightScale, bool unusedA,
                      float marginX, float marginY, bool unusedB);
// As CalcScreenCoords without the screen-edge test; with a texture the
// drawing depth is pulled `depthBias` towards the camera.
bool CalcScreenCoordsNo2DClipping(const CVector& in, CVector* out, float* widthScale, float* heightScale,
                                  const CTexture* texture, float depthBias);
// The screen y of the horizon.
float CalcHorizonCoords();

// Screen-space quads around (x, y) at depth z, half sizes in pixels; each
// colour channel is scaled by intensity / 256; alpha is the vertex alpha.
// Texture and render states are the caller's.
void RenderOneXLUSprite(float x, float y, float z, float halfWidth, float halfHeight, uint8_t red, uint8_t green,
                        uint8_t blue, int16_t intensity, uint8_t alpha);
// As above, fading out in front of the camera: nothing nearer than 1.3,
// dimmed up to 2.3.
void RenderOneXLUSprite_Rotate_Aspect(float x, float y, float z, float halfWidth, float halfHeight, uint8_t red,
                                      uint8_t green, uint8_t blue, int16_t intensity, float recipZ, uint8_t alpha);
// Turned by `rotation` radians, not clamped to the screen.
void RenderOneXLUSprite_Rotate_Dimension(float x, float y, float z, float halfWidth, float halfHeight, uint8_t red,
                                         uint8_t green, uint8_t blue, int16_t intensity, float rotation,
                                         uint8_t alpha);

// A ring in the matrix's x-y plane between the two radii, `degrees` wide
// in `segments` steps; a centred arc is centred on the matrix's -x
// direction, another starts at +x. Fewer than one segment or no width
// draws nothing. Untextured; the texture state is cleared afterwards.
void RenderDonut(const CMatrix* matrix, const CRGBA& colour, float radiusA, float radiusB, float degrees,
                 int segments, bool centred);

}  // namespace Sprite
