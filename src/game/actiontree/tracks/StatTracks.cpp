/*
 * Applies one-off changes to statistics, money, carried items and gift state when an action tree
 * track begins. Field tables and layouts tie the stored settings to class members, and Reset
 * supplies defaults. The four statistic tracks share StatSetTrack::Begin, which tests two gates
 * and then calls their Apply. The gift tracks meet through state on the ped: SetCanAcceptGiftTrack
 * writes the gift type, and AcceptGiftTrack reads it, settles the gift and marks it accepted. Only
 * a cash purchase that the player cannot pay for carries on into Update, to show a message.
 */
#include "game/actiontree/tracks/StatTracks.h"

#include "base/Timer.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/core/GiftRequirementTable.h"
#include "game/hud/Hud.h"
#include "game/progress/Shop.h"
#include "game/progress/Stats.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace {

// The offsets must match those noted in the class. The gap at 0x20 is m_pContext, which is set at
// run time and so has no entry.
const StoredField kStatSetFields[] = {
    AT_STORED_FIELD(StatSetTrack, m_bPlayerOnly, 0x18, S32),
    AT_STORED_FIELD(StatSetTrack, m_bTargetIsPlayerOnly, 0x1C, S32),
    AT_STORED_FIELD(StatSetTrack, m_StatId, 0x24, S32),
};
// The derived statistic tracks list just their own value. It sits at 0x28, which is where the
// record of StatSetTrack ends.
const StoredField kStatAddToFloatFields[] = {AT_STORED_FIELD(StatAddToFloatTrack, m_fAmount, 0x28, F32)};
const StoredField kStatAddToIntFields[] = {AT_STORED_FIELD(StatAddToIntTrack, m_nAmount, 0x28, S32)};
const StoredField kStatSetAsFloatFields[] = {AT_STORED_FIELD(StatSetAsFloatTrack, m_fValue, 0x28, F32)};
const StoredField kStatSetAsIntFields[] = {AT_STORED_FIELD(StatSetAsIntTrack, m_nValue, 0x28, S32)};
const StoredField kAddMoneyFields[] = {AT_STORED_FIELD(AddMoneyTrack, m_fAmount, 0x18, F32)};
const StoredField kAttributesForCashFields[] = {
    AT_STORED_FIELD(AttributesForCashTrack, m_fPrice, 0x18, F32),
    AT_STORED_FIELD(AttributesForCashTrack, m_nAmount, 0x1C, S32),
    AT_STORED_FIELD(AttributesForCashTrack, m_Attribute, 0x20, S32),
};
const StoredField kGiveItemFields[] = {
    AT_STORED_FIELD(GiveItemToPlayerTrack, m_ModelName, 0x18, Name),
    AT_STORED_FIELD(GiveItemToPlayerTrack, m_nCount, 0x1C, S32),
};
const StoredField kRemoveItemFields[] = {AT_STORED_FIELD(RemoveItemTrack, m_GiftId, 0x18, S32)};
const StoredField kSetCanAcceptGiftFields[] = {
    AT_STORED_FIELD(SetCanAcceptGiftTrack, m_bCanAccept, 0x18, S32),
    AT_STORED_FIELD(SetCanAcceptGiftTrack, m_GiftId, 0x1C, S32),
};


// Cents of an amount in currency units, truncated toward zero.
int32_t CentsOf(float amount) { return static_cast<int32_t>(amount * 100.0f); }

// The inventory slot that counts as always held: giving it away takes
// nothing from the player.
constexpr int kAlwaysHeldItem = 80;

}  // namespace

// The parent is Track, and the four layouts below name StatSetTrack as theirs, so the gates and
// the statistic's number are described once here.
const StoredLayout StatSetTrack::s_StoredLayout{&Track::s_StoredLayout, kStatSetFields,
                                                sizeof(kStatSetFields) / sizeof(StoredField), kStoredSize};
AT_DERIVED_TRACK_LAYOUT(StatAddToFloatTrack, StatSetTrack, kStatAddToFloatFields);
AT_DERIVED_TRACK_LAYOUT(StatAddToIntTrack, StatSetTrack, kStatAddToIntFields);
AT_DERIVED_TRACK_LAYOUT(StatSetAsFloatTrack, StatSetTrack, kStatSetAsFloatFields);
AT_DERIVED_TRACK_LAYOUT(StatSetAsIntTrack, StatSetTrack, kStatSetAsIntFields);
AT_TRACK_LAYOUT(AddMoneyTrack, kAddMoneyFields);
AT_TRACK_LAYOUT(AttributesForCashTrack, kAttributesForCashFields);
AT_TRACK_LAYOUT(GiveItemToPlayerTrack, kGiveItemFields);
AT_TRACK_LAYOUT(RemoveItemTrack, kRemoveItemFields);
AT_TRACK_LAYOUT(SetCanAcceptGiftTrack, kSetCanAcceptGiftFields);
// A null table with a count of zero means no stored settings. The record size still covers the one
// word these classes have beyond Track.
const StoredLayout AcceptGiftTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout CreateGiftRewardPickupTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};
const StoredLayout PurchaseItemTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};

ActionTreeName StatAddToFloatTrack::m_MembersClassName("StatAddToFloatTrack");
ActionTreeName StatAddToIntTrack::m_MembersClassName("StatAddToIntTrack");
ActionTreeName StatSetAsFloatTrack::m_MembersClassName("StatSetAsFloatTrack");
ActionTreeName StatSetAsIntTrack::m_MembersClassName("StatSetAsIntTrack");
ActionTreeName AddMoneyTrack::m_MembersClassName("AddMoneyTrack");
ActionTreeName AttributesForCashTrack::m_MembersClassName("AttributesForCashTrack");
ActionTreeName GiveItemToPlayerTrack::m_MembersClassName("GiveItemToPlayerTrack");
ActionTreeName RemoveItemTrack::m_MembersClassName("RemoveItemTrack");
ActionTreeName AcceptGiftTrack::m_MembersClassName("AcceptGiftTrack");
ActionTreeName SetCanAcceptGiftTrack::m_MembersClassName("SetCanAcceptGiftTrack");
ActionTreeName CreateGiftRewardPickupTrack::m_MembersClassName("CreateGiftRewardPickupTrack");
ActionTreeName PurchaseItemTrack::m_MembersClassName("PurchaseItemTrack");

// Statistics

void StatSetTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bPlayerOnly = 0;
    m_bTargetIsPlayerOnly = 0;
    m_StatId = 0;
}

// Both gates must pass before the virtual Apply makes the change. With both switched off the
// change is made whoever the ped is, even when the context has none.
bool StatSetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    CPed* player = FindPlayerPed();
    // The null test is needed for when there is no player either: null would equal null, and a
    // missing ped would pass as the player.
    if (m_bPlayerOnly != 0 && (ped == nullptr || ped != player)) return false;
    // Without the test for a missing player, a ped that has no target would compare null with null
    // and pass the gate.
    if (m_bTargetIsPlayerOnly != 0 && ped != nullptr && (player == nullptr || ped->GetTarget() != player)) return false;
    Apply();
    return false;
}

// The base Reset has to be called by name, because this one takes its place. Without the call the
// gates and the statistic's number would keep their old values. The three tracks below do the
// same.
void StatAddToFloatTrack::Reset() {
    StatSetTrack::Reset();
    m_fAmount = 1.0f;
}
void StatAddToFloatTrack::Apply() { CStats::AddToFloat(m_StatId, m_fAmount); }

void StatAddToIntTrack::Reset() {
    StatSetTrack::Reset();
    m_nAmount = 1;
}
void StatAddToIntTrack::Apply() { CStats::AddToInt(m_StatId, m_nAmount); }

void StatSetAsFloatTrack::Reset() {
    StatSetTrack::Reset();
    m_fValue = 0.0f;
}
void StatSetAsFloatTrack::Apply() { CStats::SetAsFloat(m_StatId, m_fValue); }

void StatSetAsIntTrack::Reset() {
    StatSetTrack::Reset();
    m_nValue = 0;
}
void StatSetAsIntTrack::Apply() { CStats::SetAsInt(m_StatId, m_nValue); }

// Money

void AddMoneyTrack::Reset() { m_fAmount = 1.0f; }

// The money goes to or comes from the context's ped, which need not be the player. The sign of the
// amount picks the direction.
bool AddMoneyTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const int32_t cents = CentsOf(m_fAmount);
    // The magnitude is taken in unsigned arithmetic, so the most negative
    // amount cannot overflow.
    if (cents < 0) {
        // For an amount of -2.5 the cents are -250, which is 4294967046 as an unsigned number, and
        // zero minus that wraps round to 250.
        ped->SubtractMoneyInCents(0u - static_cast<uint32_t>(cents));
    } else {
        ped->AddMoneyInCents(static_cast<uint32_t>(cents));
    }
    return false;
}

// By default the ped pays 1.5 units, which CentsOf turns into 150 cents, for 100 points of health.
void AttributesForCashTrack::Reset() {
    m_fPrice = 1.5f;
    m_nAmount = 100;
    m_Attribute = kHealth;
}

bool AttributesForCashTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Cleared before the first return, since Update goes by this flag alone and would otherwise
    // carry on with a message from an earlier run.
    m_bShowMessage = 0;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const int32_t cents = CentsOf(m_fPrice);
    // A negative price would pay the ped; it costs nothing instead.
    const uint32_t price = cents > 0 ? static_cast<uint32_t>(cents) : 0u;
    // The whole price must be there before anything is taken, so a ped that is short keeps its
    // money and gains nothing. Only the player is told about it; other peds fail silently.
    if (ped->HasMoneyCarriedInCents(price)) {
        ped->SubtractMoneyInCents(price);
        if (m_Attribute == kHealth) ped->IncreaseHealth(static_cast<float>(m_nAmount));
        if (m_Attribute == kSpecial) ped->IncreaseSpecial(static_cast<float>(m_nAmount), false);
    } else if (ped == FindPlayerPed()) {
        m_bShowMessage = 1;
        m_nMessageEndTime = CTimer::m_snTimeInMilliseconds + kMessageMs;
    }
    return false;
}

// Draws the text afresh on each call while the flag is set. With an end time of 12000, the first
// call at or after 12000 still draws and returns true but clears the flag, so the call after it
// returns false.
bool AttributesForCashTrack::Update(float) {
    if (m_bShowMessage == 0) return false;
    DrawHelpText("CMN_STR_06", 1.0f);
    if (CTimer::m_snTimeInMilliseconds >= m_nMessageEndTime) m_bShowMessage = 0;
    return true;
}

// Items and gifts

void GiveItemToPlayerTrack::Reset() {
    m_fTimeStart = 0.0f;
    m_ModelName = ActionTreeName();
    m_nCount = 1;
}

// The model is looked up by the hash of its name, and a negative index means that none was found,
// so nothing is given.
bool GiveItemToPlayerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    const int model = CModelInfo::GetModelIndexGivenNameHash(m_ModelName.m_Value, 0, 12199);
    if (model < 0) return false;
    // The index range decides where the item goes: weapons to the player's own inventory, which
    // must exist, and objects to HudService. An index in neither range gives nothing.
    if (model >= MI_FIRSTWEAPON && model <= MI_LASTWEAPON) {
        CPed* player = FindPlayerPed();
        if (player != nullptr && player->m_pWeaponInventory != nullptr)
            player->m_pWeaponInventory->Add(model, m_nCount, true, false);
    } else if (model >= MI_FIRSTOBJECT && model <= MI_LASTOBJECT) {
        HudService().AddItem(model, 1, true, false);
    }
    return false;
}

void RemoveItemTrack::Reset() { m_GiftId = 0; }

bool RemoveItemTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // The ped only has to exist here. What is removed is found through HudService or taken from
    // the player.
    if (conditionpeds::Ped(context) == nullptr) return false;
    if (NGiftClassification::IsNormal(m_GiftId)) {
        const int slot = HudService().HasItemOfGiftType(m_GiftId);
        if (slot != -1) HudService().RemoveItem(slot);
    } else if (NGiftClassification::IsCash(m_GiftId)) {
        CPed* player = FindPlayerPed();
        const uint32_t cents = NGiftClassification::CashCents(m_GiftId);
        // Cash is all or nothing: a player carrying 300 cents keeps them when the gift is worth
        // 500.
        if (player != nullptr && player->HasMoneyCarriedInCents(cents)) player->SubtractMoneyInCents(cents);
    }
    return false;
}

// The gift type comes from the ped, not from this track. The accepted mark is set last, so an item
// that is not held or cash that is short returns early and leaves the mark untouched. A weapon
// gift is marked without anything being taken here.
bool AcceptGiftTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const int gift = ped->GetAcceptableGiftType();
    if (NGiftClassification::IsNormal(gift)) {
        const int slot = HudService().HasItemOfGiftType(gift);
        if (slot == -1) return false;
        // Slot 80 still counts as holding the gift, so the ped accepts it, but the slot is not
        // emptied.
        if (slot != kAlwaysHeldItem) HudService().RemoveItem(slot);
        ped->SetAcceptedGift(true);
    } else if (NGiftClassification::IsWeapon(gift)) {
        ped->SetAcceptedGift(true);
    } else if (NGiftClassification::IsCash(gift)) {
        CPed* player = FindPlayerPed();
        const uint32_t cents = NGiftClassification::CashCents(gift);
        if (player == nullptr || !player->HasMoneyCarriedInCents(cents)) return false;
        player->SubtractMoneyInCents(cents);
        ped->SetAcceptedGift(true);
    }
    return false;
}

void SetCanAcceptGiftTrack::Reset() {
    m_bCanAccept = 1;
    m_GiftId = 0;
}

bool SetCanAcceptGiftTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // A gift id of zero leaves the ped's present gift type alone, so the track can switch
    // acceptance on or off without changing what is wanted.
    if (m_GiftId != 0) ped->SetAcceptableGiftType(m_GiftId);
    ped->SetCanAcceptGift(m_bCanAccept != 0);
    return false;
}

// The track has no settings of its own and never looks at the ped; what is bought is left to the
// shop object.
bool PurchaseItemTrack::Begin(ActionContext* context) {
    m_pContext = context;
    cShop::getInstance().BuyItem();
    return false;
}
