#include "game/frontend/FEMenuItem.h"

#include "game/frontend/FrontEnd.h"
#include "game/hud/TextManager.h"

namespace FRONTEND {

namespace {

const CRGBA kItemGreyedOut{150, 150, 150, 255};
const CRGBA kItemDark{255, 255, 255, 255};
const CRGBA kItemShadow{60, 60, 60, 255};

void SetUpItemFont(const CRGBA& colour) {
    CFont::Reset();
    CFont::SetColor(colour);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetScale(TextSizeEnum::GENERIC);
}

}  // namespace

void CStartMenuItem::GetDimensions(CRect& rect, float x, float width) const {
    SetUpItemFont(kItemGreyedOut);
    const uint32_t hash = FrontEnd::ScreenTitleHash(m_eScreen);
    if (hash == 0) return;
    rect = CFont::GetTextRect(x + width / 2.0f, 0.0f, TextManager::Get(hash));
}

void CStartMenuItem::Draw(float x, float y, float width, float, bool selected) const {
    SetUpItemFont(selected ? kItemDark : kItemGreyedOut);
    const uint32_t hash = FrontEnd::ScreenTitleHash(m_eScreen);
    if (hash == 0) return;
    if (selected) CFont::SetDropShadow(2, kItemShadow);
    CFont::PrintString(x + width / 2.0f, y, TextManager::Get(hash));
    CFont::DrawFonts();
}

}  // namespace FRONTEND
