#include "game/hud/Font.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CFont::Initialize() {
    MARROWFEN_TRACE("CFont::Initialize");
}

void CFont::InitPerFrame() {
    MARROWFEN_TRACE("CFont::InitPerFrame");
}

void CFont::InitializePostHUD() {
    MARROWFEN_TRACE("CFont::InitializePostHUD");
}

void CFont::DrawFonts() {}

void CFont::DrawUberText() {}
