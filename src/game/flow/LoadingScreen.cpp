#include "game/flow/LoadingScreen.h"

#include <cstdio>

#include "engine/render/BlockedRendering.h"
#include "base/CallLog.h"

void LoadingScreen(const char* title, const char* text, const char* image) {
    calllog::Call("LoadingScreen", title, text, image);
}

void LoadIconInit() {
    calllog::Call("LoadIconInit");
}

void LoadIconStart(bool fadeIn, bool block, bool unused) {
    calllog::Call("LoadIconStart", fadeIn, block, unused);
    g_RenderLoadIconOn = true;
    ++g_LoadIconDepth;
    if (block) BlockedRendering::getInstance().setBlocked(true, "LoadingScreen.cpp", __LINE__);
}

// Loading ends with the icon: every block of rendering ends with it.
void LoadIconStop() {
    calllog::Call("LoadIconStop");
    g_RenderLoadIconOn = false;
    g_LoadIconDepth = 0;
    BlockedRendering::getInstance().clearBlocked("LoadingScreen.cpp", __LINE__);
}

void LoadIconFade(int depth) {
    calllog::Call("LoadIconFade", depth);
}

void LoadIconRender() {
    calllog::Call("LoadIconRender");
}

namespace {
bool sSplashUp = false;
}

void DestroySplashScreen() {
    calllog::Call("DestroySplashScreen");
    sSplashUp = false;
}

void LoadSplash(const char* name) {
    calllog::Call("LoadSplash", name);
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
