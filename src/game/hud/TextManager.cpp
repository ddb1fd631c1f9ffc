#include "game/hud/TextManager.h"

#include "base/CallLog.h"

void TextManager::Init() {
    calllog::Call("TextManager::Init");
}

void TextManager::Load() {
    calllog::Call("TextManager::Load");
}

void TextManager::LoadFrontendText(const char* name) {
    calllog::Call("TextManager::LoadFrontendText", name);
}
