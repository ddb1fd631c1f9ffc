/*
 * Measures and draws one pause list entry as the centred title of the screen it opens. Both
 * methods look the title up by screen number and use the same font setup, so the measured box fits
 * the drawn text.
 */
#include "game/frontend/FEMenuItem.h"

#include "game/frontend/FEDraw.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/TextManager.h"

namespace FRONTEND {

namespace {

void SetUpItemFont(TextColourEnum::Enum colour) {
    FEDraw::SetupFont(colour, JustificationEnum::CENTRE, TextSizeEnum::GENERIC, false);
}

}  // namespace

void CStartMenuItem::GetDimensions(CRect& rect, float x, float width) const {
    SetUpItemFont(TextColourEnum::GREYED_OUT);
    const uint32_t hash = FrontEnd::ScreenTitleHash(m_eScreen);
    // Without a title rect is left as the caller passed it, so the caller must have set it
    // beforehand.
    if (hash == 0) return;
    rect = CFont::GetTextRect(x + width / 2.0f, 0.0f, TextManager::Get(hash));
}

void CStartMenuItem::Draw(float x, float y, float width, float, bool selected) const {
    SetUpItemFont(selected ? TextColourEnum::DARK : TextColourEnum::GREYED_OUT);
    const uint32_t hash = FrontEnd::ScreenTitleHash(m_eScreen);
    if (hash == 0) return;
    if (selected) CFont::SetDropShadow(2, FEDraw::FontColour(TextColourEnum::GREYED_OUT));
    CFont::PrintString(x + width / 2.0f, y, TextManager::Get(hash));
    CFont::DrawFonts();
}

}  // namespace FRONTEND
