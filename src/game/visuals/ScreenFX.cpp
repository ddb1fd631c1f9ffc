/*
 * Hands each effect's settings to the matching ColourRamp setter with the enable argument fixed to
 * true, so nothing here turns an effect off. The frame-buffer copy stands apart and talks to GX
 * directly.
 */
#include "game/visuals/ScreenFX.h"

#include "engine/render/device/ColourRamp.h"
#include "engine/render/scenegraph/Texture.h"
#include "host/gx/GX.h"

void CScreenFX::MudEffect(int strength) { ColourRamp::SetMudEffect(true, strength); }
// Zero doesn't disable the effect here: the enable argument stays true and the value only arrives
// as the second setting.
void CScreenFX::HeatHaze(unsigned int on) { ColourRamp::SetHeatHazeEffect(true, on != 0); }
void CScreenFX::MonochromeFilter(RGBA* colour) { ColourRamp::SetMonochromeEffect(true, colour); }
void CScreenFX::Add(RGBA colour) { ColourRamp::SetAddEffect(true, colour); }
void CScreenFX::Modulate(RGBA colour) { ColourRamp::SetModulateEffect(true, colour); }
void CScreenFX::Wobble(float speed, float strength) { ColourRamp::SetWobbleEffect(true, speed, strength); }

void CScreenFX::HighlightGlow(int threshold, int strength, int scale, int offset, bool blur) {
    ColourRamp::SetBloomEffect(true, threshold, strength, scale, offset, blur);
}

void CScreenFX::OutofFocus(int strength, CTexture* mask, int brightness, bool green) {
    ColourRamp::SetOutOfFocusEffect(true, strength, mask, brightness, green);
}

void CScreenFX::DepthOfField(unsigned char strength, unsigned char distance) {
    ColourRamp::SetDOFEffect(true, strength, distance);
}

void CScreenFX::MotionBlur(int strength, float vortex, CTexture* mask, int mode, float value, bool flag) {
    ColourRamp::SetMBEffect(true, strength, vortex, mask, mode, value, flag);
}

void CScreenFX::CopyFrameBufferToTexture(CTexture* texture, int x0, int y0, int x1, int y1) {
    // An empty or reversed rectangle, or a texture without pixels, leaves GX untouched; x1 - x0
    // would otherwise wrap in uint16_t.
    if (texture == nullptr || texture->GetPixelData() == nullptr || x1 <= x0 || y1 <= y0) return;
    GXInvalidateTexAll();
    GXSetTexCopySrc(uint16_t(x0), uint16_t(y0), uint16_t(x1 - x0), uint16_t(y1 - y0));
    GXSetTexCopyDst(uint16_t(texture->GetWidth()), uint16_t(texture->GetHeight()), texture->GetFormat(), GX_FALSE);
    GXCopyTex(texture->GetPixelData(), GX_FALSE);
    // Later drawing must wait for the copy to finish, and the texture cache must drop old texels,
    // before the texture is sampled.
    GXPixModeSync();
    GXInvalidateTexAll();
}
