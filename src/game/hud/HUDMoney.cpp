/*
 * Shows the player's money, or the tickets where a shop asks for them, and works out when the
 * figure should be on screen. AdjustMoney compares the money with that of its last call and, on a
 * change, sets m_fChange and m_nShownUntil. Those two drive the counting figure and the signed
 * amount in Draw, and the end time also keeps GetVisibility answering true. Draw calls AdjustMoney
 * itself before it formats anything, so the text belongs to the current frame.
 */
#include "game/hud/HUDMoney.h"

#include <cmath>
#include <cstdlib>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/core/ModelIndices.h"
#include "game/core/StoreServices.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDItems.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {

// The player's money in cents, 0 without a player.
int32_t PlayerMoneyCents() {
    const CPed* player = FindPlayerPed();
    return player != nullptr ? static_cast<int32_t>(player->m_nMoneyCents) : 0;
}

bool MoneyHudShown(int id) {
    const HUDComponent* c = CHud::m_HUDComponentPtrArray[id];
    return c != nullptr && c->GetVisibility();
}

// A ped whose acceptable gift is cash.
bool TakesCash(CEntity* target) {
    const CPed* ped = target != nullptr ? GetEntityAsPed(target) : nullptr;
    if (ped == nullptr) return false;
    // Only these three gift types count as cash; a ped with another type does not bring the money
    // up.
    const int gift = ped->GetAcceptableGiftType();
    return gift == 22 || gift == 23 || gift == 24;
}

// The social pad is up and the player aims at a ped who takes cash.
bool SocialOffersCash() {
    if (!MoneyHudShown(HUDComponentEnum::SOCIAL)) return false;
    const CPed* player = FindPlayerPed();
    return player != nullptr && TakesCash(player->GetTarget());
}

}  // namespace

void HUDMoney::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    // Dropped, but it must be read to bring the cursor to the display time.
    r.U32();
    const float displayTime = r.F32();
    const int16_t x = r.S16(), y = r.S16(), kept = r.S16();
    char horizontal[9] = {}, vertical[9] = {};
    r.Bytes(horizontal, 8);
    r.Bytes(vertical, 8);
    if (!r.Ok()) return;
    ReadAlignment(horizontal, vertical);
    // A display time of 0 (or not a number) would divide by zero in the
    // count: the figure then jumps to the new value at once.
    m_fDisplayTime = std::isfinite(displayTime) && displayTime > 0.0f ? displayTime : 0.0f;
    const CVector2D at = CSprite2d::CreatePointBasedOnAlignment(float(x), float(y),
                                                                HorizontalEnum::Enum(m_HorizontalAlignment),
                                                                VerticalEnum::Enum(m_VerticalAlignment));
    m_nX = int32_t(at.x);
    m_nY = int32_t(at.y);
    m_nLayoutValue = kept;
}

void HUDMoney::Reset() {
    HUDComponent::Reset();
    m_bLockedVisible = false;
    // The shown and last values both start at the money now held, so a reset is not taken for a
    // gain and starts no count.
    m_fShownMoney = float(PlayerMoneyCents());
    m_nLastMoney = int32_t(m_fShownMoney);
    // One millisecond in the past, so the display time already counts as over.
    m_nShownUntil = CTimer::m_snTimeInMilliseconds - 1;
    m_fChange = 0.0f;
}

void HUDMoney::AdjustMoney() {
    const int32_t m = PlayerMoneyCents();
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const float span = 1000.0f * m_fDisplayTime;
    if (m != m_nLastMoney) {
        // Measured from the last value, not from the figure on screen, so a change during a count
        // starts a new count at the previous target.
        m_fChange = float(m - m_nLastMoney);
        m_nShownUntil = now + uint32_t(span);
        // Passed as a count going from 0 to the change: a loss gives a negative new count, which
        // is no gain and so shows no notice.
        HUDInventory::RegisterInventoryChange(MI_DOLLAR, 0, int(m_fChange), false);
    }
    // The unsigned difference read as signed stays right when the millisecond clock wraps: an end
    // at 500 with the clock at 4294967196 gives 600 ms left.
    const float left = float(int32_t(m_nShownUntil - now));
    // From 500 to 800 over 2 s the change is 300: the figure starts at 800 - 300 = 500, stands at
    // 650 after one second and ends at 800.
    m_fShownMoney = span > 0.0f ? float(m) - m_fChange * left / span : float(m);
    // Without the test of the time, a frame that comes after the end would have a negative time
    // left and carry the figure past its target.
    if (std::fabs(m_fShownMoney - float(m)) < 1.0f || int32_t(now - m_nShownUntil) >= 0) m_fShownMoney = float(m);
    if (m_fShownMoney == float(m) && m_fChange != 0.0f) {
        // The count is over: clearing the change removes the amount below the figure and lets this
        // block run only once, while the new end time holds the figure for one more display time.
        m_fChange = 0.0f;
        m_nShownUntil = now + uint32_t(span);
    }
    m_nLastMoney = m;
}

bool HUDMoney::GetVisibility() const {
    // The answer is stored even though the method is const, because a held display falls through
    // all the branches and returns the value stored last.
    bool& visible = const_cast<HUDMoney*>(this)->m_bVisible;
    const IStoreServices& shop = StoreServices();
    if (shop.ShopWantsMoneyHud() || shop.ShopWantsTicketsHud()) {
        // The shop's rule comes first and overrides a hold: the figure is hidden while the
        // clothing, barber or tattoo component is up or the player is shopping.
        visible = !(MoneyHudShown(HUDComponentEnum::CLOTHING) || MoneyHudShown(HUDComponentEnum::BARBER) ||
                    MoneyHudShown(HUDComponentEnum::TATTOO) || shop.IsShopping());
    } else if (uint32_t(int32_t(m_fShownMoney)) != uint32_t(PlayerMoneyCents()) ||
               int32_t(m_nShownUntil - CTimer::m_snTimeInMilliseconds) > 0) {
        visible = true;
    } else if (SocialOffersCash()) {
        visible = true;
    } else if (!m_bLockedVisible) {
        // Also while the social pad is up but offers no cash: left as it
        // was, a figure shown once would stay on for as long as the pad is.
        visible = false;
    }
    return visible;
}

void HUDMoney::Draw() {
    const bool tickets = StoreServices().ShopWantsTicketsHud();
    // Runs for tickets too, so that the last known money stays current.
    AdjustMoney();
    CFont::Reset();
    char16_t text[16];
    if (tickets) {
        CFont::AddFormatParamNum(float(cHUDItems::GetNumber(MI_ITEM_TICKET)));
        CFont::FormatText(text, TextManager::Get("TICKETS"), 16);
    } else {
        CFont::AddFormatParamNum(std::trunc(m_fShownMoney));
        CFont::FormatText(text, TextManager::Get("MONEY"), 16);
        CFont::Details.flags &= uint8_t(~CFontDetails::kProportional);
    }
    CFont::SetColor(m_Colour);
    SetJustificationBasedOnAlignment(0);
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetDropShadow(CFont::Details.shadowSize, CRGBA{16, 16, 16, 255});
    CFont::PrintString(float(m_nX), float(m_nY), text);
    CFont::DrawFonts();
    if (m_fChange != 0.0f) {
        const bool lost = m_fChange < 0.0f;
        char16_t amount[16];
        CFont::AddFormatParamNum(float(std::abs(int32_t(m_fChange))));
        CFont::FormatText(amount, TextManager::Get("MONEY"), 16);
        // Room for the sign, 15 characters and the closing zero, which the initialiser has already
        // put in place.
        char16_t line[17] = {lost ? u'-' : u'+'};
        for (int i = 0; i < 15 && amount[i] != 0; ++i) line[i + 1] = amount[i];
        CFont::SetColor(lost ? kColMoneyLost : kColMoneyGain);
        CFont::PrintString(float(m_nX), float(m_nY) + CFont::GetFontHeight(), line);
        CFont::DrawFonts();
    }
    // Digits of equal width are wanted for the money only; the flag is shared, so it is set again
    // for later text.
    CFont::Details.flags |= CFontDetails::kProportional;
}
