#pragma once
// The loading icon: a coin in the bottom right corner that turns from
// edge-on to face-on and back, taking the next of its five faces each turn,
// while the game loads. Starting it blocks rendering, so the loading-screen
// thread draws it (through the render callback) while the main thread is
// busy; starts nest, and each stop undoes one start.
#include <cstdint>

class CTexture;

// The icon is on (its texture read, its animation built).
inline bool g_RenderLoadIconOn = false;
// How many starts of the icon are outstanding.
inline int32_t g_LoadIconDepth = 0;
// Calls of LoadIconRender left to skip: 30 from a start that is not
// immediate, so the icon shows from the 30th call on.
inline int32_t g_StartCounter = 0;
// -1 no fade, 1 fade requested, 2 stopped at edge-on.
inline int32_t g_FadeLoadIconState = -1;
// 0 turning towards face-on, 1 back towards edge-on.
inline int32_t g_LoadIconDirection = 0;
// The texture "GrispB2" of the dictionary "LoadingIcon"; null while off.
inline CTexture* VSyncTexture = nullptr;

constexpr int kLoadIconFrames = 24;
constexpr int kLoadIconImages = 5;

struct LoadIconParams {
    int32_t frame = 0;  // 0 (edge-on) to 23 (face-on)
    int32_t image = 0;  // 0 to 4
};
inline LoadIconParams Params;

// The left and right edges of each frame and the top and bottom, in pixels
// of the physical screen.
inline float g_LoadIconX1[kLoadIconFrames] = {};
inline float g_LoadIconX2[kLoadIconFrames] = {};
inline float g_LoadIconY1 = 0.0f;
inline float g_LoadIconY2 = 0.0f;
// Each face's texture rectangle: left u, top v, right u, bottom v.
inline float g_LoadIconUVs[kLoadIconImages][4] = {};

void LoadIconInit();
// immediate: draw from the first LoadIconRender; otherwise from the 30th.
// The last two arguments change nothing.
void LoadIconStart(bool immediate, bool, bool);
void LoadIconStop();
// With one start outstanding, the icon stops turning once it is edge-on.
void LoadIconFade();
void LoadIconRender();
void LoadIconBuildAnimation();
// Changes nothing that is drawn; the area transitions call it.
void LoadIconDoVBlankFade(int hold, int frames);
