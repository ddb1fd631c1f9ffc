/*
 * Small actions by which a node of the action tree chooses a ped's target, pairs two peds in a
 * grapple, and hands out or takes back the rights and tokens of a fight. Begin stores the context,
 * and Owner and TargetPed look up the two peds from it each time, so a changed target is picked up
 * at once. Some tracks do their work in Begin and others in Update. They hold little state of
 * their own: the results go into the peds' target, memory, combat and action tree members, where
 * other tracks such as CombatLocoTrack read them.
 */
#include "game/actiontree/tracks/CombatTargetTracks.h"

#include <algorithm>
#include <cfloat>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/AttackObjectives.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedFlags.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"

namespace {

// The two paths lie inside the node references, so their offsets are those of the path member and
// not of the reference itself.
const StoredField kGrappleFields[] = {
    AT_STORED_FIELD(SetTargetAsGrappleTargetTrack, m_nGrappleFlag, 24, S32),
    AT_STORED_FIELD(SetTargetAsGrappleTargetTrack, m_bGiverTracksOnly, 28, S32),
    AT_STORED_FIELD(SetTargetAsGrappleTargetTrack, m_bReceiverTracksOnly, 32, S32),
    AT_STORED_FIELD(SetTargetAsGrappleTargetTrack, m_GiverNode.m_Path, 44, String),
    AT_STORED_FIELD(SetTargetAsGrappleTargetTrack, m_ReceiverNode.m_Path, 60, String),
};
const StoredField kLeadersTargetFields[] = {
    AT_STORED_FIELD(AttackMyLeadersTargetTrack, m_nUnused, 24, S32),
    AT_STORED_FIELD(AttackMyLeadersTargetTrack, m_bLockedRule, 28, S32),
    AT_STORED_FIELD(AttackMyLeadersTargetTrack, m_bAppend, 32, S32),
};
const StoredField kSemaphoreFields[] = {
    AT_STORED_FIELD(SetTargetSemaphoreTrack, m_fSeconds, 24, F32),
};
const StoredField kManageTargetsFields[] = {
    AT_STORED_FIELD(ManageTargetsTrack, m_bTargetPlayer, 24, S32),
};
const StoredField kStationaryFields[] = {
    AT_STORED_FIELD(SetStationaryTrack, m_bStationary, 24, S32),
};
const StoredField kDisableTokensFields[] = {
    AT_STORED_FIELD(DisableFightTokensTrack, m_fSeconds, 24, F32),
};

// The flag both grapple partners take from the stored value.
constexpr int kPedFlagGrapplePair = kPedFlagKeepsGrappleCollision;

// A stored time too long for the clock is held at a day.
constexpr float kLongestTokenSeconds = 86400.0f;

}  // namespace

// A class without stored fields of its own: the track base and its size.
#define COMBAT_BARE_LAYOUT(Class) \
    const StoredLayout Class::s_StoredLayout { &Track::s_StoredLayout, nullptr, 0, Class::kStoredSize }

const StoredLayout SetTargetAsGrappleTargetTrack::s_StoredLayout{
    &Track::s_StoredLayout, kGrappleFields, sizeof(kGrappleFields) / sizeof(StoredField), kStoredSize};
AT_TRACK_LAYOUT(AttackMyLeadersTargetTrack, kLeadersTargetFields);
AT_TRACK_LAYOUT(SetTargetSemaphoreTrack, kSemaphoreFields);
AT_TRACK_LAYOUT(ManageTargetsTrack, kManageTargetsFields);
AT_TRACK_LAYOUT(SetStationaryTrack, kStationaryFields);
AT_TRACK_LAYOUT(DisableFightTokensTrack, kDisableTokensFields);
COMBAT_BARE_LAYOUT(TargetAttackRightsAcquireTrack);
COMBAT_BARE_LAYOUT(TargetAttackRightsReleaseTrack);
COMBAT_BARE_LAYOUT(TandemHelperClearTrack);
COMBAT_BARE_LAYOUT(EquipRangedWeaponTrack);
COMBAT_BARE_LAYOUT(SetMyTargetToMyLeadersTargetTrack);
COMBAT_BARE_LAYOUT(SetTargetTrack);
COMBAT_BARE_LAYOUT(TargetPlayerTrack);
COMBAT_BARE_LAYOUT(TargetNearestCarTrack);
COMBAT_BARE_LAYOUT(EnableFightTokensTrack);
COMBAT_BARE_LAYOUT(ReleaseFightTokenTrack);

#undef COMBAT_BARE_LAYOUT

ActionTreeName SetTargetAsGrappleTargetTrack::m_MembersClassName("SetTargetAsGrappleTargetTrack");
ActionTreeName TargetAttackRightsAcquireTrack::m_MembersClassName("TargetAttackRightsAcquireTrack");
ActionTreeName TargetAttackRightsReleaseTrack::m_MembersClassName("TargetAttackRightsReleaseTrack");
ActionTreeName TandemHelperClearTrack::m_MembersClassName("TandemHelperClearTrack");
ActionTreeName EquipRangedWeaponTrack::m_MembersClassName("EquipRangedWeaponTrack");
ActionTreeName AttackMyLeadersTargetTrack::m_MembersClassName("AttackMyLeadersTargetTrack");
ActionTreeName SetMyTargetToMyLeadersTargetTrack::m_MembersClassName("SetMyTargetToMyLeadersTargetTrack");
ActionTreeName SetTargetTrack::m_MembersClassName("SetTargetTrack");
ActionTreeName TargetPlayerTrack::m_MembersClassName("TargetPlayerTrack");
ActionTreeName TargetNearestCarTrack::m_MembersClassName("TargetNearestCarTrack");
ActionTreeName SetTargetSemaphoreTrack::m_MembersClassName("SetTargetSemaphoreTrack");
ActionTreeName ManageTargetsTrack::m_MembersClassName("ManageTargetsTrack");
ActionTreeName SetStationaryTrack::m_MembersClassName("SetStationaryTrack");
ActionTreeName DisableFightTokensTrack::m_MembersClassName("DisableFightTokensTrack");
ActionTreeName EnableFightTokensTrack::m_MembersClassName("EnableFightTokensTrack");
ActionTreeName ReleaseFightTokenTrack::m_MembersClassName("ReleaseFightTokenTrack");

// ---- CombatTrackBase ----

CPed* CombatTrackBase::Owner() const { return conditionpeds::Ped(m_pContext); }

// Not cached: two calls in one track can give different peds if the target changes between them.
CPed* CombatTrackBase::TargetPed() const { return conditionpeds::TargetAsPed(Owner()); }

// ---- SetTargetAsGrappleTargetTrack ----

void SetTargetAsGrappleTargetTrack::Reset() {
    // Zero in the two tracks-only fields makes Start play the whole node for both partners.
    m_bKeepNodeAlive = 1;
    m_nGrappleFlag = 0;
    m_bGiverTracksOnly = m_bReceiverTracksOnly = 0;
    m_GiverNode.m_Path.SetString(nullptr);
    m_ReceiverNode.m_Path.SetString(nullptr);
}

// Resolves on first use and then asks again, since resolving can fail. The result is null in that
// case, and Start passes over it.
ActionNode* SetTargetAsGrappleTargetTrack::Resolved(ActionNodeReference& reference) {
    if (reference.GetActionNode(-1) == nullptr) reference.ResolveReference();
    return reference.GetActionNode(-1);
}

bool SetTargetAsGrappleTargetTrack::IsActionNodeResolved() {
    // Both are asked, so that each is resolved on demand.
    const bool giver = Resolved(m_GiverNode) != nullptr;
    const bool receiver = Resolved(m_ReceiverNode) != nullptr;
    return giver && receiver;
}

void SetTargetAsGrappleTargetTrack::ReleaseReference() {
    m_GiverNode.ReleaseReference();
    m_ReceiverNode.ReleaseReference();
}

void SetTargetAsGrappleTargetTrack::SetActionNodeParent(ActionNode* node) {
    m_GiverNode.SetParent(node);
    m_ReceiverNode.SetParent(node);
}

// Match picks the node that fits the given context, and it may find none, in which case nothing is
// played. The null checks here let Begin hand over its lookups untested.
void SetTargetAsGrappleTargetTrack::Start(ActionNode* node, ActionContext* context, ActionController* controller,
                                          bool tracksOnly) {
    if (node == nullptr || context == nullptr || controller == nullptr) return;
    ActionNode* playable = node->Match(context);
    if (playable == nullptr) return;
    if (tracksOnly)
        controller->PlayTracks(playable);
    else
        controller->Play(playable);
}

// Gives true whether or not a grapple came about. A target that is missing, is the owner itself or
// has a door reference is left alone.
bool SetTargetAsGrappleTargetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = conditionpeds::Ped(context);
    CPed* target = conditionpeds::TargetAsPed(owner);
    if (owner == nullptr || target == nullptr || target == owner || target->m_pDoorRef.Get() != nullptr) return true;
    // The link is made in both directions before either node starts, so that what the nodes run
    // can already find the partner.
    owner->SetGrappleTarget(target);
    target->SetGrappleTarget(owner);
    // Both partners get the same value, and a stored 0 clears the flag on them.
    owner->m_PedFlags.Set(kPedFlagGrapplePair, m_nGrappleFlag != 0);
    target->m_PedFlags.Set(kPedFlagGrapplePair, m_nGrappleFlag != 0);
    Start(Resolved(m_GiverNode), context, owner->GetActionController(), m_bGiverTracksOnly != 0);
    // The receiver's node is matched against the target's own context and played by its own
    // controller. The giver's has already been started by then.
    Start(Resolved(m_ReceiverNode), target->GetContext(), target->GetActionController(), m_bReceiverTracksOnly != 0);
    // A node just started may have let go of the pair; the grapple stands.
    owner->SetGrappleTarget(target);
    target->SetGrappleTarget(owner);
    return true;
}

// ---- Attack rights, tandem helper, ranged weapon ----

bool TargetAttackRightsAcquireTrack::Begin(ActionContext* context) {
    // The rights are kept by the ped under attack, so the call goes to the target's combat data
    // and names the owner as the one who asks. The release track below mirrors this.
    m_pContext = context;
    if (CPed* target = TargetPed()) target->m_PedCombat.AcquireAttackRights(Owner());
    return false;
}

bool TargetAttackRightsReleaseTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* target = TargetPed()) target->m_PedCombat.ReleaseAttackRights(Owner());
    return false;
}

bool TandemHelperClearTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* owner = Owner()) {
        // The release comes first, while the link to the helper still stands. CombatLocoTrack
        // keeps a ped with a helper standing and facing it, so clearing the link lets the ped move
        // again.
        owner->m_PedCombat.PedReleaseHelper();
        owner->m_PedCombat.m_pHelper = nullptr;
    }
    return false;
}

bool EquipRangedWeaponTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* owner = Owner()) owner->m_PedCombat.EquipRangedWeapon();
    return false;
}

// ---- The leader's target ----

void AttackMyLeadersTargetTrack::Reset() {
    // By default the attack uses rule 2 and goes to the end of the queue.
    m_nUnused = 1;
    m_bLockedRule = 1;
    m_bAppend = 1;
}

// The attack is queued as an objective and does not replace the owner's target here, unlike in
// SetMyTargetToMyLeadersTargetTrack. Nothing is queued when the leader's target is the owner
// itself.
bool AttackMyLeadersTargetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    CPed* leader = owner != nullptr ? owner->m_PedAlly.m_pAllyLeader.Get() : nullptr;
    CPed* target = conditionpeds::TargetAsPed(leader);
    if (target == nullptr || target == owner) return true;
    // The nothrow form gives null when memory runs out, and the track then goes on without an
    // objective. Once queued, the objective is not freed here.
    auto* objective = new (std::nothrow) AttackPedObjective(owner, target, m_bLockedRule != 0 ? 2 : 3);
    if (objective == nullptr) return true;
    if (m_bAppend != 0)
        owner->m_ObjectiveQueue.AddObjective(objective);
    else
        owner->m_ObjectiveQueue.JumpQueue(objective);
    return true;
}

bool SetMyTargetToMyLeadersTargetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* owner = Owner();
    CPed* leader = owner != nullptr ? owner->m_PedAlly.m_pAllyLeader.Get() : nullptr;
    if (leader == nullptr) return true;
    CEntity* target = leader->GetTarget();
    owner->m_PedTarget.SetTarget(target);
    // The leader's target can be something other than a ped, so it is converted for the memory.
    // Setting the evaluated ped as well keeps a later SetTargetTrack, which copies that ped into
    // the target, from bringing back an older choice.
    owner->m_PedMemory.SetEvaluatedPed(GetEntityAsPed(target));
    return true;
}

// ---- Choosing the target ----

bool SetTargetTrack::Update(float) {
    CPed* owner = Owner();
    CPed* evaluated = owner != nullptr ? owner->m_PedMemory.GetEvaluatedPed() : nullptr;
    // Without an evaluated ped the target stands.
    if (evaluated == nullptr) return false;
    // The target is written to the memory and, where there is one, to the targeting system, so
    // that both name the same ped.
    owner->m_PedMemory.SetTargetPed(evaluated);
    if (TargetingSystem* targeting = owner->GetTargetingSystem()) targeting->SetTarget(evaluated);
    return false;
}

bool TargetPlayerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Sets the target without waiting for the first update. The result is dropped, so Begin gives
    // true even when there is no player to target.
    Update(0.0f);
    return true;
}

bool TargetPlayerTrack::Update(float) {
    CPed* owner = Owner();
    CPed* player = FindPlayerPed();
    if (owner == nullptr || player == nullptr || player->m_bIsDead || player == owner) return false;
    owner->m_PedTarget.SetTarget(player);
    return true;
}

// Goes through the whole vehicle pool on each update, with no limit on distance. Vehicles of other
// types are passed over.
bool TargetNearestCarTrack::Update(float) {
    CPed* owner = Owner();
    auto* pool = CPools::ms_pVehiclePool;
    if (owner == nullptr || pool == nullptr) return false;
    const CVector& at = owner->GetPosition();
    CVehicle* nearest = nullptr;
    // The largest float lets the first car found win the first comparison.
    float best = FLT_MAX;
    for (int i = 0; i < pool->GetSize(); ++i) {
        CVehicle* vehicle = pool->GetSlot(i);
        if (vehicle == nullptr || vehicle->m_vehicleType != VEHICLE_TYPE_CAR) continue;
        const float dx = vehicle->GetPosition().x - at.x;
        const float dy = vehicle->GetPosition().y - at.y;
        // Squared and flat: height is ignored, and no root is needed to compare. A car 3 across
        // and 4 along gives 25.
        const float distance = dx * dx + dy * dy;
        // Strictly nearer: on a tie the lower slot stays.
        if (distance < best) {
            nearest = vehicle;
            best = distance;
        }
    }
    if (nearest == nullptr) return false;
    owner->m_PedTarget.SetTarget(nearest);
    return true;
}

// ---- Semaphore ----

void SetTargetSemaphoreTrack::MarkTarget() {
    // Called from Begin and from each update, so a target that changes while the track runs is
    // marked too, and an unchanged one is given the full m_fSeconds again.
    if (CPed* target = TargetPed()) target->m_PedCombat.SetTargetSemaphore(Owner(), m_fSeconds);
}

bool SetTargetSemaphoreTrack::Begin(ActionContext* context) {
    m_pContext = context;
    MarkTarget();
    return true;
}

bool SetTargetSemaphoreTrack::Update(float) {
    MarkTarget();
    return true;
}

// ---- ManageTargetsTrack ----

void ManageTargetsTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bTargetPlayer = 0;
}

bool ManageTargetsTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_pTarget = nullptr;
    // The list of attackers is emptied once, at the start, and not on later updates.
    if (CPed* owner = Owner()) owner->m_PedMemory.ClearAttackers();
    return true;
}

bool ManageTargetsTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    CPed* player = FindPlayerPed();
    // Comes before ValidateTarget, so that the target checked and stored below is the one just
    // set.
    if (m_bTargetPlayer != 0 && player != nullptr && player != owner) owner->m_PedTarget.SetTarget(player);
    CPed* target = owner->m_PedMemory.ValidateTarget();
    m_pTarget = target;
    if (target == nullptr) return false;
    // The target is known not to be null here, so this cannot match when there is no player. The
    // notice goes out only at the interval, the preload on each update.
    if (target == player) {
        if (owner->CheckInterval(8)) owner->m_PedSocial.NotifyOnCritical();
        owner->m_PedSocial.LowHealthHumiliationPreload();
    }
    // An authority goes after a target only while it has punishment points. The seen flag is
    // raised only with points left and the target in sight, and it is not lowered here. At zero or
    // below, the attack objective is removed and the track gives false.
    if (owner->IsAuthority()) {
        const int points = target->m_nPunishmentPoints;
        if (points > 0 && owner->m_PedSense.CanSee(target)) target->m_PedFlags.Set(kPedFlagSeenByAuthority, true);
        if (points <= 0) {
            owner->m_PedTarget.RemoveAttackObjective(target);
            return false;
        }
        // Only the low range sets the rule to 0. If the first threshold were 100, 60 points would
        // reset it and 150 would leave it as it is.
        if (points <= CPed::ms_PunishmentTuning.alertThresholds[0]) owner->m_PedTarget.m_eTargetRule = 0;
    }
    return true;
}

// ---- Stationary and fight tokens ----

void SetStationaryTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bStationary = 0;
}

// Writes the flag that CombatLocoTrack reads to hold a ped in place. It belongs to the action tree
// and not to this track, so another node with the opposite value can change it back.
bool SetStationaryTrack::Update(float) {
    CPed* owner = Owner();
    if (owner != nullptr && owner->m_pPedActionTree != nullptr)
        owner->m_pPedActionTree->m_bStationary = m_bStationary != 0;
    return false;
}

void DisableFightTokensTrack::Reset() {
    m_bKeepNodeAlive = 1;
    // A negative time, like zero, reaches DisableAllTokens as 0 ms.
    m_fSeconds = -1.0f;
}

bool DisableFightTokensTrack::Update(float) {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    unsigned int ms = 0;
    // 2.5 seconds become 2500 ms. The cap gives at most 86,400,000, which fits in 32 bits; without
    // it a huge stored value could pass the range of the cast, which is undefined.
    if (m_fSeconds > 0.0f) ms = static_cast<unsigned int>(std::min(m_fSeconds, kLongestTokenSeconds) * 1000.0f);
    owner->m_PedCombat.DisableAllTokens(ms);
    return false;
}

bool EnableFightTokensTrack::Update(float) {
    if (CPed* owner = Owner()) owner->m_PedCombat.EnableAllTokens();
    return false;
}

// The token is given back to the target for the owner, whereas the two tracks above act on the
// owner's own combat data.
bool ReleaseFightTokenTrack::Update(float) {
    if (CPed* target = TargetPed()) target->m_PedCombat.ReleaseToken(Owner());
    return false;
}
