/*
 * Stores a message key and draws it as a complete frame between the start and end hooks.
 */
#include "game/frontend/FEMessage.h"

#include <cstdio>

#include "base/Trace.h"
#include "engine/render/DefinedState.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"

void FEMessage::SetMessage(const char* key, bool background) {
    // A null key is stored as an empty string, and the copy means the caller's buffer need not
    // outlive the call.
    std::snprintf(ms_key, sizeof ms_key, "%s", key != nullptr ? key : "");
    ms_bBackground = background;
}

void FEMessage::OnUpdateActive() {
    // The end hook is reached only after a successful start.
    if (ms_Frame.start == nullptr || !ms_Frame.start(ms_bBackground)) return;
    MARROWFEN_TRACE("FEMessage::Draw", static_cast<const char*>(ms_key));
    CFont::InitPerFrame();
    DefinedState();
    if (ms_bBackground) {
        CSprite2d::DrawRect(CRect(0.0f, 0.0f, FEDraw::GetScreenWidth(), FEDraw::GetScreenHeight()),
                            CRGBA(0, 0, 0, 255));
    }
    DrawHelpText(ms_key, 1.0f);
    CFont::DrawFonts();
    if (ms_Frame.end != nullptr) ms_Frame.end();
}
