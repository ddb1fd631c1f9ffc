/*
 * Draws the clothing shop's right-hand panel, the player's money and the text of an item. The two
 * text draws take their colour from the shared flash state, where ms_eFlashTypeEnum 1 flashes the
 * money and 2 the item text. Both then hand finished text to CentredText, which sets the font up
 * from scratch.
 */
#include <algorithm>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/progress/Shop.h"
#include "game/progress/StoreConsts.h"
#include "game/world/World.h"

using namespace STORE_CONSTS;

namespace {
constexpr float kItemInfoCentreY = 285.0f;
constexpr float kClothingMoneyY = 385.0f;

// A key's text with one amount of money (cents) in it.
void FormatMoney(char16_t (&out)[128], int cents) {
    // The amount has to be queued before FormatText, which puts it into the text.
    CFont::AddFormatParamNum(float(cents));
    CFont::FormatText(out, TextManager::Get("STO_MONEY"), 128);
}

void CentredText(float x, float y, const char16_t* text, const CRGBA& colour) {
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::MEDIUM);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetCentreSize(kfClothingSeparatorWidth);
    CFont::SetColor(colour);
    CFont::PrintString(x, y, text);
}
}  // namespace

void cShop::DrawClothingBorder() {
    // Screen rectangles run down from their top edge, so that they face the
    // viewer whatever culling the 3D pass left on.
    const float right = float(SCREEN_WIDTH), bottom = float(SCREEN_HEIGHT);
    // The background goes first: the border strip straddles x = 320, so a background painted after
    // it would cover its right half.
    CSprite2d::DrawRect(CRect(320.0f, 0.0f, right, bottom), cBGColour);
    CSprite2d::DrawRect(CRect(320.0f - fBorderWidth / 2.0f, 0.0f, 320.0f + fBorderWidth / 2.0f, bottom), cBorderColour);
}

void cShop::DrawClothingMoney() {
    const CPed* player = FindPlayerPed();
    char16_t text[128];
    FormatMoney(text, player != nullptr ? int(player->m_nMoneyCents) : 0);
    const CRGBA colour = ms_eFlashTypeEnum == 1 ? FlashUpdateGetColour(cHighlightedTextColour, cMoneyLostColour) : cHighlightedTextColour;
    CentredText(kfClothingRightSideCenterXPos(), kClothingMoneyY - CFont::GetFontHeight() / 2.0f, text, colour);
}

void cShop::DrawItemInfo(uint32_t nameHash, int price, bool owned) {
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::MEDIUM);
    // Measured at the scale CentredText also sets, so the line spacing matches the drawn text.
    const float h = CFont::GetFontHeight();
    const bool priced = price >= 0;
    // Keeps the block centred on 285. With a line height of 20, a priced item starts at 265 with
    // its second line at 285, and a name alone starts at 275.
    const float top = kItemInfoCentreY - (priced ? h : h / 2.0f);
    const bool flashing = ms_eFlashTypeEnum == 2;
    const CRGBA lineColour = flashing ? FlashUpdateGetColour(cHighlightedTextColour, cMoneyLostColour) : cHighlightedTextColour;
    // An owned item's name stays steady while its second line flashes.
    const CRGBA nameColour = flashing && !owned ? lineColour : cHighlightedTextColour;
    CentredText(kfClothingLeftSideCenterXPos, top, nameHash != 0 ? TextManager::Get(nameHash) : TextManager::Get("STO_NONE"), nameColour);
    if (!priced) return;
    char16_t line[128];
    // Ownership is tested before the price, so an owned item that costs nothing reads as
    // purchased, not free.
    if (owned) CFont::FormatText(line, TextManager::Get("STO_PURCHASED"), 128);
    else if (price == 0) CFont::FormatText(line, TextManager::Get("STO_FREE"), 128);
    else FormatMoney(line, price);
    CentredText(kfClothingLeftSideCenterXPos, top + h, line, lineColour);
}
