/*
 * Draws the turning loading icon and keeps count of its starts and stops. LoadIconStart reads the
 * texture, computes the edges of every frame and blocks rendering; LoadIconRender then draws one
 * frame per call and steps the frame, the direction and the face; the stop that brings the depth
 * to zero destroys the texture. The face rectangles must have been copied by LoadIconInit before
 * anything is drawn. The state is global and shared with the loading-screen thread, so the texture
 * is destroyed only under the graphics hold.
 */
#include "game/flow/LoadIcon.h"

#include <cmath>

#include "base/Trace.h"
#include "formats/LoadingScreens.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "engine/render/BlockedRendering.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/Gu.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/streaming/TxdStore.h"
#include "game/areas/AreaTransitionManager.h"

namespace {

// The faces' texture rectangles as the artwork lays them out: the second
// boundary sits at 0.525, and the third and fourth faces are the same.
constexpr float kUVs[kLoadIconImages][4] = {
    {0.0f, 0.0f, 0.25f, 1.0f},   {0.25f, 0.0f, 0.525f, 1.0f}, {0.525f, 0.0f, 0.75f, 1.0f},
    {0.525f, 0.0f, 0.75f, 1.0f}, {0.75f, 0.0f, 1.0f, 1.0f},
};

// Gives null if the dictionary is not in the store. The read works on the current dictionary, so
// the icon's own is made current for it and the previous one is put back afterwards.
CTexture* ReadIconTexture() {
    const int slot = CTxdStore::FindTxdSlot("LoadingIcon", false);
    if (slot < 0 || CTxdStore::GetDictionary(slot) == nullptr) return nullptr;
    CTexDictionary* previous = CTexDictionary::m_current;
    CTxdStore::SetCurrentTxd(slot);
    CTexture* texture = CTexture::Read(formats::kLoadingIconTexture);
    CTexDictionary::SetCurrent(previous);
    return texture;
}

}  // namespace

void LoadIconInit() {
    MARROWFEN_TRACE("LoadIconInit");
    g_RenderLoadIconOn = false;
    for (int i = 0; i < kLoadIconImages; ++i)
        for (int k = 0; k < 4; ++k) g_LoadIconUVs[i][k] = kUVs[i][k];
    Params = LoadIconParams{};
}

void LoadIconBuildAnimation() {
    const float w = float(PHYSICAL_SCREEN_WIDTH), h = float(PHYSICAL_SCREEN_HEIGHT);
    // For a width of 640 this is 640 - (48 + 32) = 560; the offsets below bring the centre to
    // 586.5 in wide screen and to 557.5 otherwise.
    float x = w - (std::floor(0.075f * w) + 32.0f);
    float y = h - (std::floor(0.075f * h) + 32.0f);
    if (CSprite2d::IsWideScreen()) {
        x += 10.0f;
        y -= 19.0f;
    } else {
        x -= 19.0f;
        y -= 21.5f;
    }
    if (SCREEN_HEIGHT > 500) y -= 3.0f;
    x += 16.5f;
    y += 17.0f;
    for (int i = 0; i < kLoadIconFrames; ++i) {
        // Half the coin's width follows a sine over a quarter turn: 0 at frame 0, about 11.3 at
        // frame 12 and almost 16 at frame 23, before the aspect scaling. Both edges of frame 0
        // therefore coincide and nothing of it shows.
        const float half = 16.0f * std::sin(float(i) * 3.14159265f / 48.0f) * CSprite2d::s_gPAR_x;
        g_LoadIconX1[i] = std::round(x - half);
        g_LoadIconX2[i] = std::round(x + half);
    }
    g_LoadIconY1 = std::round(y - 16.0f * CSprite2d::s_gPAR_y);
    g_LoadIconY2 = std::round(y + 16.0f * CSprite2d::s_gPAR_y);
}

void LoadIconStart(bool immediate, bool block, bool unused) {
    MARROWFEN_TRACE("LoadIconStart", immediate, block, unused);
    for (int pad = 0; pad < 2; ++pad) {
        if (Pad* p = CPads::GetPad(pad)) p->disableWiimotePointer();
    }
    ++g_LoadIconDepth;
    BlockedRendering& blocked = BlockedRendering::getInstance();
    // A nested start keeps the running animation, texture and start delay; it only adds to the
    // depth and blocks rendering again.
    if (g_RenderLoadIconOn) {
        blocked.setBlocked(true, "Main.cpp", 897);
        return;
    }
    g_StartCounter = immediate ? 0 : 30;
    Platform_PadStopAllVibration();
    LoadIconBuildAnimation();
    VSyncTexture = ReadIconTexture();
    Params = LoadIconParams{};
    g_LoadIconDirection = 0;
    g_FadeLoadIconState = -1;
    g_RenderLoadIconOn = true;
    // A callback that is already set is left in place.
    if (blocked.getRenderCallback() == nullptr) blocked.setRenderCallback(AreaTransitionManager::Render);
    blocked.setBlocked(true, "Main.cpp", 990);
}

void LoadIconStop() {
    BlockedRendering::getInstance().setBlocked(false);
    if (!g_RenderLoadIconOn) return;
    if (--g_LoadIconDepth > 0) return;
    g_LoadIconDepth = 0;
    // The loading-screen thread may be drawing with the texture: wait until
    // nobody else holds the graphics lock before it goes.
    cGu::WaitAndHold();
    g_RenderLoadIconOn = false;
    if (VSyncTexture != nullptr) VSyncTexture->Destroy();
    VSyncTexture = nullptr;
    cGu::Release();
}

void LoadIconFade() {
    // With more than one start outstanding the request is dropped, not remembered.
    if (g_LoadIconDepth == 1) g_FadeLoadIconState = 1;
}

void LoadIconRender() {
    MARROWFEN_TRACE("LoadIconRender");
    // From 30, the first 29 calls return here and the 30th reaches 0 and draws. At 0 the test
    // stops short, so the counter never goes negative.
    if (g_StartCounter > 0 && --g_StartCounter > 0) return;
    // The fade overlay calls this whether the icon is on or not.
    if (!g_RenderLoadIconOn || VSyncTexture == nullptr) return;
    LoadIconParams& p = Params;
    if (p.frame < 0 || p.frame >= kLoadIconFrames) p.frame = 0;
    if (p.image < 0 || p.image >= kLoadIconImages) p.image = 0;
    // The fade waits for frame 0, where the coin has no width. State 2 then returns before the
    // frame is stepped, so the icon stays invisible until a fresh start resets the state.
    if (g_FadeLoadIconState == 1 && p.frame == 0) g_FadeLoadIconState = 2;
    const float* uv = g_LoadIconUVs[p.image];
    CSprite2d::DrawRect(g_LoadIconX1[p.frame], g_LoadIconY1, g_LoadIconX2[p.frame], g_LoadIconY2, VSyncTexture,
                        CRGBA{127, 127, 127, 255}, CVector2D(uv[0], uv[1]), CVector2D(uv[2], uv[3]));
    if (g_FadeLoadIconState == 2) return;
    if (g_LoadIconDirection == 0) {
        // The frame climbs from 0 to 23 in 23 calls and falls back in another 23, so each face
        // lasts 46 calls. The face changes at frame 0, where the swap cannot be seen.
        if (++p.frame >= kLoadIconFrames - 1) {
            p.frame = kLoadIconFrames - 1;
            g_LoadIconDirection = 1;
        }
    } else if (--p.frame <= 0) {
        p.frame = 0;
        g_LoadIconDirection = 0;
        p.image = (p.image + 1) % kLoadIconImages;
    }
}

void LoadIconDoVBlankFade(int, int) {}
