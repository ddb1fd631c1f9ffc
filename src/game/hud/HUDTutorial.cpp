/*
 * Shows one hint at a time in a box sized from its text. SetText stores the key and
 * SetTimeToDisplayMS starts its clock; Draw adds up frame time, resets the box when the time has
 * run out, and otherwise formats and prints the text. Nothing is drawn until a record has been
 * read from the archive. Changing to another text leaves the running time alone, so a caller
 * wanting a fresh period sets the time as well.
 */
#include "game/hud/HUDTutorial.h"

#include <algorithm>
#include <atomic>

#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/HudMenus.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

namespace {

std::atomic<bool> s_bSaidNoTutorialRecord{false};

}  // namespace

HUDTutorial& HUDTutorial::Get() {
    static HUDTutorial s_Box;
    return s_Box;
}

void HUDTutorial::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const int16_t x = r.S16(), y = r.S16(), w = r.S16(), h = r.S16();
    char horizontal[9] = {}, vertical[9] = {};
    r.Bytes(horizontal, 8);
    r.Bytes(vertical, 8);
    // A short record is dropped before any member is written, so the box keeps its earlier layout
    // and m_bHasRecord stays as it was.
    if (!r.Ok()) return;
    ReadAlignment(horizontal, vertical);
    m_BoxRect = CSprite2d::CreateRectBasedOnAlignment(float(x), float(y), float(w), float(h),
                                                      HorizontalEnum::Enum(m_HorizontalAlignment),
                                                      VerticalEnum::Enum(m_VerticalAlignment), false);
    m_bHasRecord = true;
}

void HUDTutorial::Reset() {
    MARROWFEN_TRACE("HUDTutorial::Reset");
    HUDComponent::Reset();
    m_Key[0] = '\0';
    m_bOpenFlag = false;
    m_nDisplayMs = -1;
    m_nElapsedMs = 0;
}

void HUDTutorial::SetText(const char* key) {
    MARROWFEN_TRACE("HUDTutorial::SetText", key != nullptr ? key : "");
    if (key == nullptr || key[0] == '\0') return Reset();
    size_t n = 0;
    for (; n + 1 < sizeof m_Key && key[n] != '\0'; ++n) m_Key[n] = key[n];
    m_Key[n] = '\0';
    if (gpScreamer != nullptr) gpScreamer->PlayFrontEndSound(kSound, 1);
}

void HUDTutorial::SetTimeToDisplayMS(int ms) {
    m_nElapsedMs = 0;
    // Negative times are stored as -1. Draw counts only from 1 up, so zero does not expire either.
    m_nDisplayMs = ms < 0 ? -1 : ms;
}

void HUDTutorial::Draw() {
    if (!m_bHasRecord) {
        SayOnce(s_bSaidNoTutorialRecord, "Config/hdt/hud_data.htb: no Tutorial block; the tutorial box is not drawn");
        return;
    }
    if (HudMenus().TwoPlayerGame()) return;
    if (m_nDisplayMs >= 1) {
        // The time step counts fiftieths of a second: a step of 2.5 adds 50 ms.
        m_nElapsedMs += int(CTimer::ms_fTimeStep / 50.0f * 1000.0f);
        if (m_nElapsedMs > m_nDisplayMs) return Reset();
    }
    if (m_Key[0] == '\0') return;
    CFont::Reset();
    const CFontSetup& style = CFont::DisplayStyle(TextDisplayStyleEnum::TUTORIAL);
    style.SetupFont();
    CFont::SetFontStyle(1);
    CFont::PreciselySetScale(CSprite2d::s_gPAR_x, CSprite2d::s_gPAR_y);
    char16_t text[512];
    CFont::FormatText(text, TextManager::Get(m_Key), 512);
    const float x = style.GetStartX() * CSprite2d::s_gPAR_x, y = style.GetStartY();
    const CRect r = CFont::GetTextRect(x, y, text);
    // The min and max make the padding work whichever way up the text rectangle comes.
    const float top = std::min(r.top, r.bottom) - 2.0f, bottom = std::max(r.top, r.bottom) + 4.0f;
    const float left = std::min(r.left, r.right) - 4.0f;
    CSprite2d::DrawRect(CRect(left, top, style.GetLineWidth() + 4.0f, bottom), CRGBA(16, 16, 16, 64));
    CFont::SetDropShadow(2, CRGBA(0, 0, 0, 255));
    CFont::PrintString(x, y, text);
    CFont::DrawFonts();
}
