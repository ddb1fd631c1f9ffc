#include "game/hud/TextManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void TextManager::Init() {
    MARROWFEN_TRACE("TextManager::Init");
}

void TextManager::Load() {
    MARROWFEN_TRACE("TextManager::Load");
}

void TextManager::LoadFrontendText(const char* name) {
    MARROWFEN_TRACE("TextManager::LoadFrontendText", name);
}
