#include "game/actiontree/tracks/WeaponStateTracks.h"

#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/weapons/WeaponInventoryItem.h"

namespace {

const StoredField kAutoTargetFields[] = {AT_STORED_FIELD(WeaponPlayerFireAutoTargetTrack, m_bAutoTarget, 24, S32)};
const StoredField kSetFlagsFields[] = {
    AT_STORED_FIELD(SetWeaponFlagsTrack, m_Value, 24, S32),
    AT_STORED_FIELD(SetWeaponFlagsTrack, m_Flag, 28, S32),
};
const StoredField kSetChargeFields[] = {AT_STORED_FIELD(WeaponSetChargeTrack, m_fCharge, 24, F32)};
const StoredField kInfoFields[] = {
    AT_STORED_FIELD(SetWeaponInfoTrack, m_fConeAngle, 24, F32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_fPitchRatio, 28, F32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_fFirstPersonCone, 32, F32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_fDistWeight, 36, F32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_fAngleWeight, 40, F32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_fRangeFull, 44, F32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_fPeripheralCone, 48, F32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_fPeripheralPitch, 52, F32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_fPeripheralRange, 56, F32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_fExtra, 60, F32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_fRangeNone, 64, F32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_AmmoName, 68, String),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_InventoryFlag, 72, S32),
    AT_STORED_FIELD(SetWeaponInfoTrack, m_bTargetingFlag, 76, S32),
};
const StoredField kAmmoChangeFields[] = {AT_STORED_FIELD(AmmoChangeTrack, m_Change, 24, S32)};

constexpr float kStateDegrees = 3.14159265358979f / 180.0f;
constexpr int kStateInventoryInfoFlag = 5;

// The context ped's weapon, or null.
CWeapon* StateWeaponOf(const ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr ? ped->m_pWeapon : nullptr;
}

// The inventory record of the held weapon, or null.
cWeaponInventoryItem* StateHeldRecord(const CPed* ped) {
    if (ped->m_pWeapon == nullptr || ped->m_pWeapon->GetModelIndex() == -1 || ped->m_pWeaponInventory == nullptr)
        return nullptr;
    return ped->m_pWeaponInventory->Get(ped->m_pWeaponInventory->Find(ped->m_pWeapon->GetModelIndex()));
}

void StateOnceAtTheStart(Track& track) {
    track.m_bKeepNodeAlive = 0;
    track.m_fTimeStart = 0.0f;
    track.m_fTimeEnd = -1.0f;
}

}  // namespace

AT_TRACK_LAYOUT(WeaponPlayerFireAutoTargetTrack, kAutoTargetFields);
AT_TRACK_LAYOUT(SetWeaponFlagsTrack, kSetFlagsFields);
AT_TRACK_LAYOUT(WeaponSetChargeTrack, kSetChargeFields);
AT_TRACK_LAYOUT(SetWeaponInfoTrack, kInfoFields);
AT_TRACK_LAYOUT(AmmoChangeTrack, kAmmoChangeFields);
const StoredLayout WeaponSpawnDamageEffectTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                                WeaponSpawnDamageEffectTrack::kStoredSize};
const StoredLayout WeaponIncrementChargeTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                              WeaponIncrementChargeTrack::kStoredSize};
ActionTreeName WeaponPlayerFireAutoTargetTrack::m_MembersClassName("WeaponPlayerFireAutoTargetTrack");
ActionTreeName WeaponSpawnDamageEffectTrack::m_MembersClassName("WeaponSpawnDamageEffectTrack");
ActionTreeName SetWeaponFlagsTrack::m_MembersClassName("SetWeaponFlagsTrack");
ActionTreeName WeaponIncrementChargeTrack::m_MembersClassName("WeaponIncrementChargeTrack");
ActionTreeName WeaponSetChargeTrack::m_MembersClassName("WeaponSetChargeTrack");
ActionTreeName SetWeaponInfoTrack::m_MembersClassName("SetWeaponInfoTrack");
ActionTreeName AmmoChangeTrack::m_MembersClassName("AmmoChangeTrack");

void WeaponPlayerFireAutoTargetTrack::Reset() {
    StateOnceAtTheStart(*this);
    m_bAutoTarget = 0;
}

bool WeaponPlayerFireAutoTargetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped != nullptr && (ped->m_nPedState == 13 || ped->m_nPedState == 14)) ped->m_bAutoTargetFire = m_bAutoTarget != 0;
    return true;
}

void WeaponSpawnDamageEffectTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = 0.0f;
}

bool WeaponSpawnDamageEffectTrack::Begin(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped != nullptr && ped->HasWeaponEquiped()) ped->m_pWeapon->SpawnDamageEffect();
    return true;
}

void SetWeaponFlagsTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Value = 1;
    m_Flag = 0;
}

bool SetWeaponFlagsTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pWeapon == nullptr || ped->m_pWeapon->GetModelIndex() == -1) return true;
    // Set refuses a word outside the eight.
    if (cWeaponInventoryItem* item = StateHeldRecord(ped)) item->m_Flags.Set(m_Flag, m_Value != 0);
    ped->m_pWeapon->m_weaponFlags.Set(m_Flag, m_Value != 0);
    return true;
}

bool WeaponIncrementChargeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool WeaponIncrementChargeTrack::Update(float dt) {
    if (CWeapon* weapon = StateWeaponOf(m_pContext)) {
        const bool sling = MI_WEAPON_SLINGSHOT != -1 && weapon->GetModelIndex() == MI_WEAPON_SLINGSHOT;
        weapon->m_fChargeTime += dt * (sling ? 0.5f : 1.0f);
    }
    return true;
}

void WeaponSetChargeTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fCharge = 0.0f;
}

bool WeaponSetChargeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CWeapon* weapon = StateWeaponOf(context)) weapon->m_fChargeTime = m_fCharge;
    return true;
}

void SetWeaponInfoTrack::Reset() {
    StateOnceAtTheStart(*this);
    m_fConeAngle = 160.0f;
    m_fPitchRatio = 1.0f;
    m_fFirstPersonCone = 4.1f;
    m_fDistWeight = 1.0f;
    m_fAngleWeight = 0.1f;
    m_fRangeFull = 7.0f;
    m_fPeripheralCone = 180.0f;
    m_fPeripheralPitch = 1.0f;
    m_fPeripheralRange = 5.0f;
    m_fExtra = 2.0f;
    m_fRangeNone = 3.5f;
    m_AmmoName.SetString(nullptr);
    m_InventoryFlag = 0;
    m_bTargetingFlag = 0;
}

bool SetWeaponInfoTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return true;
    if (TargetingSystem* targeting = ped->GetTargetingSystem())
        targeting->SetParams(m_fConeAngle * kStateDegrees, m_fPitchRatio, m_fFirstPersonCone * kStateDegrees, m_fDistWeight,
                             m_fAngleWeight, m_fRangeFull, m_fPeripheralCone * kStateDegrees, m_fPeripheralPitch,
                             m_fPeripheralRange, m_fExtra, m_bTargetingFlag != 0);
    CWeapon* weapon = ped->m_pWeapon;
    if (weapon == nullptr) return true;
    const char* name = m_AmmoName.GetString();
    const int ammo = name != nullptr ? CModelInfo::FindWeapon(HashUCstring(name)) : weapon->GetModelIndex();
    weapon->SetInfo(m_fRangeFull, m_fRangeNone, ammo);
    if (cWeaponInventoryItem* item = StateHeldRecord(ped)) item->m_Flags.Set(kStateInventoryInfoFlag, m_InventoryFlag != 0);
    return true;
}

void AmmoChangeTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = 0.0f;
    m_Change = -1;
}

bool AmmoChangeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pWeapon == nullptr || ped->m_pWeaponInventory == nullptr) return true;
    const int ammo = ped->m_pWeapon->m_ammoModel;
    if (ammo == -1) return true;
    ped->m_pWeaponInventory->FindSetCount(ammo, ped->m_pWeaponInventory->FindGetCount(ammo) + m_Change, true);
    return true;
}
