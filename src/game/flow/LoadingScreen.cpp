#include "game/flow/LoadingScreen.h"

#include "engine/render/BlockedRendering.h"
#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void LoadingScreen(const char* title, const char* text, const char* image) {
    MARROWFEN_TRACE("LoadingScreen", title, text, image);
}

void LoadIconInit() {
    MARROWFEN_TRACE("LoadIconInit");
}

void LoadIconStart(bool fadeIn, bool block, bool unused) {
    MARROWFEN_TRACE("LoadIconStart", fadeIn, block, unused);
    g_RenderLoadIconOn = true;
    ++g_LoadIconDepth;
    if (block) BlockedRendering::getInstance().setBlocked(true, "LoadingScreen.cpp", __LINE__);
}

// Loading ends with the icon: every block of rendering ends with it.
void LoadIconStop() {
    g_RenderLoadIconOn = false;
    g_LoadIconDepth = 0;
    BlockedRendering::getInstance().clearBlocked("LoadingScreen.cpp", __LINE__);
}

void LoadIconFade(int depth) {}

void LoadIconRender() {
    MARROWFEN_TRACE("LoadIconRender");
}

void DestroySplashScreen() {}

void LoadSplash(const char* name) {}
