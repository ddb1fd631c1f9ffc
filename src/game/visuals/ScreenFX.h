#pragma once
// Switches one full-screen effect of the colour ramp on for this frame, and
// copies frame-buffer rectangles into textures.
#include "engine/render/scenegraph/Material.h"

class CTexture;

class CScreenFX {
public:
    static void Init() {}
    static void MudEffect(int strength);
    static void HeatHaze(unsigned int on);
    static void MonochromeFilter(RGBA* colour);
    static void Add(RGBA colour);
    static void Modulate(RGBA colour);
    static void Wobble(float speed, float strength);
    static void HighlightGlow(int threshold, int strength, int scale, int offset, bool blur);
    static void OutofFocus(int strength, CTexture* mask, int brightness, bool green);
    static void DepthOfField(unsigned char strength, unsigned char distance);
    static void MotionBlur(int strength, float vortex, CTexture* mask, int mode, float value, bool flag);
    // The frame buffer's rectangle [x0, x1) × [y0, y1) into the texture's
    // pixels, at the texture's size and format.
    static void CopyFrameBufferToTexture(CTexture* texture, int x0, int y0, int x1, int y1);
};
