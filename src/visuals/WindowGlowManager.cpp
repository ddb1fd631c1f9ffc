/*
 * Logs the window-glow update and render steps; nothing is animated or drawn.
 */
#include "visuals/WindowGlowManager.h"

#include "core/CallLog.h"

void WindowGlowManager::Update() {
    calllog::Call("WindowGlowManager::Update");
}

void WindowGlowManager::Render() {
    calllog::Call("WindowGlowManager::Render");
}
