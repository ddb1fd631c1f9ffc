#include <algorithm>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/progress/Shop.h"
#include "game/world/World.h"

namespace {
const CRGBA cBGColour{15, 15, 15, 220};
const CRGBA cBorderColour{249, 207, 94, 255};
const CRGBA cHighlightedTextColour{249, 207, 94, 255};
// The money-lost colour a refused purchase flashes in.
const CRGBA kColMoneyLost{200, 40, 40, 255};
constexpr float fBorderWidth = 1.0f;
constexpr float kFlashSeconds = 0.3f;
constexpr float kItemInfoCentreY = 285.0f;
constexpr float kLeftCentreX = 160.0f;
constexpr float kColumnWidth = 240.0f;
constexpr float kMoneyY = 385.0f;

float RightSideCentreX() { return 320.0f + (float(SCREEN_WIDTH) - 320.0f) / 2.0f; }

// A key's text with one amount of money (cents) in it.
void FormatMoney(char16_t (&out)[128], int cents) {
    CFont::AddFormatParamNum(float(cents));
    CFont::FormatText(out, TextManager::Get("STO_MONEY"), 128);
}

void CentredText(float x, float y, const char16_t* text, const CRGBA& colour) {
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::MEDIUM);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetCentreSize(kColumnWidth);
    CFont::SetColor(colour);
    CFont::PrintString(x, y, text);
}
}  // namespace

CRGBA cShop::FlashUpdateGetColour(const CRGBA& normal, const CRGBA& flash) {
    const float t = std::clamp(ms_fFlashTime / kFlashSeconds, 0.0f, 1.0f);
    const float k = t * t * t;
    auto mix = [k](uint8_t from, uint8_t to) { return uint8_t(float(from) + (float(to) - float(from)) * k); };
    const CRGBA colour{mix(flash.red, normal.red), mix(flash.green, normal.green), mix(flash.blue, normal.blue),
                       mix(flash.alpha, normal.alpha)};
    ms_fFlashTime += CTimer::ms_fTimeStepNonClipped / 50.0f;
    if (ms_fFlashTime > kFlashSeconds) ms_eFlashType = 0;
    return colour;
}

void cShop::DrawClothingBorder() {
    // Screen rectangles run down from their top edge, so that they face the
    // viewer whatever culling the 3D pass left on.
    const float right = float(SCREEN_WIDTH), bottom = float(SCREEN_HEIGHT);
    CSprite2d::DrawRect(CRect(320.0f, 0.0f, right, bottom), cBGColour);
    CSprite2d::DrawRect(CRect(320.0f - fBorderWidth / 2.0f, 0.0f, 320.0f + fBorderWidth / 2.0f, bottom), cBorderColour);
}

void cShop::DrawClothingMoney() {
    const CPed* player = FindPlayerPed();
    char16_t text[128];
    FormatMoney(text, player != nullptr ? int(player->m_nMoneyCents) : 0);
    const CRGBA colour = ms_eFlashType == 1 ? FlashUpdateGetColour(cHighlightedTextColour, kColMoneyLost) : cHighlightedTextColour;
    CentredText(RightSideCentreX(), kMoneyY - CFont::GetFontHeight() / 2.0f, text, colour);
}

void cShop::DrawItemInfo(uint32_t nameHash, int price, bool owned) {
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::MEDIUM);
    const float h = CFont::GetFontHeight();
    const bool priced = price >= 0;
    const float top = kItemInfoCentreY - (priced ? h : h / 2.0f);
    const bool flashing = ms_eFlashType == 2;
    const CRGBA lineColour = flashing ? FlashUpdateGetColour(cHighlightedTextColour, kColMoneyLost) : cHighlightedTextColour;
    const CRGBA nameColour = flashing && !owned ? lineColour : cHighlightedTextColour;
    CentredText(kLeftCentreX, top, nameHash != 0 ? TextManager::Get(nameHash) : TextManager::Get("STO_NONE"), nameColour);
    if (!priced) return;
    char16_t line[128];
    if (owned) CFont::FormatText(line, TextManager::Get("STO_PURCHASED"), 128);
    else if (price == 0) CFont::FormatText(line, TextManager::Get("STO_FREE"), 128);
    else FormatMoney(line, price);
    CentredText(kLeftCentreX, top + h, line, lineColour);
}
