/*
 * Answers an action tree's yes-or-no questions about the player's progress, belongings and
 * clothing, and about a ped's statistics and gift wishes. The tables at the top tie stored fields
 * to class members, and the statics macros then join a table and a record size to its class. Each
 * Match fetches live state from the player, the context's ped, the clothing manager or a game
 * service, tests it against the stored fields and leaves those fields unchanged. Where the ped,
 * player or clothing manager it needs is null, the answer is false whatever the operator.
 */
#include "game/actiontree/conditions/ProgressConditions.h"

#include <iterator>

#include "base/Random.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/core/PunishmentService.h"
#include "game/core/HudService.h"
#include "game/core/GiftRequirementTable.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Stats.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"

namespace {

// The number in each entry is the field's byte position in the stored record. It has to agree with
// the stored data and with the size given to the statics macro further down.
const StoredField kPunishmentPointsFields[] = {
    AT_STORED_FIELD(ConditionPlayerHasPunishmentPoints, m_nPoints, 4, S32),
    AT_STORED_FIELD(ConditionPlayerHasPunishmentPoints, m_Op, 8, S32),
};
const StoredField kTargetsPunishFields[] = {
    AT_STORED_FIELD(ConditionTargetsPunishmentPoints, m_fPoints, 4, F32),
    AT_STORED_FIELD(ConditionTargetsPunishmentPoints, m_Op, 8, S32),
};
const StoredField kStatFloatFields[] = {
    AT_STORED_FIELD(ConditionStatFloat, m_fValue, 4, F32),
    AT_STORED_FIELD(ConditionStatFloat, m_Stat, 8, S32),
    AT_STORED_FIELD(ConditionStatFloat, m_Op, 12, S32),
};
const StoredField kStatIntFields[] = {
    AT_STORED_FIELD(ConditionStatInt, m_nValue, 4, S32),
    AT_STORED_FIELD(ConditionStatInt, m_Stat, 8, S32),
    AT_STORED_FIELD(ConditionStatInt, m_Op, 12, S32),
};
const StoredField kStatFields[] = {
    AT_STORED_FIELD(ConditionStat, m_fThreshold, 4, F32),
    AT_STORED_FIELD(ConditionStat, m_bChance, 8, S32),
    AT_STORED_FIELD(ConditionStat, m_bNotWhileController, 12, S32),
    AT_STORED_FIELD(ConditionStat, m_Stat, 16, S32),
    AT_STORED_FIELD(ConditionStat, m_bUseSlot, 20, S32),
    AT_STORED_FIELD(ConditionStat, m_nSlot, 24, S32),
};
const StoredField kItemCountFields[] = {
    AT_STORED_FIELD(ConditionPlayerHasItemCount, m_Item, 4, Name),
    AT_STORED_FIELD(ConditionPlayerHasItemCount, m_Op, 8, S32),
    AT_STORED_FIELD(ConditionPlayerHasItemCount, m_nCount, 12, S32),
};
const StoredField kMaxItemsFields[] = {
    AT_STORED_FIELD(ConditionHasPlayerMaxItems, m_Item, 4, Name),
    AT_STORED_FIELD(ConditionHasPlayerMaxItems, m_MaxModel, 8, Name),
};
const StoredField kGiftItemFields[] = {AT_STORED_FIELD(ConditionHasGiftItemOfType, m_nGiftType, 4, S32)};
const StoredField kFutureGiftFields[] = {AT_STORED_FIELD(ConditionTestFutureGiftType, m_nGiftType, 4, S32)};
const StoredField kRequiredGiftFields[] = {AT_STORED_FIELD(ConditionTestRequiredGiftType, m_nGiftType, 4, S32)};
const StoredField kPlayerGiftFields[] = {
    AT_STORED_FIELD(ConditionPlayerHasRequiredGift, m_nCount, 4, S32),
    AT_STORED_FIELD(ConditionPlayerHasRequiredGift, m_bAskTarget, 8, S32),
};
const StoredField kWarmthFields[] = {
    AT_STORED_FIELD(ConditionClothingWarmthFactor, m_Op, 4, S32),
    AT_STORED_FIELD(ConditionClothingWarmthFactor, m_nValue, 8, S32),
};
const StoredField kStyleFields[] = {
    AT_STORED_FIELD(ConditionClothingStyle, m_nStyle, 4, S32),
    AT_STORED_FIELD(ConditionClothingStyle, m_nSlot, 8, S32),
    AT_STORED_FIELD(ConditionClothingStyle, m_bAnySlot, 12, S32),
};
const StoredField kClothingFields[] = {
    AT_STORED_FIELD(ConditionClothing, m_nSlot, 4, S32),
    AT_STORED_FIELD(ConditionClothing, m_Item, 8, Name),
    AT_STORED_FIELD(ConditionClothing, m_Outfit, 12, Name),
};
const StoredField kOutfitFields[] = {AT_STORED_FIELD(ConditionPedIsInOutfit, m_Outfit, 4, Name)};

constexpr int kLastModel = 12199;

// Resolves the stored name hash to a model index and asks the HUD service for the count. A name
// that resolves to no model counts as 0 held, so a comparison can still pass on it.
int ItemCountOf(const ActionTreeName& item) {
    const int model = CModelInfo::GetModelIndexGivenNameHash(item.m_Value, 0, kLastModel);
    return model < 0 ? 0 : HudService().ItemCount(model);
}

// Guards the indexing of currentItems; kCount itself is already out of range.
bool ValidSlot(int slot) { return slot >= 0 && slot < ClothingEnum::kCount; }

}  // namespace

// The last argument is the record size, four bytes past the last field's position: 8 + 4 = 12
// here, 24 + 4 = 28 for ConditionStat. Adding a field means changing both the table and this
// number.
AT_CONDITION_STATICS(ConditionPlayerHasPunishmentPoints, kPunishmentPointsFields, 12);
AT_CONDITION_STATICS(ConditionTargetsPunishmentPoints, kTargetsPunishFields, 12);
AT_CONDITION_STATICS(ConditionStatFloat, kStatFloatFields, 16);
AT_CONDITION_STATICS(ConditionStatInt, kStatIntFields, 16);
AT_CONDITION_STATICS(ConditionStat, kStatFields, 28);
AT_CONDITION_STATICS(ConditionPlayerHasItemCount, kItemCountFields, 16);
AT_CONDITION_STATICS(ConditionHasPlayerMaxItems, kMaxItemsFields, 12);
AT_CONDITION_STATICS(ConditionHasGiftItemOfType, kGiftItemFields, 8);
AT_CONDITION_STATICS(ConditionTestFutureGiftType, kFutureGiftFields, 8);
AT_CONDITION_STATICS(ConditionTestRequiredGiftType, kRequiredGiftFields, 8);
AT_CONDITION_STATICS(ConditionPlayerHasRequiredGift, kPlayerGiftFields, 12);
AT_CONDITION_STATICS(ConditionClothingWarmthFactor, kWarmthFields, 12);
AT_CONDITION_STATICS(ConditionClothingStyle, kStyleFields, 16);
AT_CONDITION_STATICS(ConditionClothing, kClothingFields, 16);
AT_CONDITION_STATICS(ConditionPedIsInOutfit, kOutfitFields, 8);
AT_BARE_CONDITION_STATICS(ConditionWillAcceptGift);
AT_BARE_CONDITION_STATICS(ConditionClothingSpecialKiss);

bool ConditionPlayerHasPunishmentPoints::Match(ActionContext*) {
    const CPed* player = FindPlayerPed();
    return player != nullptr && Conditional::CompareInt(player->m_nPunishmentPoints, m_nPoints, m_Op);
}

// Goes from the context's ped to its target. A target that does not come back as a ped answers
// false, even for an operator that zero points would satisfy.
bool ConditionTargetsPunishmentPoints::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const CPed* target = ped != nullptr ? GetEntityAsPed(ped->GetTarget()) : nullptr;
    return target != nullptr &&
           Conditional::CompareFloat(static_cast<float>(target->m_nPunishmentPoints), m_fPoints, m_Op);
}

bool ConditionStatFloat::Match(ActionContext*) {
    // Checked before the lookup, so a bad index answers false and never reaches CStats.
    if (m_Stat < 0 || m_Stat >= CStats::kNumStats) return false;
    return Conditional::CompareFloat(CStats::GetAsFloat(m_Stat), m_fValue, m_Op);
}

bool ConditionStatInt::Match(ActionContext*) {
    if (m_Stat < 0 || m_Stat >= CStats::kNumStats) return false;
    // Both integers are compared as floats, which hold whole numbers exactly up to 16,777,216.
    return Conditional::CompareFloat(static_cast<float>(CStats::GetAsInt(m_Stat)), static_cast<float>(m_nValue), m_Op);
}

bool ConditionStat::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // The veto comes before the statistic is read: while "Controller" is playing the answer is
    // false in both modes. A ped without a task controller is not vetoed.
    if (m_bNotWhileController != 0) {
        ActionController* task = ped->GetTaskController();
        if (task != nullptr && task->IsPlaying("Controller", true, true)) return false;
    }
    const float s = static_cast<float>(ped->GetStat(m_Stat));
    // Inclusive, so a statistic of 50 meets a threshold of 50. In chance mode the threshold is not
    // used.
    if (m_bChance == 0) return s >= m_fThreshold;
    float r;
    // A slot reuses a number already held in the context, so conditions reading the same slot
    // value share one draw. A slot value of 0.4 gives r = 40, which passes a statistic of 50 and
    // fails one of 30.
    if (m_bUseSlot != 0) {
        if (m_nSlot < 0 || m_nSlot > 2) return false;
        r = 100.0f * context->m_RandomSlots[m_nSlot];
    } else {
        // The draw lies in (0, 1]; its complement keeps the chance in [0, 100).
        r = 100.0f * (1.0f - base::RandomReal());
    }
    // Strict, so a statistic of 0 fails even when r is 0. A fresh draw of 0.25 gives r = 75, which
    // passes a statistic of 80 but not one of 75.
    return r < s;
}

bool ConditionPlayerHasItemCount::Match(ActionContext*) {
    return Conditional::CompareFloat(static_cast<float>(ItemCountOf(m_Item)), static_cast<float>(m_nCount), m_Op);
}

bool ConditionHasPlayerMaxItems::Match(ActionContext*) {
    // The limit comes from m_MaxModel while the count below is of m_Item, and the two may name
    // different models. A limit name that resolves to nothing also leaves butes null and so
    // answers true.
    const int model = CModelInfo::GetModelIndexGivenNameHash(m_MaxModel.m_Value, 0, kLastModel);
    const ObjectButes* butes = model >= 0 ? CModelInfo::Butes(model) : nullptr;
    if (butes == nullptr) return true;
    // With a limit of 5, holding 5 is true and holding 4 is false.
    return ItemCountOf(m_Item) >= butes->m_nMaxCarried;
}

// The service returns a number, not a flag: 0 is a hit and only a negative result means none.
bool ConditionHasGiftItemOfType::Match(ActionContext*) { return HudService().HasItemOfGiftType(m_nGiftType) >= 0; }

bool ConditionTestFutureGiftType::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const int entry = GiftRequirementTable().FutureGiftRequirementForPed(ped);
    // -1 means the ped has no future requirement, and is ruled out before the entry is used to
    // look up a type.
    return entry != -1 && GiftRequirementTable().GiftRequirementType(entry) == m_nGiftType;
}

bool ConditionTestRequiredGiftType::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // Compares the type only; whether the ped would take a gift now is ConditionWillAcceptGift's
    // question.
    return ped != nullptr && ped->GetAcceptableGiftType() == m_nGiftType;
}

bool ConditionPlayerHasRequiredGift::Match(ActionContext* context) {
    CPed* asked = conditionpeds::Ped(context);
    // With m_bAskTarget set, the target replaces the ped: a player's comes from the targeting
    // system, another ped's from its memory. There is no falling back to the ped itself, so having
    // no target ends in false.
    if (asked != nullptr && m_bAskTarget != 0) {
        if (asked->IsPlayer()) {
            const TargetingSystem* targeting = asked->GetTargetingSystem();
            asked = targeting != nullptr ? GetEntityAsPed(targeting->GetBestTarget()) : nullptr;
        } else {
            asked = GetEntityAsPed(asked->GetPedMemory()->GetTarget());
        }
    }
    CPed* player = FindPlayerPed();
    // PlayerHasRequiredGift is called through CPlayerPed, so the ped found must both report itself
    // a player and pass the cast; otherwise the pointer stays null and the answer is false.
    const CPlayerPed* playerPed = player != nullptr && player->IsPlayer() ? dynamic_cast<CPlayerPed*>(player) : nullptr;
    return asked != nullptr && playerPed != nullptr &&
           playerPed->PlayerHasRequiredGift(asked->GetAcceptableGiftType(), m_nCount);
}

bool ConditionClothingWarmthFactor::Match(ActionContext*) {
    const CClothingManager* clothing = CClothingManager::getInstance();
    // Uses the total the manager keeps rather than adding up the worn items here.
    return clothing != nullptr && Conditional::CompareInt(clothing->totalWarmth, m_nValue, m_Op);
}

bool ConditionClothingStyle::Match(ActionContext*) {
    const CClothingManager* clothing = CClothingManager::getInstance();
    if (clothing == nullptr) return false;
    // In this mode m_nSlot is ignored, so an out-of-range slot does no harm.
    if (m_bAnySlot != 0) {
        for (const CClothingItem& item : clothing->currentItems)
            if (item.styleType == m_nStyle) return true;
        return false;
    }
    // ValidSlot has to stay on the left: the short circuit keeps a bad slot from indexing the
    // array.
    return ValidSlot(m_nSlot) && clothing->currentItems[m_nSlot].styleType == m_nStyle;
}

bool ConditionClothing::Match(ActionContext*) {
    const CClothingManager* clothing = CClothingManager::getInstance();
    if (clothing == nullptr) return false;
    // A non-zero outfit hash decides the answer alone; slot and item are then not looked at.
    if (m_Outfit.m_Value != 0) return clothing->IsWearingOutfit(m_Outfit.m_Value);
    return ValidSlot(m_nSlot) && clothing->currentItems[m_nSlot].nameHash == m_Item.m_Value;
}

// The context is unused: the answer comes from the one clothing manager, whichever ped owns the
// tree.
bool ConditionPedIsInOutfit::Match(ActionContext*) {
    const CClothingManager* clothing = CClothingManager::getInstance();
    return clothing != nullptr && clothing->IsWearingOutfit(m_Outfit.m_Value);
}

bool ConditionWillAcceptGift::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->WillAcceptGift();
}

bool ConditionClothingSpecialKiss::Match(ActionContext*) {
    const CClothingManager* clothing = CClothingManager::getInstance();
    return clothing != nullptr && clothing->WearsSpecialKissItem();
}

// This form takes the field entry inline, with the size first, so no separate table is needed.
AT_CONDITION_FIELDS_STATICS(ConditionPlayerHasPunishmentOfType, 8,
                            AT_STORED_FIELD(ConditionPlayerHasPunishmentOfType, m_Type, 4, S32));
AT_BARE_CONDITION_STATICS(ConditionIsGiftRewardAPickup);

// Tests the last type the service reports for exact equality; the player's current points play no
// part.
bool ConditionPlayerHasPunishmentOfType::Match(ActionContext*) { return PunishmentService().LastPunishmentType() == m_Type; }
