#include "game/visuals/WindowGlowManager.h"

#include "base/CallLog.h"

void WindowGlowManager::Update() {
    calllog::Call("WindowGlowManager::Update");
}

void WindowGlowManager::Render() {
    calllog::Call("WindowGlowManager::Render");
}
