/*
 * Moves weapons between a ped's hand, its accessory slots, the slots on the held weapon, and the
 * world as projectiles or pickups. The tracks do their work in Begin and pass results on through
 * the ped: one leaves a model in m_nLastWeapon, and sometimes a value in m_nPendingWeaponValue,
 * for a later attach or spawn to read. Order therefore matters. Detaching overwrites both fields,
 * so it has to come before the track that fetches the desired weapon or picks one up, and a spawn
 * meant to drop the old weapon belongs right after the detach.
 */
#include "game/actiontree/tracks/HeldPropTracks.h"

#include <algorithm>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/WeaponFireTracks.h"
#include "game/ai/Objective.h"
#include "game/ai/SimpleObjectives.h"
#include "game/anim/AnimationManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/EntityTypes.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/physics/Object.h"
#include "game/physics/Projectile.h"
#include "game/progress/Pickups.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace {

// The tables below give each stored member its offset and type. Run-time members such as m_pButes
// and m_fCharge are not listed, so the tracks set them in Begin before using them.
const StoredField kHeldInTransitionFields[] = {AT_STORED_FIELD(PropSetInTransitionTrack, m_Weapon, 24, Name)};
const StoredField kHeldSetDesiredFields[] = {
    AT_STORED_FIELD(PropSetDesiredTrack, m_Weapon, 24, Name),
    AT_STORED_FIELD(PropSetDesiredTrack, m_bTargetsWeapon, 28, S32),
    AT_STORED_FIELD(PropSetDesiredTrack, m_bShowOnHud, 32, S32),
    AT_STORED_FIELD(PropSetDesiredTrack, m_bGrappleTargetsWeapon, 36, S32),
};
const StoredField kHeldSpawnFields[] = {
    AT_STORED_FIELD(PropSpawnTrack, m_Socket, 24, Name),
    AT_STORED_FIELD(PropSpawnTrack, m_PickupRecord, 28, Name),
};
const StoredField kHeldAttachFields[] = {
    AT_STORED_FIELD(PropAttachTrack, m_OwnerSocket, 24, Name),
    AT_STORED_FIELD(PropAttachTrack, m_WeaponSocket, 28, Name),
    AT_STORED_FIELD(PropAttachTrack, m_bTunedSockets, 32, S32),
    AT_STORED_FIELD(PropAttachTrack, m_bPickupSound, 36, S32),
    AT_STORED_FIELD(PropAttachTrack, m_bOpeningBranch, 40, S32),
};
const StoredField kHeldAttachExFields[] = {
    AT_STORED_FIELD(PropAttachExTrack, m_Weapon, 24, Name),
    AT_STORED_FIELD(PropAttachExTrack, m_OwnerSocket, 28, Name),
    AT_STORED_FIELD(PropAttachExTrack, m_AccessorySocket, 32, Name),
    AT_STORED_FIELD(PropAttachExTrack, m_bTunedSockets, 36, S32),
    AT_STORED_FIELD(PropAttachExTrack, m_bReuseByModel, 40, S32),
    AT_STORED_FIELD(PropAttachExTrack, m_bPickupSound, 44, S32),
};
const StoredField kHeldAttachToPropFields[] = {
    AT_STORED_FIELD(PropAttachToPropTrack, m_Attachment, 24, Name),
    AT_STORED_FIELD(PropAttachToPropTrack, m_HeldSocket, 28, Name),
    AT_STORED_FIELD(PropAttachToPropTrack, m_AttachmentSocket, 32, Name),
    AT_STORED_FIELD(PropAttachToPropTrack, m_ProjectileRecord, 36, Name),
};
const StoredField kHeldDetachFields[] = {
    AT_STORED_FIELD(PropDetachTrack, m_Unused, 24, Name),
    AT_STORED_FIELD(PropDetachTrack, m_bRestoreOpeningBranch, 28, S32),
};
const StoredField kHeldDetachExFields[] = {AT_STORED_FIELD(PropDetachExTrack, m_Socket, 24, Name)};
const StoredField kHeldSetSocketFields[] = {
    AT_STORED_FIELD(PropSetSocketTrack, m_OwnerSocket, 24, Name),
    AT_STORED_FIELD(PropSetSocketTrack, m_WeaponSocket, 28, Name),
    AT_STORED_FIELD(PropSetSocketTrack, m_bTunedSockets, 32, S32),
};
const StoredField kHeldRemoveAttachmentFields[] = {AT_STORED_FIELD(PropRemoveAttachmentTrack, m_HeldSocket, 24, Name)};
const StoredField kHeldScatterFields[] = {
    AT_STORED_FIELD(PropScatterAttachmentTrack, m_bHeldWeapon, 24, S32),
    AT_STORED_FIELD(PropScatterAttachmentTrack, m_Socket, 28, Name),
    AT_STORED_FIELD(PropScatterAttachmentTrack, m_fSideways, 32, F32),
    AT_STORED_FIELD(PropScatterAttachmentTrack, m_fForward, 36, F32),
    AT_STORED_FIELD(PropScatterAttachmentTrack, m_fChargeMultiplier, 40, F32),
    AT_STORED_FIELD(PropScatterAttachmentTrack, m_ProjectileRecord, 44, Name),
};

// The weapon's attached slots the tracks use.
constexpr int kHeldAttachedSlots = 100;
constexpr int kHeldPickupVolumeTable = 1;

// Both values mean no weapon: -1 comes from a failed lookup or an empty hand, and 0 is what
// PropGetDesiredTrack leaves behind once a wish is taken.
bool HeldIsWeapon(int model) { return model != -1 && model != 0; }

// The held weapon when it has an animated object with a model.
CWeapon* HeldAnimatedWeapon(CPed* ped) {
    CWeapon* weapon = ped->m_pWeapon;
    // Null covers both an empty hand and a weapon whose animated object has no model, so callers
    // need a single test.
    return weapon != nullptr && weapon->GetAnimObject()->m_pModel != nullptr ? weapon : nullptr;
}

const ProjectileButes* HeldProjectileRecord(const ActionTreeName& name) {
    ActionTreeName path[3] = {ActionTreeName("Weapons"), ActionTreeName("Projectiles"), name};
    // The cast relies on the class name passed to the search, so the two must name the same type.
    return static_cast<const ProjectileButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, path), ProjectileButes::m_MembersClassName));
}

ObjectButes* HeldButesOf(int model) {
    ObjectButes* butes = CModelInfo::Butes(model);
    // The hidden part is initialised before a field is read, so fetch the record through this
    // helper and not straight from CModelInfo. The result is null for a model without one.
    if (butes != nullptr) butes->InitHidden();
    return butes;
}

// The owner's and the weapon's socket names: the model's own when asked,
// else the track's.
void HeldSocketNames(int model, bool tuned, const ActionTreeName& owner, const ActionTreeName& weapon,
                     uint32_t& ownerName, uint32_t& weaponName) {
    ownerName = owner.GetValue();
    weaponName = weapon.GetValue();
    if (!tuned) return;
    const ObjectButes* butes = HeldButesOf(model);
    // A tuned lookup does not fall back on the track's names: a model without a record gives 0 for
    // both.
    ownerName = butes != nullptr ? butes->m_nOwnerSocket.GetValue() : 0;
    weaponName = butes != nullptr ? butes->m_nWeaponSocket.GetValue() : 0;
}

void HeldPlayPickupSound(CPed* ped, int model) {
    const ObjectButes* butes = HeldButesOf(model);
    const char* sound = butes != nullptr ? butes->m_sPickupSound.GetString() : nullptr;
    // A model without a record or a sound name stays silent.
    if (sound == nullptr || gpScreamer == nullptr) return;
    const CVector at = ped->GetPosition();
    // The last argument tells whether the ped is the player.
    gpScreamer->PlaySound(cSfxAudioManager::GetSfxID(sound), &at, kHeldPickupVolumeTable, ped == FindPlayerPed());
}

// The opening branch goes back to the tree's own root and the mark goes.
void HeldRestoreOpeningBranch(CPed* ped) {
    // Without the mark no override is in force, and the root is left as it is.
    if (ped->m_pPedActionTree == nullptr || !ped->m_pPedActionTree->m_ActionContext.m_bRootOverridden) return;
    ped->m_pPedActionTree->m_ActionContext.SetOpeningBranchRoot(ped->GetActionTreeRoot());
    ped->m_pPedActionTree->m_ActionContext.m_bRootOverridden = false;
}

// The first of the weapon's slots 0 to 99 holding an attachment on socket.
int HeldAttachmentAt(CWeapon& weapon, int socket) {
    // Looks no further than the slots the weapon has, even if that is fewer than 100.
    const int slots = std::min(weapon.GetNumAttachedSlots(), kHeldAttachedSlots);
    for (int i = 0; i < slots; ++i)
        if (const CWeapon* a = weapon.GetAttachedWeapon(i); a != nullptr && a->m_parentSocket == socket) return i;
    // Callers pass this -1 straight on as a slot and test the weapon they get back.
    return -1;
}

}  // namespace

// Tracks without stored fields chain to the Track layout with a null table. Just the address of
// that layout is taken, so it need not be initialised first.
const StoredLayout PropGetDesiredTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, PropGetDesiredTrack::kStoredSize};
AT_TRACK_LAYOUT(PropSetInTransitionTrack, kHeldInTransitionFields);
AT_TRACK_LAYOUT(PropSetDesiredTrack, kHeldSetDesiredFields);
AT_TRACK_LAYOUT(PropSpawnTrack, kHeldSpawnFields);
AT_TRACK_LAYOUT(PropAttachTrack, kHeldAttachFields);
AT_TRACK_LAYOUT(PropAttachExTrack, kHeldAttachExFields);
AT_TRACK_LAYOUT(PropAttachToPropTrack, kHeldAttachToPropFields);
AT_TRACK_LAYOUT(PropDetachTrack, kHeldDetachFields);
AT_TRACK_LAYOUT(PropDetachExTrack, kHeldDetachExFields);
AT_TRACK_LAYOUT(PropSetSocketTrack, kHeldSetSocketFields);
AT_TRACK_LAYOUT(PropRemoveAttachmentTrack, kHeldRemoveAttachmentFields);
AT_TRACK_LAYOUT(PropScatterAttachmentTrack, kHeldScatterFields);
const StoredLayout PropPickupTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, PropPickupTrack::kStoredSize};
const StoredLayout ProjectilePickupTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                         ProjectilePickupTrack::kStoredSize};
const StoredLayout PropStartLifeTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, PropStartLifeTrack::kStoredSize};
ActionTreeName PropGetDesiredTrack::m_MembersClassName("PropGetDesiredTrack");
ActionTreeName PropSetInTransitionTrack::m_MembersClassName("PropSetInTransitionTrack");
ActionTreeName PropSetDesiredTrack::m_MembersClassName("PropSetDesiredTrack");
ActionTreeName PropSpawnTrack::m_MembersClassName("PropSpawnTrack");
ActionTreeName PropAttachTrack::m_MembersClassName("PropAttachTrack");
ActionTreeName PropAttachExTrack::m_MembersClassName("PropAttachExTrack");
ActionTreeName PropAttachToPropTrack::m_MembersClassName("PropAttachToPropTrack");
ActionTreeName PropDetachTrack::m_MembersClassName("PropDetachTrack");
ActionTreeName PropDetachExTrack::m_MembersClassName("PropDetachExTrack");
ActionTreeName PropSetSocketTrack::m_MembersClassName("PropSetSocketTrack");
ActionTreeName PropRemoveAttachmentTrack::m_MembersClassName("PropRemoveAttachmentTrack");
ActionTreeName PropScatterAttachmentTrack::m_MembersClassName("PropScatterAttachmentTrack");
ActionTreeName PropPickupTrack::m_MembersClassName("PropPickupTrack");
ActionTreeName ProjectilePickupTrack::m_MembersClassName("ProjectilePickupTrack");
ActionTreeName PropStartLifeTrack::m_MembersClassName("PropStartLifeTrack");

CPed* HeldPropTrack::Owner(ActionContext* context) { return conditionpeds::Ped(context); }

bool PropGetDesiredTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr) return true;
    // The wish is consumed: it moves to m_nLastWeapon and is zeroed, so running this again without
    // a new wish yields 0, which the attach and spawn tracks turn away.
    ped->m_nLastWeapon = intention->m_DesiredWeapon;
    intention->m_DesiredWeapon = 0;
    return true;
}

void PropSetInTransitionTrack::Reset() {
    ResetNoStart();
    m_Weapon = ActionTreeName();
}

bool PropSetInTransitionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // An unknown name stores -1, and a later attach or spawn then does nothing.
    if (CPed* ped = Owner(context)) ped->m_nLastWeapon = CModelInfo::FindWeapon(m_Weapon.GetValue());
    return true;
}

void PropSetDesiredTrack::Reset() {
    ResetNoStart();
    m_Weapon = ActionTreeName();
    m_bTargetsWeapon = m_bShowOnHud = m_bGrappleTargetsWeapon = 0;
}

bool PropSetDesiredTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr) return true;
    // -1 stands for nothing found yet. Copying the target's weapon goes before copying the grapple
    // target's, and if both flags are set the second is not looked at.
    int weapon = -1;
    if (m_bTargetsWeapon != 0) {
        const TargetingSystem* targeting = ped->GetTargetingSystem();
        CEntity* target = nullptr;
        // The current target is preferred, and the best candidate serves when there is none.
        if (targeting != nullptr) target = targeting->GetTarget() != nullptr ? targeting->GetTarget() : targeting->GetBestTarget();
        if (const CPed* other = GetEntityAsPed(target); other != nullptr && other->m_pWeapon != nullptr)
            weapon = other->m_pWeapon->GetModelIndex();
    } else if (m_bGrappleTargetsWeapon != 0) {
        if (const CPed* other = ped->GetGrappleTarget(); other != nullptr && other->m_pWeapon != nullptr)
            weapon = other->m_pWeapon->GetModelIndex();
    }
    // Also the fallback when copying found no weapon. The name NoWeapon skips the lookup and lets
    // -1 through as a wish for empty hands, while an unknown name returns and keeps the old wish.
    if (weapon == -1 && m_Weapon != ActionTreeName("NoWeapon")) {
        weapon = CModelInfo::FindWeapon(m_Weapon.GetValue());
        // A name no model answers changes no wish.
        if (weapon == -1) return true;
    }
    intention->m_DesiredWeapon = weapon;
    // The display shows the wished weapon before it is in the hand. The cast yields null, and the
    // step is skipped, if the slot holds some other component.
    if (m_bShowOnHud != 0)
        if (auto* display = dynamic_cast<HUDWeapons*>(CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot]))
            display->SetCurrentWeapon(weapon);
    return true;
}

void PropSpawnTrack::Reset() {
    ResetNoStart();
    m_Socket = ActionTreeName("NONE");
    m_PickupRecord = ActionTreeName();
}

bool PropSpawnTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    if (ped == nullptr || !HeldIsWeapon(ped->m_nLastWeapon)) return true;
    // Half a unit above the ped's position is the fallback, used when the socket is missing or its
    // position cannot be read.
    CVector at = ped->GetPosition() + CVector(0.0f, 0.0f, 0.5f);
    if (const int socket = HelperGetSocket(ped, m_Socket.GetValue()); socket != -1) {
        CVector there;
        // Zero means success. The result goes to a separate vector so that a failed query cannot
        // disturb the fallback point.
        if (RV_AnimationManager::gAnimationManager.GetCurSocketPos(ped->m_pAnimInstance, socket, &there, nullptr) == 0)
            at = there;
    }
    const PickupButes* record = nullptr;
    // With a zero name the pickup is created with a null record.
    if (m_PickupRecord.GetValue() != 0) {
        ActionTreeName path[2] = {ActionTreeName("PickupData"), m_PickupRecord};
        record = static_cast<const PickupButes*>(
            GlobalButes::Find(ActionTreeNamePath(2, path), PickupButes::m_MembersClassName));
    }
    const int handle = CPickups::GenerateNewOne(at, ped->m_nLastWeapon, true, record, nullptr, 0);
    // The weapon's m_hitCount travels with the pickup: PropPickupTrack copies it to
    // m_nPendingWeaponValue, and PropAttachTrack hands it to Initialise.
    if (CPickup* pickup = CPickups::Get(handle); pickup != nullptr && ped->m_pWeapon != nullptr)
        pickup->m_nWeaponValue = ped->m_pWeapon->m_hitCount;
    return true;
}

void PropAttachTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_OwnerSocket = m_WeaponSocket = ActionTreeName();
    m_bTunedSockets = m_bPickupSound = 0;
    // On by default, like the restore flag in PropDetachTrack, so an attach and a detach undo each
    // other unless the stored data says otherwise.
    m_bOpeningBranch = 1;
}

bool PropAttachTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    // The ped's weapon object must exist even when the hand is empty, because it is refilled here
    // and not created.
    if (ped == nullptr || ped->m_pWeapon == nullptr || !HeldIsWeapon(ped->m_nLastWeapon)) return true;
    const int model = ped->m_nLastWeapon;
    CWeapon* weapon = ped->m_pWeapon;
    // The same object is emptied and then set up as the new model, so anything still needed from
    // the old weapon must be read before this.
    weapon->Shutdown();
    weapon->Initialise(model, ped->m_nPendingWeaponValue);
    // A model still streaming in leaves the hand empty.
    if (weapon->GetModelIndex() == -1) return true;
    uint32_t ownerName = 0, weaponName = 0;
    HeldSocketNames(model, m_bTunedSockets != 0, m_OwnerSocket, m_WeaponSocket, ownerName, weaponName);
    // The weapon's socket has to be looked up after Initialise, since the name is resolved on the
    // new model.
    weapon->SetAttachInfo(ped->m_pAnimInstance, HelperGetSocket(ped, ownerName), HelperGetSocket(weapon, weaponName));
    weapon->Attach();
    if (m_bPickupSound != 0) HeldPlayPickupSound(ped, model);
    const ObjectButes* butes = HeldButesOf(model);
    const char* branch = butes != nullptr ? butes->m_sOpeningBranchNode.GetString() : nullptr;
    // The weapon can bring its own opening branch. The mark set with it is what lets
    // PropDetachTrack put the tree's own root back.
    if (m_bOpeningBranch != 0 && branch != nullptr && ped->m_pPedActionTree != nullptr) {
        // A node the trees do not have leaves the opening branch alone.
        if (ActionNode* node = ActionNode::Find(branch, nullptr)) {
            ped->m_pPedActionTree->m_ActionContext.SetOpeningBranchRoot(node);
            ped->m_pPedActionTree->m_ActionContext.m_bRootOverridden = true;
        }
    }
    return true;
}

void PropAttachExTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Weapon = m_OwnerSocket = m_AccessorySocket = ActionTreeName();
    m_bTunedSockets = m_bReuseByModel = m_bPickupSound = 0;
}

bool PropAttachExTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    if (ped == nullptr || ped->m_pWeaponAccessoryContainer == nullptr) return true;
    // The search is limited to the weapon range of models, so a name of some other model is not
    // accepted.
    const int model = CModelInfo::GetModelIndexGivenNameHash(m_Weapon.GetValue(), MI_FIRSTWEAPON, MI_LASTWEAPON);
    if (!HeldIsWeapon(model)) return true;
    uint32_t ownerName = 0, accessoryName = 0;
    HeldSocketNames(model, m_bTunedSockets != 0, m_OwnerSocket, m_AccessorySocket, ownerName, accessoryName);
    const int ownerSocket = HelperGetSocket(ped, ownerName);
    CWeaponAccessoryContainer& container = *ped->m_pWeaponAccessoryContainer;
    // Reuse by model finds an accessory of the same kind wherever it hangs and moves it. Reuse by
    // socket takes over whatever hangs on that socket and turns it into the new model. Only the
    // value 1 selects the former.
    const int found = m_bReuseByModel == 1 ? container.FindByWeaponType(model) : container.FindBySocketIndex(ownerSocket);
    CWeapon* accessory = container.GetWeaponAccessory(found);
    if (accessory == nullptr) {
        accessory = new CWeapon;
        // A full container keeps nothing more.
        if (container.AddWeaponAccessoryToEntity(accessory) == CWeaponAccessoryContainer::kNumSlots) {
            // The container did not take it, so the new weapon still belongs to this track and has
            // to be freed here.
            delete accessory;
            return true;
        }
    }
    // Done for a reused accessory and a fresh one alike, so both go through the same setup.
    accessory->Shutdown();
    accessory->Initialise(model, 0);
    // A zero name skips the lookup and passes -1 as the accessory's own socket.
    const int accessorySocket = accessoryName != 0 ? HelperGetSocket(accessory, accessoryName) : -1;
    accessory->SetAttachInfo(ped->m_pAnimInstance, ownerSocket, accessorySocket);
    accessory->Attach();
    if (m_bPickupSound != 0) HeldPlayPickupSound(ped, model);
    return true;
}

void PropAttachToPropTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Attachment = m_HeldSocket = m_AttachmentSocket = m_ProjectileRecord = ActionTreeName();
}

bool PropAttachToPropTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    CWeapon* weapon = ped != nullptr ? HeldAnimatedWeapon(ped) : nullptr;
    const int model = CModelInfo::FindWeapon(m_Attachment.GetValue());
    if (weapon == nullptr || !HeldIsWeapon(model)) return true;
    m_pButes = nullptr;
    ObjectButes* butes = HeldButesOf(model);
    // A record named by the track goes before the one the model already has.
    if (m_ProjectileRecord.GetValue() != 0)
        m_pButes = HeldProjectileRecord(m_ProjectileRecord);
    else if (butes != nullptr)
        m_pButes = butes->m_pProjectileButes;
    // The first free slot is used; with all 100 taken nothing is created.
    for (int i = 0; i < kHeldAttachedSlots; ++i) {
        if (weapon->GetAttachedWeapon(i) != nullptr) continue;
        auto* attachment = new CWeapon;
        attachment->Initialise(model, 0);
        // This writes to the record of the model, not of this one attachment.
        // PropScatterAttachmentTrack reads it from there when it has no record of its own, and so
        // does any later user of the model.
        if (m_pButes != nullptr && butes != nullptr) butes->m_pProjectileButes = m_pButes;
        // An unknown socket, -1, becomes 0. The remove and scatter tracks clamp in the same way,
        // so the same name leads them to the same socket number.
        const int held = std::max(0, HelperGetSocket(weapon, m_HeldSocket.GetValue()));
        const int own = std::max(0, HelperGetSocket(attachment, m_AttachmentSocket.GetValue()));
        // From here the held weapon keeps the attachment; it must be detached before anybody else
        // deletes it.
        weapon->WeaponAttach(attachment, i, held, own);
        return true;
    }
    return true;
}

void PropDetachTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Unused = ActionTreeName();
    m_bRestoreOpeningBranch = 1;
}

bool PropDetachTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    if (ped == nullptr) return true;
    // Cleared on each path with a ped, even when nothing is let go, so a value meant for the next
    // attach has to be set after this track.
    ped->m_nPendingWeaponValue = 0;
    // A ped not marked for dropping keeps its weapon, and the -1 stops a following spawn from
    // creating a second one in the world.
    if (!ped->m_bWeaponDrop || ped->m_pWeapon == nullptr) {
        ped->m_nLastWeapon = -1;
        return true;
    }
    // Read before Shutdown, so that a following spawn knows which model left the hand.
    ped->m_nLastWeapon = ped->m_pWeapon->GetModelIndex();
    ped->m_pWeapon->Shutdown();
    if (m_bRestoreOpeningBranch != 0) HeldRestoreOpeningBranch(ped);
    return true;
}

void PropDetachExTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_Socket = ActionTreeName();
}

bool PropDetachExTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    if (ped == nullptr || !ped->m_bWeaponDrop || ped->m_pWeaponAccessoryContainer == nullptr) return true;
    CWeaponAccessoryContainer& container = *ped->m_pWeaponAccessoryContainer;
    // A zero socket name means all accessories, not none.
    if (m_Socket.GetValue() == 0) {
        container.KillAllWeaponAccessories();
        return true;
    }
    // Removing hands the accessory over, so it is shut down and deleted here. A socket without an
    // accessory gives null and nothing happens.
    if (CWeapon* accessory = container.Remove(container.FindBySocketIndex(HelperGetSocket(ped, m_Socket.GetValue())))) {
        accessory->Shutdown();
        delete accessory;
    }
    return true;
}

void PropSetSocketTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_OwnerSocket = m_WeaponSocket = ActionTreeName();
    m_bTunedSockets = 0;
}

bool PropSetSocketTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    CWeapon* weapon = ped != nullptr ? ped->m_pWeapon : nullptr;
    if (weapon == nullptr || !HeldIsWeapon(weapon->GetModelIndex())) return true;
    uint32_t ownerName = 0, weaponName = 0;
    HeldSocketNames(weapon->GetModelIndex(), m_bTunedSockets != 0, m_OwnerSocket, m_WeaponSocket, ownerName, weaponName);
    // The weapon is only hung elsewhere, without the Shutdown and Initialise of PropAttachTrack.
    // It comes off first, because the attach info changes between Detach and Attach.
    weapon->Detach();
    weapon->SetAttachInfo(ped->m_pAnimInstance, HelperGetSocket(ped, ownerName), HelperGetSocket(weapon, weaponName));
    weapon->Attach();
    return true;
}

void PropRemoveAttachmentTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_HeldSocket = ActionTreeName();
}

bool PropRemoveAttachmentTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    CWeapon* weapon = ped != nullptr ? HeldAnimatedWeapon(ped) : nullptr;
    if (weapon == nullptr) return true;
    // With no match the slot is -1, and the null test on the detached weapon covers that case.
    const int slot = HeldAttachmentAt(*weapon, std::max(0, HelperGetSocket(weapon, m_HeldSocket.GetValue())));
    // Detached, the attachment is ours to dispose of.
    if (CWeapon* off = weapon->WeaponDetach(slot)) {
        off->Shutdown();
        delete off;
    }
    return true;
}

// PropScatterAttachmentTrack

void PropScatterAttachmentTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bHeldWeapon = 0;
    m_Socket = ActionTreeName();
    m_fSideways = m_fForward = 0.0f;
    // A negative multiplier turns any positive charge time into a charge of 0 after the clamp, so
    // charging counts only when the data sets a positive one.
    m_fChargeMultiplier = -1.0f;
    m_ProjectileRecord = ActionTreeName();
}

CVector PropScatterAttachmentTrack::CalcStartPos(CPed* owner, const AM_RenObj* object, int socket) const {
    CVector at;
    // The live position of the socket is used if there is one; a failed query falls through to a
    // point above the owner along its own up axis.
    if (object != nullptr && socket != -1 &&
        RV_AnimationManager::gAnimationManager.GetCurSocketPos(object, socket, &at, nullptr) == 0)
        return at;
    CMatrix frame;
    owner->GetTransform(&frame);
    return frame.pos + frame.up;
}

CVector PropScatterAttachmentTrack::CalcEndPos(CPed* owner, const CVector& start) const {
    // The basic aim is one forward vector from the start, and the two offsets then shift it.
    CVector aim = start + owner->GetForwardVector();
    if (m_fSideways == 0.0f && m_fForward == 0.0f) return aim;
    CVector h = aim - start;
    // Guards the Normalize below against a vector of no length.
    if (h.x == 0.0f && h.y == 0.0f && h.z == 0.0f) h = owner->GetForwardVector();
    // Flattened so that the offsets move the aim level with the ground, whatever the pitch of the
    // owner.
    h.z = 0.0f;
    CVector side = h;
    side.Normalize();
    side = CrossProduct(side, CVector(0.0f, 0.0f, 1.0f));
    // With forward (0,1,0), m_fForward 2 and m_fSideways 0.5, side is (1,0,0) and the result is
    // start + (0.5, 3, 0): 1 from the aim itself and 2 more from the forward offset.
    return aim + h * m_fForward + side * (h.Magnitude() * m_fSideways);
}

void PropScatterAttachmentTrack::Launch(CPed* owner, CWeapon* projectile, const CVector& start) {
    const CVector aim = CalcEndPos(owner, start);
    m_pButes = nullptr;
    // The track's own record wins, then the one of the model; with neither, m_pButes stays null
    // from the line above.
    if (m_ProjectileRecord.GetValue() != 0) {
        m_pButes = HeldProjectileRecord(m_ProjectileRecord);
    } else if (const ObjectButes* butes = HeldButesOf(projectile->GetModelIndex())) {
        m_pButes = butes->m_pProjectileButes;
    }
    // No ped: the spread is never narrowed.
    const CVector velocity = WeaponFireTrack::CalcVelocity(start, aim, m_fCharge, m_pButes, nullptr);
    // The effect is taken off the weapon here because the callers may shut the weapon down or
    // delete it right after, while the effect goes on with the projectile.
    CWeaponFxAttachment* effect = projectile->RemoveWeaponFxForProjectile();
    // A spray can throws nothing: its effect is ended and no projectile is added.
    if (projectile->GetModelIndex() == MI_SPRAYCAN) {
        if (effect != nullptr) effect->KillEffect();
        return;
    }
    if (projectile->m_ammoModel == -1) return;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Time already run since PropStartLifeTrack stamped the weapon: a stamp of 12000 at time 13500
    // gives 1500. A stamp of 0 means it was not started, and the unsigned difference stays right
    // when the timer wraps.
    const uint32_t held = projectile->m_lifeStartTime != 0 ? now - projectile->m_lifeStartTime : 0;
    // Scaled to the timer's milliseconds, so 2.5 becomes 2500. The clamp comes first because
    // converting a negative float to unsigned is undefined.
    const auto fuse = static_cast<uint32_t>(std::max(0.0f, owner->m_fPendingFuseTime) * 1000.0f);
    const CVector none(0.0f, 0.0f, 0.0f);
    CProjectileInfo::AddProjectile(owner, projectile->m_ammoModel, start, velocity, m_pButes, 0.0f, m_fCharge, effect,
                                   held, fuse, none, none, nullptr, false);
}

bool PropScatterAttachmentTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    CWeapon* weapon = ped != nullptr ? HeldAnimatedWeapon(ped) : nullptr;
    if (weapon == nullptr) return true;
    // Two modes: the held weapon itself is launched, or one attachment on a socket of it.
    if (m_bHeldWeapon != 0) {
        // The clamp keeps the charge within 0 to 1: a time of 0.5 with multiplier 1.5 gives 0.75,
        // and a time of 1 gives 1.
        m_fCharge = std::clamp(weapon->m_fChargeTime * m_fChargeMultiplier, 0.0f, 1.0f);
        // Must come before the Shutdown below, because Launch reads the model, the ammo and the
        // life stamp from the weapon.
        Launch(ped, weapon, CalcStartPos(ped, ped->m_pAnimInstance, weapon->m_parentSocket));
        // As in PropDetachTrack, the weapon leaves the hand only for a ped marked for dropping.
        // Otherwise it stays and -1 is reported.
        if (ped->m_bWeaponDrop) {
            ped->m_nLastWeapon = weapon->GetModelIndex();
            weapon->Shutdown();
        } else {
            ped->m_nLastWeapon = -1;
        }
        return true;
    }
    const int socket = std::max(0, HelperGetSocket(weapon, m_Socket.GetValue()));
    const int slot = HeldAttachmentAt(*weapon, socket);
    // Nothing on the socket gives slot -1 and a null attachment, which ends the track without a
    // launch.
    CWeapon* attachment = weapon->GetAttachedWeapon(slot);
    if (attachment == nullptr) return true;
    m_fCharge = std::clamp(attachment->m_fChargeTime * m_fChargeMultiplier, 0.0f, 1.0f);
    // The start is read from the weapon's animated object, as the socket belongs to the weapon and
    // not to the ped. The attachment is still in its slot here and is freed only after the launch.
    Launch(ped, attachment, CalcStartPos(ped, weapon->GetAnimObject(), socket));
    // Detached, the attachment is ours to dispose of.
    CWeapon* off = weapon->WeaponDetach(slot);
    off->Shutdown();
    delete off;
    return true;
}

// Pick-ups

bool PropPickupTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    if (ped == nullptr) return true;
    // Nothing taken is the starting assumption, and it stands on each path below that fails.
    int model = -1;
    uint32_t value = 0;
    CEntity* object = ped->m_pTargetProp.Get();
    if (GetEntityAsProjectile(object) != nullptr) {
        // Read first, because the next call removes the projectile and the object may not be used
        // after it.
        model = object->m_nModelIndex;
        CProjectileInfo::RemoveIfThisIsAProjectile(static_cast<CObject*>(object));
        // The rubber ball also goes into the inventory, one at a time; other projectiles are just
        // handed on through m_nLastWeapon.
        if (model == MI_WEAPON_RUBBERBALL && ped->m_pWeaponInventory != nullptr)
            ped->m_pWeaponInventory->Add(model, 1, ped->m_nPedState == 13 || ped->m_nPedState == 14, false);
    } else if (object != nullptr && object->GetType() == ENTITY_TYPE_OBJECT) {
        CPickup* pickup = CPickups::FindPickUpForThisObject(static_cast<CObject*>(object));
        const auto* errand = ObjectiveCast<PickupObjective>(ped->m_ObjectiveQueue.GetCurrentObjective());
        if (pickup != nullptr && errand != nullptr && errand->m_nPickup != static_cast<uint32_t>(pickup->m_nHandle)) {
            // Reserved for another pickup the ped is on its way to.
        } else if (pickup != nullptr) {
            // The errand was for this pickup, so it is dropped before the attempt, even if the
            // pickup then refuses the ped.
            if (errand != nullptr) ped->m_ObjectiveQueue.RemoveCurrentObjective();
            // Model and value are copied before Pickup is called, so they do not depend on the
            // record still being there afterwards.
            const int pickupModel = pickup->m_nModel;
            const uint32_t kept = pickup->m_nWeaponValue;
            // A pickup the ped may not take stays where it is.
            if (pickup->Pickup(ped, false)) {
                model = pickupModel;
                value = kept;
            }
        }
    }
    // Written whatever happened, so a failed attempt replaces an older model with -1 and a
    // following attach leaves the hand alone.
    ped->m_nLastWeapon = model;
    ped->m_nPendingWeaponValue = value;
    return true;
}

bool ProjectilePickupTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    if (ped == nullptr) return true;
    // Set before the tests so that each early return below reports nothing caught.
    ped->m_nLastWeapon = -1;
    CEntity* object = ped->m_pTargetProp.Get();
    CProjectile* projectile = GetEntityAsProjectile(object);
    if (projectile == nullptr || !ped->m_bPickUpFlag) return true;
    // Index in the projectile table; a negative one means there is no entry to take the weapon
    // type from.
    const int slot = projectile->GetProjectileInfoIndex();
    if (slot < 0) return true;
    const int model = CProjectileInfo::GetProjectileWeaponType(slot);
    const ObjectButes* butes = HeldButesOf(model);
    // The model must be a weapon, have a record and be marked targetable there, or the projectile
    // is left flying.
    if (!HeldIsWeapon(model) || butes == nullptr || butes->m_nTargetable == 0) return true;
    // The ped gets the object before the projectile entry is given up. m_nPendingWeaponValue is
    // not touched, unlike in PropPickupTrack.
    ped->m_pCaughtEntity = object;
    CProjectileInfo::RemoveProjectile(slot, false);
    ped->m_nLastWeapon = model;
    return true;
}

bool PropStartLifeTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = Owner(context);
    // Launch measures the time already run from this stamp. It is set on the held weapon only; an
    // attachment has a stamp of its own, which this track does not change.
    if (ped != nullptr && ped->m_pWeapon != nullptr) ped->m_pWeapon->m_lifeStartTime = CTimer::m_snTimeInMilliseconds;
    return true;
}
