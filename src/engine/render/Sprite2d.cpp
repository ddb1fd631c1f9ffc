#include "engine/render/Sprite2d.h"

#include "base/CallLog.h"

void CSprite2d::UpdatePixelAspectRatio() { calllog::Call("CSprite2d::UpdatePixelAspectRatio"); }

void CSprite2d::DrawRect(const CRect&, const CRGBA& colour) {
    calllog::Call("CSprite2d::DrawRect", int(colour.red), int(colour.green), int(colour.blue), int(colour.alpha));
}
