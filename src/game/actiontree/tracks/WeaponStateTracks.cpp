/*
 * Changes the state of a ped's held weapon and of its aiming: charge, flags, ranges, ammunition
 * count, damage level, scale, attached ammunition and targets. The tracks go from the action
 * context to the ped, then to its weapon, inventory or targeting system, and leave things alone
 * where a needed link is missing. Many finish their work in Begin, while charging, scaling and the
 * ammunition display go on in Update. AmmoChangeTrack and AmmoAttachmentTrack meet in the
 * inventory: one alters the count for the weapon's m_ammoModel, the other turns that count into
 * attached items.
 */
#include "game/actiontree/tracks/WeaponStateTracks.h"

#include <algorithm>
#include <cstdio>

#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/anim/AnimResources.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/HitRecord.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/weapons/WeaponInventoryItem.h"

namespace {

// These tables pair stored members with byte offsets and types, so a change to a class's layout
// has to be made here too.
const StoredField kAutoTargetFields[] = {AT_STORED_FIELD(WeaponPlayerFireAutoTargetTrack, m_bAutoTarget, 24, S32)};
const StoredField kSetFlagsFields[] = {
    AT_STORED_FIELD(SetWeaponFlagsTrack, m_Value, 24, S32),
    AT_STORED_FIELD(SetWeaponFlagsTrack, m_Flag, 28, S32),
};
const StoredField kSetChargeFields[] = {AT_STORED_FIELD(WeaponSetChargeTrack, m_fCharge, 24, F32)};
// The three cone angles are stored in degrees and turned into radians in Begin.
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
// Each vector is stored as three separate floats, start first and then end. The weapon pointer and
// the rate are worked out in Begin and have no rows.
const StoredField kStateScaleFields[] = {
    AT_STORED_FIELD(WeaponScaleTrack, m_Start.x, 24, F32), AT_STORED_FIELD(WeaponScaleTrack, m_Start.y, 28, F32),
    AT_STORED_FIELD(WeaponScaleTrack, m_Start.z, 32, F32), AT_STORED_FIELD(WeaponScaleTrack, m_End.x, 36, F32),
    AT_STORED_FIELD(WeaponScaleTrack, m_End.y, 40, F32),   AT_STORED_FIELD(WeaponScaleTrack, m_End.z, 44, F32),
};
const StoredField kStateAmmoAttachmentFields[] = {
    AT_STORED_FIELD(AmmoAttachmentTrack, m_MaxShown, 24, S32),
    AT_STORED_FIELD(AmmoAttachmentTrack, m_SocketStem, 28, String),
    AT_STORED_FIELD(AmmoAttachmentTrack, m_ItemSocket, 32, Name),
    AT_STORED_FIELD(AmmoAttachmentTrack, m_FirstSlot, 36, S32),
};
const StoredField kStateTargetLockFields[] = {AT_STORED_FIELD(CPedTargetLockTrack, m_bLock, 24, S32)};
const StoredField kStateDirTossFields[] = {AT_STORED_FIELD(SelectBestDirTossTargetTrack, m_bClear, 24, S32)};
const StoredField kStateTraceFields[] = {
    AT_STORED_FIELD(CTraceTrack, m_Text, 24, String),
    AT_STORED_FIELD(CTraceTrack, m_Value, 28, S32),
};

constexpr float kStateDegrees = 3.14159265358979f / 180.0f;
constexpr int kStateInventoryInfoFlag = 5;
// The slots the held-prop and ammunition tracks use of a weapon's list.
constexpr int kStateAttachedSlots = 100;
// The two collision types after which WeaponRemoveCollisionProjectileTrack takes the projectile
// away.
constexpr int kStateCollisionCaught = 2;
constexpr int kStateCollisionBlocked = 3;

// The context ped's weapon, or null.
CWeapon* StateWeaponOf(const ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr ? ped->m_pWeapon : nullptr;
}

// The inventory record of the held weapon, or null.
cWeaponInventoryItem* StateHeldRecord(const CPed* ped) {
    // A weapon object can exist with model index -1, which names no weapon, so the pointer check
    // alone is not enough.
    if (ped->m_pWeapon == nullptr || ped->m_pWeapon->GetModelIndex() == -1 || ped->m_pWeaponInventory == nullptr)
        return nullptr;
    // The record is found by model index, so it belongs to the kind of weapon and not to this one
    // object. Callers test the result before using it.
    return ped->m_pWeaponInventory->Get(ped->m_pWeaponInventory->Find(ped->m_pWeapon->GetModelIndex()));
}

// Sets the time window as well as the keep-alive flag. Of the resets that do not call this, some
// set the start alone and none sets the end in its own body.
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
AT_TRACK_LAYOUT(WeaponScaleTrack, kStateScaleFields);
AT_TRACK_LAYOUT(AmmoAttachmentTrack, kStateAmmoAttachmentFields);
AT_TRACK_LAYOUT(CPedTargetLockTrack, kStateTargetLockFields);
AT_TRACK_LAYOUT(SelectBestDirTossTargetTrack, kStateDirTossFields);
AT_TRACK_LAYOUT(CTraceTrack, kStateTraceFields);
// A null table with a count of 0 means the track adds no stored fields to Track's, though its size
// is still given.
const StoredLayout WeaponSetNextDamageLevelTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                                 WeaponSetNextDamageLevelTrack::kStoredSize};
// The parent is NodeReferenceTrack's layout, because the reference to the node to play is stored
// there.
const StoredLayout ExecuteOnTargetTrack::s_StoredLayout{&NodeReferenceTrack::s_StoredLayout, nullptr, 0,
                                                        ExecuteOnTargetTrack::kStoredSize};
const StoredLayout WeaponRemoveCollisionProjectileTrack::s_StoredLayout{
    &Track::s_StoredLayout, nullptr, 0, WeaponRemoveCollisionProjectileTrack::kStoredSize};
// The size is AnimationTrack's own, which fits only while this class adds no data; a new member
// would need a size of its own here.
const StoredLayout WeaponAnimationTrack::s_StoredLayout{&AnimationTrack::s_StoredLayout, nullptr, 0,
                                                        AnimationTrack::kStoredSize};
ActionTreeName WeaponSetNextDamageLevelTrack::m_MembersClassName("WeaponSetNextDamageLevelTrack");
ActionTreeName WeaponScaleTrack::m_MembersClassName("WeaponScaleTrack");
ActionTreeName AmmoAttachmentTrack::m_MembersClassName("AmmoAttachmentTrack");
ActionTreeName CPedTargetLockTrack::m_MembersClassName("CPedTargetLockTrack");
ActionTreeName SelectBestDirTossTargetTrack::m_MembersClassName("SelectBestDirTossTargetTrack");
ActionTreeName ExecuteOnTargetTrack::m_MembersClassName("ExecuteOnTargetTrack");
ActionTreeName WeaponRemoveCollisionProjectileTrack::m_MembersClassName("WeaponRemoveCollisionProjectileTrack");
ActionTreeName CTraceTrack::m_MembersClassName("CTraceTrack");
ActionTreeName WeaponAnimationTrack::m_MembersClassName("WeaponAnimationTrack");

// Gives the socket's index, or -1 when the entity, its animation instance, its model or the socket
// is missing. Index 0 is a real socket, so callers have to compare with -1 and not with zero.
int HelperGetSocket(const CEntity* entity, unsigned int nameHash) {
    const AM_RenObj* object = entity != nullptr ? entity->m_pAnimInstance : nullptr;
    if (object == nullptr || object->m_pModel == nullptr) return -1;
    unsigned int index = 0;
    // Failure shows in the null return. The index alone would not tell, since it starts at 0,
    // which is also a valid socket.
    if (object->m_pModel->GetSocket(nameHash, &index) == nullptr) return -1;
    return static_cast<int>(index);
}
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
    // The flag is written only while the ped is in one of these two states; in any other it keeps
    // its old value.
    if (ped != nullptr && (ped->m_nPedState == 13 || ped->m_nPedState == 14)) ped->m_bAutoTargetFire = m_bAutoTarget != 0;
    return true;
}

void WeaponSpawnDamageEffectTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = 0.0f;
}

bool WeaponSpawnDamageEffectTrack::Begin(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // HasWeaponEquiped is the only guard before m_pWeapon is used.
    if (ped != nullptr && ped->HasWeaponEquiped()) ped->m_pWeapon->SpawnDamageEffect();
    return true;
}

void SetWeaponFlagsTrack::Reset() {
    m_bKeepNodeAlive = 0;
    // The defaults switch flag 0 on.
    m_Value = 1;
    m_Flag = 0;
}

bool SetWeaponFlagsTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pWeapon == nullptr || ped->m_pWeapon->GetModelIndex() == -1) return true;
    // Set refuses a word outside the eight.
    if (cWeaponInventoryItem* item = StateHeldRecord(ped)) item->m_Flags.Set(m_Flag, m_Value != 0);
    // The weapon and its inventory record keep separate flags, so both are written to stay in
    // step. The weapon gets the flag even when it has no record.
    ped->m_pWeapon->m_weaponFlags.Set(m_Flag, m_Value != 0);
    return true;
}

bool WeaponIncrementChargeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool WeaponIncrementChargeTrack::Update(float dt) {
    if (CWeapon* weapon = StateWeaponOf(m_pContext)) {
        // Without the test for -1, a weapon with no model would match a slingshot index that is
        // not set, and charge at the slingshot's rate.
        const bool sling = MI_WEAPON_SLINGSHOT != -1 && weapon->GetModelIndex() == MI_WEAPON_SLINGSHOT;
        // The slingshot charges at half speed: updates adding up to 2 seconds give it 1.0 and
        // other weapons 2.0.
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
    // Replaces whatever WeaponIncrementChargeTrack has built up; the default of 0 starts the
    // charge over.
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
    // Aiming is set before the weapon is checked, so an unarmed ped gets the new values too. The
    // default cone of 160 degrees is passed as about 2.79 radians.
    if (TargetingSystem* targeting = ped->GetTargetingSystem())
        targeting->SetParams(m_fConeAngle * kStateDegrees, m_fPitchRatio, m_fFirstPersonCone * kStateDegrees, m_fDistWeight,
                             m_fAngleWeight, m_fRangeFull, m_fPeripheralCone * kStateDegrees, m_fPeripheralPitch,
                             m_fPeripheralRange, m_fExtra, m_bTargetingFlag != 0);
    CWeapon* weapon = ped->m_pWeapon;
    if (weapon == nullptr) return true;
    const char* name = m_AmmoName.GetString();
    // Without a stored name the weapon's own model is passed as the ammunition, so the weapon
    // counts as its own supply.
    const int ammo = name != nullptr ? CModelInfo::FindWeapon(HashUCstring(name)) : weapon->GetModelIndex();
    // The full range goes to both the targeting system and the weapon, so one stored number keeps
    // the two equal.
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
    // -1 means the weapon has no ammunition model, so there is no count to change.
    if (ammo == -1) return true;
    // The change is added to the present count: 5 with the default of -1 becomes 4, and a positive
    // change gives ammunition.
    ped->m_pWeaponInventory->FindSetCount(ammo, ped->m_pWeaponInventory->FindGetCount(ammo) + m_Change, true);
    return true;
}

void WeaponSetNextDamageLevelTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = 0.0f;
}

bool WeaponSetNextDamageLevelTrack::Begin(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->HasWeaponEquiped()) return true;
    CWeapon* weapon = ped->m_pWeapon;
    if (weapon->HasNextDamageLevel()) {
        weapon->SetNextDamageLevel();
        // Both values are read after the step, so the ped records the model and hit count the
        // weapon has at its new level.
        ped->m_nLastWeapon = weapon->GetModelIndex();
        ped->m_nPendingWeaponValue = weapon->m_hitCount;
    } else {
        // At the last level there is nothing to step to, so only the hit count starts again and
        // the ped's two fields stay as they are.
        weapon->m_hitCount = 0;
    }
    return true;
}

void WeaponScaleTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Start = CVector(1.0f, 1.0f, 1.0f);
    m_End = CVector(1.0f, 1.0f, 1.0f);
}

bool WeaponScaleTrack::Begin(ActionContext* context) {
    // Update and End use this pointer and do not look the weapon up again. The weapon must
    // therefore outlive the track, and a ped that changes weapon does not move the scaling to the
    // new one.
    m_pWeapon = StateWeaponOf(context);
    if (m_pWeapon == nullptr) return true;
    // A track without a length grows nothing: it sits at the start.
    const float span = m_fTimeEnd - m_fTimeStart;
    // The rate is scale per second on each axis. Going from 1 to 2 in half a second gives 2.
    m_Rate = span > 0.0f ? (m_End - m_Start) * (1.0f / span) : CVector(0.0f, 0.0f, 0.0f);
    m_pWeapon->SetScale(m_Start);
    return true;
}

bool WeaponScaleTrack::Update(float dt) {
    if (m_pWeapon == nullptr) return false;
    // Each step starts from the scale the weapon has now, so no elapsed time needs keeping.
    const CVector& now = m_pWeapon->GetScale();
    // Either end may be the larger one.
    auto step = [dt](float value, float rate, float a, float b) {
        // std::clamp needs its lower bound first, hence the min and max. Shrinking from 2 to 1 at
        // -2 per second, a step of 0.1 seconds from 1.1 would reach 0.9 and is held at 1.
        return std::clamp(value + rate * dt, std::min(a, b), std::max(a, b));
    };
    m_pWeapon->SetScale(CVector(step(now.x, m_Rate.x, m_Start.x, m_End.x), step(now.y, m_Rate.y, m_Start.y, m_End.y),
                                step(now.z, m_Rate.z, m_Start.z, m_End.z)));
    return true;
}

bool WeaponScaleTrack::End() {
    // Sets the exact end scale, so the result does not depend on how the frames fell. A track
    // without a length jumps from start to end here.
    if (m_pWeapon != nullptr) m_pWeapon->SetScale(m_End);
    return true;
}

void AmmoAttachmentTrack::Reset() {
    StateOnceAtTheStart(*this);
    m_MaxShown = 3;
    m_SocketStem.SetString(nullptr);
    m_ItemSocket = ActionTreeName();
    m_FirstSlot = 0;
}

bool AmmoAttachmentTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool AmmoAttachmentTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr || ped->m_pWeapon == nullptr) return true;
    const int ammo = ped->m_pWeapon->m_ammoModel;
    // With no inventory or no ammunition model the count is 0, which makes UpdateAmmo take off the
    // items it was showing.
    const int count = ped->m_pWeaponInventory != nullptr && ammo != -1 ? ped->m_pWeaponInventory->FindGetCount(ammo) : 0;
    UpdateAmmo(static_cast<uint8_t>(count));
    return true;
}

// Brings the attached items into line with the count, adding and removing only where a slot
// differs. Calling it again with the same count therefore changes nothing once the slots match.
void AmmoAttachmentTrack::UpdateAmmo(uint8_t count) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CWeapon* weapon = ped != nullptr ? ped->m_pWeapon : nullptr;
    if (weapon == nullptr) return;
    const int ammo = weapon->m_ammoModel;
    // A count of 5 with a maximum of 3 shows 3 items. Without an ammunition model none are shown,
    // whatever the count.
    const int shown = ammo == -1 ? 0 : std::min<int>(count, m_MaxShown);
    // The stored numbers are not trusted past the weapon's hundred slots.
    const int last = std::clamp(m_MaxShown, 0, kStateAttachedSlots);
    const char* stem = m_SocketStem.GetString() != nullptr ? m_SocketStem.GetString() : "";
    for (int i = 0; i < last; ++i) {
        // With first slot 0, a maximum of 3 and a count of 2, slots 0 and 1 are wanted and an item
        // in slot 2 is taken off.
        const bool wanted = i >= m_FirstSlot && i < m_FirstSlot + shown;
        CWeapon* item = weapon->GetAttachedWeapon(i);
        if (wanted && item == nullptr) {
            char name[64];
            // Socket names count from one while slots count from zero, so a stem of "Ammo" gives
            // "Ammo1" for slot 0. A name too long for the buffer is cut short.
            std::snprintf(name, sizeof name, "%s%d", stem, i + 1);
            // A socket the model lacks comes back as -1 and is raised to 0, so the item is
            // attached at the first socket and no negative index is passed on.
            const int weaponSocket = std::max(0, HelperGetSocket(weapon, HashUCstring(name)));
            // The item is allocated here and freed below, once it has been detached again.
            item = new CWeapon;
            item->Initialise(ammo, 0);
            // The item's own socket is looked up on its model once it has one.
            const int itemSocket = std::max(0, HelperGetSocket(item, m_ItemSocket.GetValue()));
            weapon->WeaponAttach(item, i, weaponSocket, itemSocket);
        } else if (!wanted && item != nullptr) {
            // Detaching comes first, so that the weapon does not hold on to a deleted item.
            // Shutdown then undoes Initialise before the memory is freed.
            CWeapon* off = weapon->WeaponDetach(i);
            off->Shutdown();
            delete off;
        }
    }
}

void CPedTargetLockTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bLock = 0;
}

bool CPedTargetLockTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    TargetingSystem* targeting = ped != nullptr ? ped->GetTargetingSystem() : nullptr;
    if (targeting == nullptr) return true;
    // Zero drops the target. Otherwise the present target is handed back to SetTarget, and when
    // there is none the call is skipped.
    if (m_bLock == 0) {
        targeting->SetTarget(nullptr);
    } else if (CEntity* target = targeting->GetTarget()) {
        targeting->SetTarget(target);
    }
    return true;
}

void SelectBestDirTossTargetTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = 0.0f;
    m_bClear = 0;
}

bool SelectBestDirTossTargetTrack::Begin(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    TargetingSystem* targeting = ped != nullptr ? ped->GetTargetingSystem() : nullptr;
    if (targeting == nullptr) return true;
    if (m_bClear != 0)
        targeting->ClearDirTossTarget();
    else
        targeting->SelectBestDirTossTarget();
    return true;
}

void ExecuteOnTargetTrack::Reset() {
    NodeReferenceTrack::Reset();
    // Set after the base reset, so that 0 stands whatever the base put there.
    m_bKeepNodeAlive = 0;
}

// Plays the referenced node on the target's own action controller, not on the owner's. While there
// is no target ped with a controller it returns true, so that a later update can look again. Once
// the node has been played, or when the reference finds no node, it returns false.
bool ExecuteOnTargetTrack::Update(float) {
    ActionNode* node = m_Reference.GetActionNode(-1);
    if (node == nullptr) return false;
    CPed* ped = conditionpeds::Ped(m_pContext);
    // A target that is not a ped turns into null here and is treated like having no target.
    CPed* target = ped != nullptr ? GetEntityAsPed(ped->GetTarget()) : nullptr;
    ActionController* controller = target != nullptr ? target->GetActionController() : nullptr;
    if (controller == nullptr) return true;
    controller->PlayTracks(node);
    return false;
}

bool WeaponRemoveCollisionProjectileTrack::Begin(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return true;
    // The hit that came with the context goes before the one kept on the ped, which is used only
    // when the context has none.
    const HitRecord* record = context->m_pHitRecord != nullptr ? context->m_pHitRecord : ped->GetHitRecord();
    if (record == nullptr) return true;
    // After any other kind of collision the projectile is left in the world.
    if (record->m_CollisionType != kStateCollisionCaught && record->m_CollisionType != kStateCollisionBlocked) return true;
    // The search starts from the ped's position and is given the hit's damage type and hitter, to
    // pick out the projectile behind this hit. A negative slot means none was found.
    const int slot = CProjectileInfo::GetClosestProjectile(ped->GetPosition(), 1.0f, 1.0f, record->m_DamageType,
                                                           record->m_Hitter.Get(), false);
    if (slot >= 0) CProjectileInfo::RemoveProjectile(slot, false);
    return true;
}

void WeaponAnimationTrack::Reset() {
    AnimationTrack::Reset();
    m_bKeepNodeAlive = 0;
}

void WeaponAnimationTrack::initRenderObject() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    // Makes the held weapon's object the one to animate. If the ped, the weapon or its model is
    // missing, m_pRenderObject keeps the value it had.
    if (ped != nullptr && ped->m_pWeapon != nullptr && ped->m_pWeapon->GetAnimObject()->m_pModel != nullptr)
        m_pRenderObject = ped->m_pWeapon->GetAnimObject();
}
