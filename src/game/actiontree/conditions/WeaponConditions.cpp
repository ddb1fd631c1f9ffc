#include "game/actiontree/conditions/WeaponConditions.h"

#include <strings.h>

#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/peds/Ped.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/weapons/WeaponInventory.h"
#include "game/weapons/WeaponInventoryItem.h"
#include "game/weapons/WeaponModels.h"
#include "game/world/HitRecord.h"

AT_CONDITION_FIELDS_STATICS(ConditionWeaponFlags, 12, AT_STORED_FIELD(ConditionWeaponFlags, m_Unused, 4, S32),
                            AT_STORED_FIELD(ConditionWeaponFlags, m_Flag, 8, S32));
AT_BARE_CONDITION_STATICS(ConditionWeaponCanBeUsedOnBike);
AT_BARE_CONDITION_STATICS(ConditionIsWeaponFiredWhenDropped);
AT_BARE_CONDITION_STATICS(ConditionWeaponIsThrowable);
AT_BARE_CONDITION_STATICS(ConditionWeaponDamaged);
AT_BARE_CONDITION_STATICS(ConditionWeaponDesiredIsEquiped);
AT_BARE_CONDITION_STATICS(ConditionDamageFromExplosion);
AT_BARE_CONDITION_STATICS(ConditionDamageFromBurningFire);
AT_BARE_CONDITION_STATICS(ConditionAltWeaponCollisionType);
AT_CONDITION_FIELDS_STATICS(ConditionWeaponDesired, 16, AT_STORED_FIELD(ConditionWeaponDesired, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionWeaponDesired, m_Expected, 8, S32),
                            AT_STORED_FIELD(ConditionWeaponDesired, m_CachedId, 12, S32));
AT_CONDITION_FIELDS_STATICS(ConditionWeaponEquiped, 20, AT_STORED_FIELD(ConditionWeaponEquiped, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionWeaponEquiped, m_bFalseWhenArmed, 8, S32),
                            AT_STORED_FIELD(ConditionWeaponEquiped, m_bLastWeapon, 12, S32),
                            AT_STORED_FIELD(ConditionWeaponEquiped, m_Unused, 16, S32));
AT_CONDITION_FIELDS_STATICS(ConditionWeaponCount, 24, AT_STORED_FIELD(ConditionWeaponCount, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionWeaponCount, m_fValue, 8, F32),
                            AT_STORED_FIELD(ConditionWeaponCount, m_Operator, 12, S32),
                            AT_STORED_FIELD(ConditionWeaponCount, m_bMakeDesired, 16, S32),
                            AT_STORED_FIELD(ConditionWeaponCount, m_bNeedsAmmo, 20, S32));
AT_CONDITION_FIELDS_STATICS(ConditionPropAttached, 12, AT_STORED_FIELD(ConditionPropAttached, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionPropAttached, m_Unused, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionCollisionWeaponType, 20,
                            AT_STORED_FIELD(ConditionCollisionWeaponType, m_Kind, 4, S32),
                            AT_STORED_FIELD(ConditionCollisionWeaponType, m_bByName, 8, S32),
                            AT_STORED_FIELD(ConditionCollisionWeaponType, m_Name, 12, String),
                            AT_STORED_FIELD(ConditionCollisionWeaponType, m_CachedId, 16, S32));

namespace {

// The burning-fire damage kind a hit record notes.
constexpr int kWeaponDamageBurningFire = -7;
constexpr int kWeaponCollisionAltWeapon = 3;

int WeaponHeldWeapon(const CPed* ped) { return ped->m_pWeapon != nullptr ? ped->m_pWeapon->GetModelIndex() : -1; }

// The weapon's tuning record, derived fields filled; null without one.
const ObjectButes* WeaponButesOf(int model) {
    ObjectButes* butes = CModelInfo::Butes(model);
    if (butes != nullptr) butes->InitHidden();
    return butes;
}

bool WeaponIsAny(const char* name) { return name == nullptr || name[0] == '\0' || strcasecmp(name, "any") == 0; }

// The id of a weapon name, looked up once into the condition's own word.
int WeaponLookUpOnce(int32_t& cached, const char* name) {
    if (cached == weaponconditions::kNotLookedUp)
        cached = name != nullptr ? CModelInfo::FindWeapon(HashUCstring(name)) : -1;
    return cached;
}

const HitRecord* WeaponHitRecordOf(const ActionContext* context) {
    if (context == nullptr) return nullptr;
    if (context->m_pHitRecord != nullptr) return context->m_pHitRecord;
    const CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr ? ped->GetHitRecord() : nullptr;
}

}  // namespace

bool ConditionWeaponFlags::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const int held = WeaponHeldWeapon(ped);
    // The stored word is an index: one outside the eight words is no flag.
    if (held == -1 || m_Flag < 0 || m_Flag >= CWeaponFlags::kNumFlags) return false;
    if (const CWeaponInventory* inventory = ped->m_pWeaponInventory)
        if (const cWeaponInventoryItem* item = inventory->Get(inventory->Find(held))) return item->m_Flags.Get(m_Flag);
    return ped->m_pWeapon->m_weaponFlags.Get(m_Flag);
}

bool ConditionWeaponCanBeUsedOnBike::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const int held = WeaponHeldWeapon(ped);
    if (held == -1) return true;
    const ObjectButes* butes = WeaponButesOf(held);
    return butes != nullptr && butes->m_nUsableOnBike != 0;
}

bool ConditionIsWeaponFiredWhenDropped::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || WeaponHeldWeapon(ped) == -1) return false;
    const ObjectButes* butes = WeaponButesOf(WeaponHeldWeapon(ped));
    return butes != nullptr && butes->m_nFiredWhenDropped != 0;
}

bool ConditionWeaponIsThrowable::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || WeaponHeldWeapon(ped) == -1) return false;
    const ObjectButes* butes = WeaponButesOf(WeaponHeldWeapon(ped));
    return butes == nullptr || butes->m_nThrowable != 0;
}

bool ConditionWeaponDamaged::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->HasWeaponEquiped() && ped->m_pWeapon->IsDamaged();
}

bool ConditionWeaponDesired::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    const ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr) return false;
    const int desired = intention->m_DesiredWeapon;
    const bool expected = m_Expected != 0;
    if (desired == 0) return !expected;
    const char* name = m_Name.GetString();
    if (WeaponIsAny(name)) return expected;
    return (desired == WeaponLookUpOnce(m_CachedId, name)) == expected;
}

bool ConditionWeaponDesiredIsEquiped::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr) return false;
    if (intention->m_DesiredWeapon == 0) return true;
    if (ped->m_pWeapon == nullptr || ped->m_pWeapon->GetModelIndex() != intention->m_DesiredWeapon) return false;
    // A wish for no weapon is met once the ped is unarmed.
    if (intention->m_DesiredWeapon == -1) intention->m_DesiredWeapon = 0;
    return true;
}

bool ConditionWeaponEquiped::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // interim(game/actiontree): no ped keeps its last weapon yet (the held
    // prop tracks that put weapons away are not built), so field 12 reads
    // the held weapon as when the last one is unset.
    const int model = ped->HasWeaponEquiped() ? WeaponHeldWeapon(ped) : -1;
    const char* name = m_Name.GetString();
    const bool named = name != nullptr && name[0] != '\0';
    if (model != -1) {
        if (!named) return m_bFalseWhenArmed == 0;
        if (strcasecmp(name, "any") == 0) return true;
        const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
        return info != nullptr && info->IsModelName(name);
    }
    return !named || strcasecmp(name, "unarmed") == 0;
}

bool ConditionWeaponCount::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pWeaponInventory == nullptr) return false;
    const char* name = m_Name.GetString();
    const int id = name != nullptr ? CModelInfo::FindWeapon(HashUCstring(name)) : -1;
    const float count = id != -1 ? static_cast<float>(ped->m_pWeaponInventory->FindGetCount(id)) : 0.0f;
    bool result = Conditional::CompareFloat(count, m_fValue, m_Operator);
    if (result && m_bMakeDesired != 0 && id != 0)
        if (ActionIntention* intention = ped->GetActionIntention()) intention->m_DesiredWeapon = id;
    if (m_bNeedsAmmo != 0 && id != -1)
        if (const ObjectButes* butes = WeaponButesOf(id); butes != nullptr && butes->m_nWeaponModel >= 0)
            result = ped->m_pWeaponInventory->FindGetCount(butes->m_nWeaponModel) > 0;
    if (id != -1 && !RequestWeaponModel(id, 0)) return false;
    return result;
}

bool ConditionPropAttached::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const CWeaponAccessoryContainer* container = ped->m_pWeaponAccessoryContainer;
    const int n = container != nullptr ? container->GetNumberOfWeaponAccessories() : 0;
    const char* name = m_Name.GetString();
    if (name == nullptr || name[0] == '\0') return n == 0;
    if (strcasecmp(name, "any") == 0) return n > 0;
    for (int i = 0; container != nullptr && i < CWeaponAccessoryContainer::kNumSlots; ++i) {
        const CWeapon* accessory = container->GetWeaponAccessory(i);
        if (accessory == nullptr || accessory->GetModelIndex() == -1) continue;
        const CBaseModelInfo* info = CModelInfo::GetModelInfo(accessory->GetModelIndex());
        if (info != nullptr && info->IsModelName(name)) return true;
    }
    return false;
}

bool ConditionCollisionWeaponType::Match(ActionContext* context) {
    const HitRecord* record = WeaponHitRecordOf(context);
    if (record == nullptr) return false;
    const int hit = record->m_DamageType;
    if (m_bByName != 0) return hit == WeaponLookUpOnce(m_CachedId, m_Name.GetString());
    if (hit < 0) return false;
    const ObjectButes* butes = WeaponButesOf(hit);
    const bool throwable = butes != nullptr && butes->m_nThrowable != 0;
    const int type = record->m_CollisionType;
    switch (m_Kind) {
        case 0: return throwable && (type == 2 || type == 3);
        case 3: return type == 4;
        // interim(game/actiontree): the second kind flag of the weapons'
        // tuning is not placed yet, so kinds 1 and 2 answer false.
        default: return false;
    }
}

bool ConditionAltWeaponCollisionType::Match(ActionContext* context) {
    const HitRecord* record = WeaponHitRecordOf(context);
    return record != nullptr && record->m_CollisionType == kWeaponCollisionAltWeapon;
}

bool ConditionDamageFromExplosion::Match(ActionContext* context) {
    const HitRecord* record = WeaponHitRecordOf(context);
    return record != nullptr && record->m_bFromExplosion;
}

bool ConditionDamageFromBurningFire::Match(ActionContext* context) {
    const HitRecord* record = WeaponHitRecordOf(context);
    return record != nullptr && record->m_DamageType == kWeaponDamageBurningFire;
}
