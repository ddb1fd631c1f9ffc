#include "game/flow/LoadingScreen.h"

#include <cstdio>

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

namespace {
bool sSplashUp = false;
}

void DestroySplashScreen() {
    MARROWFEN_TRACE("DestroySplashScreen");
    sSplashUp = false;
}

void LoadSplash(const char* name) {
    MARROWFEN_TRACE("LoadSplash", name);
    sSplashUp = name != nullptr;
}

bool IsThereSplashScreen() { return sSplashUp; }

void LoadingScreenLoadingFile(const char* path) {
    if (!IsThereSplashScreen() || path == nullptr) return;
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') base = p + 1;
    }
    char text[64];
    std::snprintf(text, sizeof text, "Loading %s", base);
    LoadingScreen("Loading the Game", text, nullptr);
}
