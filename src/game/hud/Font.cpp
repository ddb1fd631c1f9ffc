#include "game/hud/Font.h"

#include "base/Trace.h"

void CFont::Initialize() {
    MARROWFEN_TRACE("CFont::Initialize");
}

void CFont::InitPerFrame() {
    MARROWFEN_TRACE("CFont::InitPerFrame");
}

void CFont::InitializePostHUD() {
    MARROWFEN_TRACE("CFont::InitializePostHUD");
}

void CFont::Reset() { Details = FontDetails{}; }

void CFont::PrintString(float, float, const char16_t* text, bool) {
    if (text != nullptr) ++ms_nPrinted;
}

void CFont::DrawFonts() { ms_nPrinted = 0; }

void CFont::DrawUberText() {}
