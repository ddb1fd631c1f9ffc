#include "game/flow/LoadingScreen.h"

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

void DestroySplashScreen() {
    calllog::Call("DestroySplashScreen");
}

void LoadSplash(const char* name) {
    calllog::Call("LoadSplash", name);
}
