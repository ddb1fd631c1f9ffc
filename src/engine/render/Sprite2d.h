#pragma once
// interim(engine/render): the 2D layer's pixel-aspect factors and a plain
// rectangle; 2D drawing is still to come.
#include "base/ColourTypes.h"

class CRect;

class CSprite2d {
public:
    static inline float s_gPAR_x = 1.0f;
    static inline float s_gPAR_y = 1.0f;

    static void UpdatePixelAspectRatio();
    static void DrawRect(const CRect& rect, const CRGBA& colour);
};
