/*
 * Answers action-tree questions about the HUD, a ped's cash and the entity held in a ped's memory.
 * The entity conditions get the ped from the context and read its PedMemory, and a missing ped or
 * entity gives false. ConditionGetPassingPed and ConditionGetProjectileOwner also write the
 * evaluated ped, which ConditionEntityIsModel and ConditionEntitySpeed can read afterwards, so
 * their order in a tree matters. Conditions that take a name look it up once and keep the index in
 * the condition object.
 */
#include "game/actiontree/conditions/HudEntityConditions.h"

#include <cmath>

#include "base/Hash.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/core/ProjectileTable.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/physics/Projectile.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/ProjectileInfo.h"

// The number after the class name is 4 plus 4 for every stored field: one field gives 8, two give
// 12. Offsets and types here must follow the member layout in the header.
AT_CONDITION_FIELDS_STATICS(ConditionHudComponentVisible, 8,
                            AT_STORED_FIELD(ConditionHudComponentVisible, m_Component, 4, S32));
AT_CONDITION_FIELDS_STATICS(ConditionHasCash, 8, AT_STORED_FIELD(ConditionHasCash, m_fAmount, 4, F32));
AT_CONDITION_FIELDS_STATICS(ConditionEvaluatedEntityType, 12,
                            AT_STORED_FIELD(ConditionEvaluatedEntityType, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionEvaluatedEntityType, m_Cached, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionEntityIsModel, 12, AT_STORED_FIELD(ConditionEntityIsModel, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionEntityIsModel, m_Cached, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionEntitySpeed, 12, AT_STORED_FIELD(ConditionEntitySpeed, m_fValue, 4, F32),
                            AT_STORED_FIELD(ConditionEntitySpeed, m_Op, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionGetPassingPed, 8, AT_STORED_FIELD(ConditionGetPassingPed, m_bConsume, 4, S32));
AT_BARE_CONDITION_STATICS(ConditionWeaponWheelOn);
AT_BARE_CONDITION_STATICS(ConditionWeaponHudActive);
AT_BARE_CONDITION_STATICS(ConditionWeaponHudLocked);
AT_BARE_CONDITION_STATICS(ConditionIsTakingPictureFreeze);
AT_BARE_CONDITION_STATICS(ConditionGetProjectileOwner);

namespace {

// The cast is unchecked, so kSlot must hold a HUDWeapons or null. Null passes through, which is
// why callers test the result.
HUDWeapons* WeaponsElement() {
    return static_cast<HUDWeapons*>(CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot]);
}

// The evaluated entity, else the evaluated ped.
CEntity* EvaluatedOrPed(CPed* ped) {
    if (ped == nullptr) return nullptr;
    PedMemory* memory = ped->GetPedMemory();
    // An entity wins over a ped: after ConditionGetPassingPed sets the evaluated ped, an evaluated
    // entity that is still set hides it.
    if (CEntity* entity = memory->GetEvaluatedEntity()) return entity;
    return memory->GetEvaluatedPed();
}

}  // namespace

bool ConditionHudComponentVisible::Match(ActionContext*) {
    // The identifier is signed, so both ends are tested before it indexes the table.
    if (m_Component < 0 || m_Component >= CHud::kComponents) return false;
    const HUDComponent* component = CHud::m_HUDComponentPtrArray[m_Component];
    return component != nullptr && component->GetVisibility();
}

bool ConditionWeaponWheelOn::Match(ActionContext*) {
    const HUDWeapons* weapons = WeaponsElement();
    return weapons != nullptr && weapons->m_bWheelOpen;
}

bool ConditionWeaponHudActive::Match(ActionContext*) {
    const HUDWeapons* weapons = WeaponsElement();
    return weapons != nullptr && weapons->m_bWheelOpen;
}

bool ConditionWeaponHudLocked::Match(ActionContext*) {
    const HUDWeapons* weapons = WeaponsElement();
    return weapons != nullptr && weapons->m_bScriptLocked;
}

bool ConditionIsTakingPictureFreeze::Match(ActionContext*) {
    const HUDPhoto* photo = HUDPhoto::Get();
    return photo != nullptr && photo->m_bPictureFreeze;
}

bool ConditionHasCash::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const float cents = m_fAmount * 100.0f;
    // Converting a float outside the range of uint32_t is undefined, so the ends are clamped
    // first: negative or NaN becomes 0, and 4294967040 or more becomes the maximum. Fractions of a
    // cent are dropped: 0.25 gives 25, and 12.345 gives 1234.
    const uint32_t n = cents > 0.0f ? (cents < 4294967040.0f ? uint32_t(cents) : 0xFFFFFFFFu) : 0u;
    return ped->HasMoneyCarriedInCents(n);
}

bool ConditionEvaluatedEntityType::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const CEntity* entity = ped != nullptr ? ped->GetPedMemory()->GetEvaluatedEntity() : nullptr;
    if (entity == nullptr) return false;
    // An empty name returns before anything is cached, so it is tried again on the next call. Once
    // a lookup has run, a changed name has no effect until Reset restores kNotLookedUp.
    if (m_Cached == kNotLookedUp) {
        const char* name = m_Name.GetString();
        if (name == nullptr || name[0] == '\0') return false;
        m_Cached = CModelInfo::FindWeapon(HashUCstring(name));
    }
    return entity->m_nModelIndex == m_Cached;
}

bool ConditionEntityIsModel::Match(ActionContext* context) {
    const CEntity* entity = EvaluatedOrPed(conditionpeds::Ped(context));
    // The lookup comes before the entity test, so the name is resolved even when there is nothing
    // to compare. Here -2 means not tried and -1 means tried and unknown, which stops a bad name
    // from being searched again.
    if (m_Cached == kNotLookedUp) {
        const char* name = m_Name.GetString();
        int index = -1;
        if (name == nullptr || CModelInfo::GetModelInfo(name, &index) == nullptr) index = -1;
        m_Cached = index;
    }
    // Without the -1 test, an entity whose own model index is -1 would match an unknown name.
    if (entity == nullptr || m_Cached == -1) return false;
    return entity->m_nModelIndex == m_Cached;
}

bool ConditionEntitySpeed::Match(ActionContext* context) {
    const CEntity* entity = EvaluatedOrPed(conditionpeds::Ped(context));
    if (entity == nullptr || !entity->IsPhysical()) return false;
    // The magnitude drops direction, so the value compared is never negative.
    return Conditional::CompareFloat(entity->GetMoveSpeed().Magnitude(), m_fValue, m_Op);
}

bool ConditionGetPassingPed::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    PedMemory* memory = ped->GetPedMemory();
    CPed* passing = GetEntityAsPed(memory->GetPassingPed());
    if (passing == nullptr) return false;
    memory->SetEvaluatedPed(passing);
    // The evaluated ped is already stored, so clearing the slot loses nothing. With m_bConsume at
    // 0 the same ped can match again on the next call.
    if (m_bConsume != 0) memory->SetPassingPed(nullptr);
    return true;
}

bool ConditionGetProjectileOwner::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CEntity* entity = ped->GetPedMemory()->GetEvaluatedEntity();
    if (entity == nullptr) return false;
    // The pointer table and the info table share the slot number, so finding the entity in one
    // gives its record in the other.
    for (int slot = 0; slot < CProjectileInfo::kNumProjectiles; ++slot) {
        if (CProjectileInfo::ms_apProjectile[slot] != entity) continue;
        const CProjectileInfo& info = CProjectileInfo::ms_aProjectileInfo[slot];
        CPed* owner = GetEntityAsPed(info.m_pOwner.Get());
        // The search ends at the first slot holding the entity: if that record is inactive or its
        // owner is not a ped, the answer is false and the evaluated ped stays as it was.
        if (!info.m_bActive || owner == nullptr) return false;
        ped->GetPedMemory()->SetEvaluatedPed(owner);
        return true;
    }
    return false;
}
