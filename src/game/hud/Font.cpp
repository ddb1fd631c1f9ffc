#include "game/hud/Font.h"

#include "base/CallLog.h"

void CFont::Initialize() {
    calllog::Call("CFont::Initialize");
}

void CFont::InitPerFrame() {
    calllog::Call("CFont::InitPerFrame");
}

void CFont::InitializePostHUD() {
    calllog::Call("CFont::InitializePostHUD");
}

void CFont::DrawFonts() {
    calllog::Call("CFont::DrawFonts");
}

void CFont::DrawUberText() {
    calllog::Call("CFont::DrawUberText");
}
