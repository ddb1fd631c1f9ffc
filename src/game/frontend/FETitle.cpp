/*
 * Keeps the state behind the title menu's moving parts and draws them. UpdateCursors stores both
 * pointer positions, which DrawCursors and HoveredItem then read, so it has to run before them in
 * a frame. UpdateGlints steps through a fixed table on the pause-mode clock and hands each due
 * effect to SpawnEffect, which takes the next proxy of a ring of five. Textures come through the
 * ms_pfnTexture hook; while it is null the logo and pointers are not drawn.
 */
#include "game/frontend/FETitle.h"

#include <cmath>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/frontend/FEList.h"
#include "game/hud/TextManager.h"

namespace {

// These must stay equal to LOGO, POINTER1 and POINTER2 in FETextures::Slot.
constexpr int kLogoSlot = 11, kPointer1Slot = 12, kPointer2Slot = 13;
EffectProxySetLocation s_TitleProxies[FETitle::kEffectProxies];

CTexture* TitleTexture(int slot) { return FETitle::ms_pfnTexture != nullptr ? FETitle::ms_pfnTexture(slot) : nullptr; }

struct GlintStep {
    bool half;  // fires after half the period
    const char* effect;
    float x, y;
};
// With the default period of 2000 ms the waits before the steps are 2000, 1000, 2000, 2000 and
// 1000 ms, so a full round takes about 8 seconds. Positions are offsets from the screen centre,
// before the aspect scale.
constexpr GlintStep kGlintSteps[5] = {
    {false, "glint1", 230.0f, -35.0f}, {true, "glint3", 163.0f, -167.0f}, {false, "glint3", -77.0f, 23.0f},
    {false, "glint1", -167.0f, -118.0f}, {true, "glint3", 20.0f, -67.0f},
};

// hw and hh are half extents: passing a quarter of the texture's width draws it at half size,
// passing half draws it at full size.
void DrawTitleSprite(CTexture* t, const CVector2D& centre, float hw, float hh, const CRGBA& colour) {
    CSprite2d::DrawRect(centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh, t, colour, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}

}  // namespace

void FETitle::Reset() {
    for (int p = 0; p < 2; ++p) {
        CursorInfo& c = ms_sCursorData[p];
        c.active = p == 0;
        c.ready = false;
        c.colour = p == 0 ? kP1CursorColor : kP2CursorColor;
        c.x = static_cast<float>(SCREEN_WIDTH);
        c.y = static_cast<float>(SCREEN_HEIGHT);
    }
    // The fresh GlintInfo has stepStart 0, so the clock is stored after it; otherwise the first
    // glint would fire as soon as the clock had passed 2000 ms.
    ms_GlintEffectInfo = GlintInfo{};
    ms_GlintEffectInfo.stepStart = CTimer::m_snTimeInMillisecondsPauseMode;
    ms_CurEffectProxyIndex = 0;
}

void FETitle::UpdateCursors() {
    for (int p = 0; p < 2; ++p) {
        ms_sCursorData[p].x = Platform_GetUserInputState(UserInput::INPUT_POINTER_X, p);
        ms_sCursorData[p].y = Platform_GetUserInputState(UserInput::INPUT_POINTER_Y, p);
    }
}

void FETitle::DrawCursors() {
    // The inactive pointer is drawn first, so the active one lies on top where they overlap.
    const int order[2] = {ms_sCursorData[0].active ? 1 : 0, ms_sCursorData[0].active ? 0 : 1};
    for (int p : order) {
        Pad* pad = CPads::GetPad(p);
        if (pad == nullptr || !pad->GetPointerValid()) continue;
        CTexture* t = TitleTexture(p == 0 ? kPointer1Slot : kPointer2Slot);
        if (t == nullptr) return;
        const CursorInfo& c = ms_sCursorData[p];
        const CVector2D at =
            CSprite2d::CreatePointBasedOnAlignment(c.x, c.y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
        DrawTitleSprite(t, at, static_cast<float>(t->GetWidth()) / 4.0f * CSprite2d::s_gPAR_x,
                        static_cast<float>(t->GetHeight()) / 4.0f * CSprite2d::s_gPAR_y,
                        c.active ? c.colour : kInactiveCursor);
    }
}

void FETitle::DrawLogo() {
    CTexture* t = TitleTexture(kLogoSlot);
    if (t == nullptr) return;
    const CVector2D at = CSprite2d::CreatePointBasedOnAlignment(0.0f, -40.0f, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
    DrawTitleSprite(t, at, static_cast<float>(t->GetWidth()) / 2.0f * CSprite2d::s_gPAR_x,
                    static_cast<float>(t->GetHeight()) / 2.0f * CSprite2d::s_gPAR_y, CRGBA{255, 255, 255, 255});
}

const char* FETitle::UpdateGlints() {
    GlintInfo& g = ms_GlintEffectInfo;
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps past
    // zero.
    const uint32_t elapsed = CTimer::m_snTimeInMillisecondsPauseMode - g.stepStart;
    const GlintStep& s = kGlintSteps[g.step % 5];
    // The wait must be exceeded, not just reached: a full step fires from 2001 ms on. Each call
    // fires one step at most, and the next wait counts from now, so late calls are not caught up.
    if (elapsed <= (s.half ? g.period / 2 : g.period)) return nullptr;
    SpawnEffect(s.effect, CVector2D(s.x * CSprite2d::s_gPAR_x, s.y * CSprite2d::s_gPAR_y));
    g.step = static_cast<uint8_t>((g.step + 1) % 5);
    g.stepStart = CTimer::m_snTimeInMillisecondsPauseMode;
    return s.effect;
}

int FETitle::NextEffectProxy() {
    const int i = ms_CurEffectProxyIndex;
    ms_CurEffectProxyIndex = (ms_CurEffectProxyIndex + 1) % kEffectProxies;
    return i;
}

// The position is an offset from the centre, already aspect-scaled by UpdateGlints. With both
// scales at 1, "glint1" at (230, -35) lands at (550, 205). A sixth spawn reuses the first proxy.
void FETitle::SpawnEffect(const char* name, const CVector2D& position) {
    EffectProxySetLocation& proxy = s_TitleProxies[NextEffectProxy()];
    const uint16_t id = EffectDefinitionManager::GetEffectIdentifierFromCharString(name);
    EffectManager::CreateEffect(id, &proxy, false);
    proxy.SetLocation(CVector(320.0f + position.x, 240.0f * CSprite2d::s_gPAR_y + position.y, 1.01f), true);
}

void FETitle::DestroyAllEffects() {
    for (EffectProxySetLocation& p : s_TitleProxies) p.KillEffect();
}

int FETitle::HoveredItem(const FESelectionListWindow& list) {
    Pad* pad = CPads::GetPad(0);
    if (pad == nullptr || !pad->GetPointerValid()) return -1;
    CTexture* t = TitleTexture(kPointer1Slot);
    const float tw = t != nullptr ? static_cast<float>(t->GetWidth()) : 0.0f;
    const float th = t != nullptr ? static_cast<float>(t->GetHeight()) : 0.0f;
    // The hot spot is the drawn pointer's top edge, 15 units in from its left edge. For a texture
    // 64 wide at scale 1, a pointer at x 100 gives 100 - 16 + 15 = 99. Without a texture the bare
    // position is used.
    const float hx = ms_sCursorData[0].x - tw / 4.0f * CSprite2d::s_gPAR_x + (t != nullptr ? 15.0f : 0.0f);
    const float hy = ms_sCursorData[0].y - th / 4.0f * CSprite2d::s_gPAR_y;
    float x = 0.0f, y = 0.0f;
    list.GetScreenCoordinates(&x, &y);
    // Into centred units, like the pointer.
    x = (x - static_cast<float>(SCREEN_WIDTH) / 2.0f) * CSprite2d::s_gPAR_x;
    y = (y - static_cast<float>(SCREEN_HEIGHT) / 2.0f) * CSprite2d::s_gPAR_y;
    // GetFontHeight depends on the current font state, so the scale is set before measuring. That
    // state stays changed after the call.
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::DIGITAL);
    const float top = y, bottom = y + CFont::GetFontHeight() * CSprite2d::s_gPAR_y;
    const float sep = list.SeparatorWidth() + 2.0f * list.m_separatorSpace;
    for (int i = 0; i < list.Count(); ++i) {
        const float w = list.ItemWidth(i) * CSprite2d::s_gPAR_x;
        // Both edges count, so a point on the border of two touching items belongs to the earlier
        // one.
        if (hx >= x && hx <= x + w && hy >= top && hy <= bottom) return i;
        x += w;
        if (i % 2 == 0) x += sep * CSprite2d::s_gPAR_x;
    }
    return -1;
}
