// What the shop shows: the selected item's information box with its price
// line, the money or ticket line, the help lines, the bike confirmation and
// the refusal flash.
#include <algorithm>
#include <iterator>

#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "game/core/GameState.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/core/StoreServices.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/progress/Shop.h"
#include "game/progress/StoreConsts.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/World.h"

using namespace STORE_CONSTS;

namespace {

constexpr float kShopFlashSeconds = 0.3f;
constexpr int kTicketArea = 50;
constexpr int kMoneyAreas[] = {16, 26, 29, 30, 33, 34, 39, 46, 56};
// Shared by every text buffer here, and passed to FormatText as the limit so that the two can't
// drift apart.
constexpr int kShopTextSize = 256;

// A null or empty key gives 0, which DrawItemInfoWithBox reads as "no text" and skips.
uint32_t KeyHash(const char* key) { return key != nullptr && key[0] != '\0' ? HashUCstring(key) : 0u; }

// A text in the span [x, x + width]: from its left edge, or centred on
// it (a centred text is printed at its centre).
void ShopText(float x, float y, const char16_t* text, const CRGBA& colour, TextSizeEnum::Enum size,
              JustificationEnum::Enum justify, float width) {
    // The font state is shared by whatever prints, so each text starts from a reset and then sets
    // all it depends on; the reset has to come before the setters.
    CFont::Reset();
    CFont::SetScale(size);
    CFont::SetJustification(justify);
    CFont::SetCentreSize(width);
    CFont::SetWrapX(x + width);
    CFont::SetColor(colour);
    // With x 100 and width 200, a centred text is printed at 200 and any other at 100.
    CFont::PrintString(justify == JustificationEnum::CENTRE ? x + width / 2.0f : x, y, text);
}

// The fill goes down first, then four bars inside its edges, so the border adds nothing to the
// size given.
void Box(float left, float top, float right, float bottom) {
    CSprite2d::DrawRect(CRect(left, top, right, bottom), cBGColour);
    const float w = fBorderWidth;
    CSprite2d::DrawRect(CRect(left, top, right, top + w), cBorderColour);
    CSprite2d::DrawRect(CRect(left, bottom - w, right, bottom), cBorderColour);
    CSprite2d::DrawRect(CRect(left, top, left + w, bottom), cBorderColour);
    CSprite2d::DrawRect(CRect(right - w, top, right, bottom), cBorderColour);
}

// A negative ticket model index counts as no tickets, without asking the HUD service.
int PlayerTickets() { return MI_ITEM_TICKET >= 0 ? HudService().ItemCount(MI_ITEM_TICKET) : 0; }

}  // namespace

// The middle of the span from 320 to the right edge of the screen: a width of 640 gives 480.
float STORE_CONSTS::kfClothingRightSideCenterXPos() { return 320.0f + (float(SCREEN_WIDTH) - 320.0f) / 2.0f; }

// The order of the tests matters: stock is tested before quantity, so a sold-out item says so even
// when the player could carry no more. Only a stock of exactly 0 is sold out; a negative one falls
// through as endless. A price of 5 tickets with stock -1 and quantity 3 ends at "STO_UNITPRICE"
// with "STO_UNITS" and the plural ticket key.
cShop::PriceLine cShop::ChoosePriceLine(int price, int stock, int quantity, bool tickets) {
    PriceLine line;
    if (price < 0) return line;
    if (stock == 0 && price == 0) {
        line.key = sFreeOutOfStockText;
    } else if (stock == 0) {
        line.key = tickets ? sOutOfStockTextT : sOutOfStockText;
        line.showsPrice = true;
    } else if (quantity < 1 && price == 0) {
        line.key = sFreeInventoryFullText;
    } else if (quantity < 1) {
        line.key = tickets ? sInventoryFullTextT : sInventoryFullText;
        line.showsPrice = true;
    } else if (price == 0) {
        line.key = sFreeText;
    } else {
        line.key = "STO_UNITPRICE";
        line.unitKey = quantity == 1 ? "STO_UNIT" : "STO_UNITS";
        line.priceKey = tickets ? (price == 1 ? "STO_TICKET" : sTicketsText) : sMoneyText;
    }
    return line;
}

void cShop::Draw() {
    if (!m_bActive) return;
    if (m_eState == kStateShopping || m_eState == kStateConfirmBike) DrawItemInfo();
    if (m_eState == kStateConfirmBike && m_pDialogText != nullptr) {
        // The two-choice dialog above the information box.
        const float left = rOptionBorder.x, top = 110.0f;
        const float right = left + rOptionBorder.width, bottom = top + rOptionBorder.height;
        Box(left, top, right, bottom);
        ShopText(left, top + 6.0f, TextManager::Get(m_pDialogText), cHighlightedTextColour, TextSizeEnum::MEDIUM,
                 JustificationEnum::CENTRE, rOptionBorder.width);
        const char* options[] = {"YES", "NO"};
        // The index doubles as the DialogOptionEnum value, so the texts must stay in the order yes
        // (0), no (1).
        for (int i = 0; i < 2; ++i) {
            const CRGBA& colour = i == m_eDialogOption ? cHighlightedTextColour : cTextColour;
            // The two texts are centred at a quarter and three quarters of the dialog's width; the
            // 60 is half of the 120 span. A dialog 400 wide has its centres at 100 and 300 from
            // the left.
            ShopText(left + rOptionBorder.width * (0.25f + 0.5f * float(i)) - 60.0f, top + 36.0f,
                     TextManager::Get(options[i]), colour, TextSizeEnum::MEDIUM, JustificationEnum::CENTRE, 120.0f);
        }
    }
    const cShopItem* selected = CurrentItem();
    for (int s = 0; s < m_nShelfCount; ++s) {
        const cShelf& shelf = m_aShelves[s];
        for (int i = 0; i < shelf.m_nCount; ++i) {
            cShopItem* item = shelf.m_apItems[i];
            // Items are placed in every state while the shop is active, but the highlight, and
            // with it the spin, needs the shopping state; during the bike confirmation the
            // selected item is drawn like the others.
            if (item != nullptr && item->m_bInUse) item->Draw(m_eState == kStateShopping && item == selected, m_eShopType);
        }
    }
}

void cShop::DrawItemInfo() {
    const cShopItem* item = CurrentItem();
    if (item == nullptr) return;
    // A model without attributes still gets its box, price and help lines, only without name and
    // description.
    const ObjectButes* butes = CModelInfo::Butes(static_cast<int>(item->m_nModel));
    const uint32_t name = butes != nullptr ? KeyHash(butes->m_sNameKey.GetString()) : 0u;
    const uint32_t description = butes != nullptr ? KeyHash(butes->m_sDescriptionKey.GetString()) : 0u;
    DrawItemInfoWithBox(name, item->m_nPrice, description, item->m_nStock, GetPurchaseableQty(),
                        m_eShopType == kShopCarnival);
}

void cShop::DrawItemInfoWithBox(uint32_t name, int price, uint32_t description, int stock, int quantity,
                                bool tickets) {
    const StoreRect& r = rDetailsDescription;
    const float left = r.x, right = r.x + r.width;
    // The box keeps 10 units clear at both ends, so it is 20 shorter than r.height.
    const float top = float(SCREEN_HEIGHT) - r.height + 10.0f;
    const float bottom = float(SCREEN_HEIGHT) - 10.0f;
    Box(left, top, right, bottom);
    // Four separators: under the name, the price, the description and the money.
    const float rows[] = {top + 34.0f, top + 34.0f + fDetailsVSpacing * 1.5f, bottom - 90.0f, bottom - 60.0f};
    for (float y : rows) DrawHorizontalSeparator(left + 10.0f, y, r.width - 20.0f);

    if (name != 0)
        ShopText(left, top + 6.0f, TextManager::Get(name), cTitleColour, TextSizeEnum::LARGE, JustificationEnum::CENTRE,
                 r.width);

    const PriceLine line = ChoosePriceLine(price, stock, quantity, tickets);
    if (line.key != nullptr) {
        char16_t text[kShopTextSize];
        if (line.unitKey != nullptr) {
            char16_t units[kShopTextSize], cost[kShopTextSize];
            // The line is built from the inside out: the quantity fills the unit text, the price
            // fills the cost text, and the two results go into the outer key in that order.
            CFont::AddFormatParamNum(float(quantity));
            CFont::FormatText(units, TextManager::Get(line.unitKey), kShopTextSize);
            CFont::AddFormatParamNum(float(price));
            CFont::FormatText(cost, TextManager::Get(line.priceKey), kShopTextSize);
            CFont::AddFormatNumParam(units);
            CFont::AddFormatNumParam(cost);
        } else if (line.showsPrice) {
            CFont::AddFormatParamNum(float(price));
        }
        CFont::FormatText(text, TextManager::Get(line.key), kShopTextSize);
        // Each FlashUpdateGetColour call also advances the flash, so it is called only for the
        // text whose flash type is set. A second call in the same frame would make the flash run
        // twice as fast.
        const CRGBA colour =
            ms_eFlashTypeEnum == kFlashUnavailable ? FlashUpdateGetColour(cTextColour, cMoneyLostColour) : cTextColour;
        ShopText(left, rows[0] + 4.0f, text, colour, TextSizeEnum::MEDIUM, JustificationEnum::CENTRE, r.width);
    }

    if (description != 0) {
        const cShopItem* item = CurrentItem();
        // With no item selected the description is centred, as for goods other than bikes.
        const bool bike = item != nullptr && CModelInfo::IsBikeModel(static_cast<int>(item->m_nModel));
        ShopText(left + 10.0f, rows[1] + 4.0f, TextManager::Get(description), cHighlightedTextColour,
                 TextSizeEnum::MEDIUM, bike ? JustificationEnum::LEFT : JustificationEnum::CENTRE, r.width - 20.0f);
    }

    // DrawMoney takes the centre of its text, unlike ShopText, which takes the left edge of the
    // span.
    DrawMoney(left + r.width / 2.0f, rows[2] + 6.0f, false, tickets);

    // Testing stock against 0 lets endless (negative) stock through. The price is raised to at
    // least 0 before the cast, as -1 would turn into 4294967295 and look unaffordable.
    const bool canBuy = stock != 0 && quantity >= 1 && CanPurchase(static_cast<uint32_t>(std::max(price, 0)));
    ShopText(left, rows[3] + 4.0f, TextManager::Get(canBuy ? sBuyExitText : sExitText), cTextColour,
             TextSizeEnum::MEDIUM, JustificationEnum::CENTRE, r.width);
    ShopText(left, rows[3] + 4.0f + fDetailsVSpacing, TextManager::Get(sNavigateText), cTextColour,
             TextSizeEnum::MEDIUM, JustificationEnum::CENTRE, r.width);
}

void cShop::DrawMoney(float x, float y, bool force, bool tickets) {
    // Returning here also leaves a cannot-afford flash where it was, since its time advances only
    // when its colour is asked for.
    if (!ms_bDisplayMoney && !force) return;
    const CRGBA colour =
        ms_eFlashTypeEnum == kFlashCannotAfford ? FlashUpdateGetColour(cTextColour, cMoneyLostColour) : cTextColour;
    char16_t text[kShopTextSize];
    if (tickets) {
        CFont::AddFormatParamNum(float(PlayerTickets()));
        CFont::FormatText(text, TextManager::Get(sTicketsText), kShopTextSize);
    } else {
        const CPed* player = FindPlayerPed();
        // Without a player the line shows zero.
        CFont::AddFormatParamNum(float(player != nullptr ? player->m_nMoneyCents : 0u));
        CFont::FormatText(text, TextManager::Get("POCKET_MONEY_STR"), kShopTextSize);
    }
    const float width = 200.0f;
    ShopText(x - width / 2.0f, y, text, colour, TextSizeEnum::MEDIUM, JustificationEnum::CENTRE, width);
}

CRGBA cShop::FlashUpdateGetColour(const CRGBA& normal, const CRGBA& flash) {
    // The blend is cubic, so the text stays near the flash colour and returns late. Halfway, at
    // 0.15 seconds, k is 0.125: a channel going from 255 back to 55 is still at 230.
    const float t = std::clamp(ms_fTimeSpentFlashingS / kShopFlashSeconds, 0.0f, 1.0f);
    const float k = t * t * t;
    auto mix = [k](uint8_t from, uint8_t to) { return uint8_t(float(from) + (float(to) - float(from)) * k); };
    const CRGBA colour{mix(flash.red, normal.red), mix(flash.green, normal.green), mix(flash.blue, normal.blue),
                       mix(flash.alpha, normal.alpha)};
    // The time step counts fiftieths of a second, so a step of 1 adds 0.02 seconds. It is added
    // after the mix, so the first frame shows the full flash colour.
    ms_fTimeSpentFlashingS += CTimer::ms_fTimeStepNonClipped / 50.0f;
    if (ms_fTimeSpentFlashingS > kShopFlashSeconds) ms_eFlashTypeEnum = kFlashNone;
    return colour;
}

// Type and time are set together, so a refusal during a flash starts it afresh. Passing kFlashNone
// gives the feedback alone.
void cShop::NegativeAction(int32_t flashType) {
    MARROWFEN_TRACE("cShop::NegativeAction", flashType);
    ms_eFlashTypeEnum = flashType;
    ms_fTimeSpentFlashingS = 0.0f;
    StoreServices().GenerateNegativeFeedback();
}

// Ends a flash at once and, unlike NegativeAction, gives no feedback.
void cShop::ResetNegativeAction() {
    ms_eFlashTypeEnum = kFlashNone;
    ms_fTimeSpentFlashingS = 0.0f;
}

void cShop::DrawHorizontalSeparator(float x, float y, float width) {
    CSprite2d::DrawRect(CRect(x, y, x + width, y + 1.0f), kClothingDefaultHorizontalColour);
}

bool cShop::ShouldShowTicketsHud() { return CGameState::currArea == kTicketArea; }

// The in-shop flag wins over the area. The ticket area is not in the money list, so there both
// lines are wanted only while that flag is set.
bool cShop::ShouldShowMoneyHud() {
    if (getInstance().m_bPlayerInShop) return true;
    return std::find(std::begin(kMoneyAreas), std::end(kMoneyAreas), CGameState::currArea) != std::end(kMoneyAreas);
}
