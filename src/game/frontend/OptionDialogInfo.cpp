/*
 * Lays out and prints a small menu in the middle of the screen and keeps track of the highlighted
 * entry. SetupOptionDialog has to come first because it empties the list; AddOption then fills it
 * from the top, and NextOption and PreviousOption move the highlight. Texts are held as keys, and
 * Draw looks them up in TextManager each time it runs.
 */
#include "game/frontend/OptionDialogInfo.h"

#include <cstdio>
#include <cstring>

#include "base/Rect.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

namespace {

void CopyKey(char* out, const char* key) {
    // strncpy adds no terminator when the key has 15 characters or more, so the last byte is set
    // by hand. A longer key is cut to 15 and a null one becomes empty.
    std::strncpy(out, key != nullptr ? key : "", COptionDialogInfo::kKeyChars - 1);
    out[COptionDialogInfo::kKeyChars - 1] = '\0';
}

void SetupDialogFont() { FEDraw::SetupFont(TextColourEnum::WHITE, JustificationEnum::CENTRE, TextSizeEnum::GENERIC, false); }

void PrintKey(float x, float y, const char* key, const CRGBA& colour) {
    SetupDialogFont();
    CFont::SetCentreSize(static_cast<float>(SCREEN_WIDTH) - 120.0f);
    CFont::SetColor(colour);
    CFont::PrintString(x, y, TextManager::Get(key));
    CFont::DrawFonts();
}

}  // namespace

void COptionDialogInfo::Reset() {
    m_nOptions = 0;
    m_nSelected = 0;
    m_BoxColour = CRGBA(15, 15, 15, 240);
    m_BorderColour = CRGBA(249, 207, 94, 255);
    m_TitleColour = CRGBA(162, 127, 22, 255);
    m_SelectedColour = CRGBA(249, 207, 94, 255);
    m_OptionColour = CRGBA(75, 75, 75, 255);
}

void COptionDialogInfo::SetupOptionDialog(const char* titleKey) {
    Reset();
    m_bOverflowSaid = false;
    CopyKey(m_szTitle, titleKey);
}

void COptionDialogInfo::AddOption(const char* key) {
    if (m_nOptions >= kMaxOptions) {
        // The flag keeps this to one message per dialog; SetupOptionDialog clears it, Reset does
        // not.
        if (!m_bOverflowSaid)
            std::fprintf(stderr, "option dialog \"%s\": a fourth option \"%s\" is ignored\n", m_szTitle,
                         key != nullptr ? key : "");
        m_bOverflowSaid = true;
        return;
    }
    CopyKey(m_aszOptions[m_nOptions], key);
    ++m_nOptions;
}

void COptionDialogInfo::NextOption() {
    if (m_nOptions <= 0) return;
    // Wraps at the end: with three options, 2 is followed by 0.
    m_nSelected = m_nSelected + 1 >= m_nOptions ? 0 : m_nSelected + 1;
}

void COptionDialogInfo::PreviousOption() {
    if (m_nOptions <= 0) return;
    m_nSelected = m_nSelected - 1 < 0 ? m_nOptions - 1 : m_nSelected - 1;
}

void COptionDialogInfo::Draw() const {
    const float cx = static_cast<float>(SCREEN_WIDTH) / 2.0f;
    const float cy = static_cast<float>(SCREEN_HEIGHT) / 2.0f - 50.0f;
    // The font is set before measuring, so that the title's size and the line height are those
    // PrintKey will print with.
    SetupDialogFont();
    CFont::SetCentreSize(static_cast<float>(SCREEN_WIDTH) - 120.0f);
    const CRect title = CFont::GetTextRect(cx, cy, TextManager::Get(m_szTitle));
    const float titleW = title.right > title.left ? title.right - title.left : title.left - title.right;
    const float titleH = title.bottom > title.top ? title.bottom - title.top : title.top - title.bottom;
    const float w = titleW + 20.0f;
    // One line per option below the title, and 10 of margin above and below: a title 20 high with
    // three lines of 15 gives 85.
    const float h = CFont::GetFontHeight() * static_cast<float>(m_nOptions) + titleH + 20.0f;
    const float left = cx - w / 2.0f, top = cy - h / 2.0f;
    FEDraw::DrawBoxAndBorder(left, top, left + w, top + h, 2.0f, m_BoxColour, m_BorderColour);
    float y = top + 10.0f;
    PrintKey(cx, y, m_szTitle, m_TitleColour);
    y += titleH;
    for (int i = 0; i < m_nOptions && i < kMaxOptions; ++i) {
        if (i == m_nSelected) {
            // Printed at the option's own position and before it, so the option's text comes on
            // top.
            PrintKey(cx, y, "EXIT_HILITE", m_SelectedColour);
            PrintKey(cx, y, m_aszOptions[i], m_SelectedColour);
        } else {
            PrintKey(cx, y, m_aszOptions[i], m_OptionColour);
        }
        y += CFont::GetFontHeight();
    }
}
