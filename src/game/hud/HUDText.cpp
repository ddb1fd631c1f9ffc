/*
 * Collects at most one text for each display style during a frame and prints the filled ones when
 * drawn. Callers add parameters first and the key last, because setting the key closes the slot to
 * further parameters. Draw walks the styles in index order, lets DrawSlot build the final string
 * and place it, then empties the slot, so a text must be set again for each frame in which it
 * should appear. Subtitles and help have their own placement and hiding rules; the other styles go
 * straight to the font code.
 */
#include "game/hud/HUDText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/HudMenus.h"
#include "game/core/MinigameService.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"

namespace {

const HUDComponent* ShownComponent(int id) {
    const HUDComponent* c = CHud::m_HUDComponentPtrArray[id];
    return c != nullptr && c->GetVisibility() ? c : nullptr;
}

}  // namespace

void HUDText::SetString(int style, const char* key) {
    if (style < 0 || style >= kStyles) return;
    MARROWFEN_TRACE("HUDText::SetString", style, key != nullptr ? key : "");
    Slot& slot = m_Slots[style];
    if (key == nullptr || key[0] == '\0') {
        slot = Slot();
        return;
    }
    if (slot.key[0] == '\0') std::snprintf(slot.key, sizeof slot.key, "%s", key);
}

std::string_view HUDText::GetString(int style) const {
    return style >= 0 && style < kStyles ? std::string_view(m_Slots[style].key) : std::string_view();
}

const HUDText::Slot& HUDText::GetSlot(int style) const {
    static const Slot kNone;
    return style >= 0 && style < kStyles ? m_Slots[style] : kNone;
}

HUDText::Parameter* HUDText::NextParameter(int style, int kind) {
    if (style < 0 || style >= kStyles) return nullptr;
    Slot& slot = m_Slots[style];
    // The key marks the slot as closed. Without this test a caller whose key lost to an earlier
    // one could still add its parameters to the winner's text.
    if (slot.key[0] != '\0' || slot.paramCount >= kMaxParameters) return nullptr;
    Parameter& p = slot.params[slot.paramCount++];
    p = Parameter();
    p.kind = kind;
    return &p;
}

void HUDText::AddParameter(int style, const char* key) {
    if (Parameter* p = NextParameter(style, kKey)) std::snprintf(p->key, sizeof p->key, "%s", key != nullptr ? key : "");
}

void HUDText::AddParameter(int style, float value) {
    if (Parameter* p = NextParameter(style, kNumber)) p->number = value;
}

void HUDText::AddWholeParameter(int style, int value) {
    if (Parameter* p = NextParameter(style, kWhole)) p->number = float(value);
}

void HUDText::AddParameter(int style, const char16_t* text) {
    if (Parameter* p = NextParameter(style, kWide)) {
        // Stops at 127 characters so that the terminator still fits in the 128-element array; a
        // null text gives an empty string.
        size_t n = 0;
        for (; text != nullptr && text[n] != 0 && n < kMaxText; ++n) p->wide[n] = text[n];
        p->wide[n] = 0;
    }
}

void HUDText::Clear() {
    for (Slot& slot : m_Slots) slot = Slot();
}

void HUDText::Reset() {
    HUDComponent::Reset();
    Clear();
    SetVisibility(true);
}

void HUDText::Draw() {
    for (int style = 0; style < kStyles; ++style) {
        // A slot with parameters but no key is passed over and keeps them, so they still count
        // towards the three until a key arrives or the slot is cleared.
        if (m_Slots[style].key[0] == '\0') continue;
        DrawSlot(style);
        CFont::DrawFonts();
        // Emptied even when DrawSlot returned without printing, so a text hidden this frame does
        // not turn up later.
        m_Slots[style] = Slot();
    }
}

void HUDText::DrawSlot(int style) {
    const Slot& slot = m_Slots[style];
    CFont::Reset();
    for (int i = 0; i < slot.paramCount; ++i) {
        const Parameter& p = slot.params[i];
        switch (p.kind) {
            case kKey: CFont::AddFormatNumParam(TextManager::Get(p.key)); break;
            case kWide: CFont::AddFormatNumParam(p.wide); break;
            default: CFont::AddFormatParamNum(p.number); break;
        }
    }
    char16_t text[512];
    CFont::FormatText(text, TextManager::Get(slot.key), int(sizeof text / sizeof text[0]));
    const auto display = static_cast<TextDisplayStyleEnum::Enum>(style);
    const CFontSetup& setup = CFont::DisplayStyle(display);
    // A completion screen hides the large subtitle and the help text,
    // unless it is the less garish kind.
    IMinigameService& minigames = MinigameService();
    const bool completion = minigames.ShowingCompletion() && !minigames.CompletionLessGarish();
    switch (style) {
        case TextDisplayStyleEnum::SUBTITLE_SMALL: {
            // Under a user pause only a cutscene's subtitle stays up; the
            // struggle prompt takes the subtitle's place.
            if ((CTimer::m_UserPause && !CCutsceneMgr::ms_running) || ShownComponent(HUDComponentEnum::STRUGGLE_BUTTON))
                return;
            setup.SetupFont();
            float x = setup.GetStartX();
            const float height = float(CFont::GetNumberLines(x, setup.GetStartY(), text)) * CFont::GetFontHeight();
            const float screen = float(SCREEN_HEIGHT);
            // Placed up from the bottom edge by the text's own height, so more lines push the
            // start higher. The margin is a tenth of the screen, but at least 50: a height of 400
            // gives 50, one of 600 gives 60.
            float y = screen - std::max(0.1f * screen, 50.0f) - height;
            if (ShownComponent(HUDComponentEnum::SOCIAL) && ShownComponent(HUDComponentEnum::SOCIAL_ERRANDS)) x -= 50.0f;
            if (ShownComponent(HUDComponentEnum::BUTTON_HISTORY)) y -= 50.0f * CSprite2d::s_gPAR_y;
            CFont::PrintLaidOut(x, y, text);
            return;
        }
        case TextDisplayStyleEnum::SUBTITLE_LARGE: {
            if (completion) return;
            setup.SetupFont();
            if (CFont::IsFontLoaded(4)) CFont::SetFontStyle(4);
            CFont::Details.flags |= CFontDetails::kOutline;
            // Adding 0.5 before the cut to an integer rounds to the nearest: a scale of 0.6 gives
            // 2.3 and so 2.
            CFont::Details.shadowSize = int16_t(3.0f * CFont::Details.scaleX + 0.5f);
            CFont::Details.shadowColour = setup.colour;
            CFont::PrintLaidOut(setup.GetStartX(), setup.GetStartY(), text);
            // The font details are shared, so the outline bit is taken off again before another
            // text uses them.
            CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
            return;
        }
        case TextDisplayStyleEnum::HELP: {
            if (completion) return;
            const bool german = TextManager::GetLanguage() == 2 && !HudMenus().MenuUp();
            // The style's font is the default one, 0.
            if (german) CFont::SetLineSpacing(0, 10.0f);
            CFont::PrintString(display, text);
            if (german) CFont::SetLineSpacing(0, -2.0f);
            return;
        }
        default: CFont::PrintString(display, text); return;
    }
}

HUDText& CutsceneSubtitleText() {
    static HUDText text;
    return text;
}
