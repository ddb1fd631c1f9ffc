#include "engine/render/Sprite2d.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CSprite2d::UpdatePixelAspectRatio() {}

void CSprite2d::DrawRect(const CRect&, const CRGBA& colour) {
    MARROWFEN_TRACE("CSprite2d::DrawRect", int(colour.red), int(colour.green), int(colour.blue), int(colour.alpha));
}
