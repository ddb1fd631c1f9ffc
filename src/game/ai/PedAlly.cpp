/*
 * Links peds into chains of allies and drives each ally's behaviour. A ped has at most one leader
 * and one direct follower, and the two sides of a link must agree, so RecruitAlly and DismissAlly
 * change them in pairs. Allies are tethered to the head of the chain, the master, and walks along
 * it stop after kMaxChain steps. Update handles stimuli and grabs, then runs the state machine in
 * UpdateState, and last tests whether the follower may stay. Damage and morale events can make an
 * ally that may be deleted leave through DismissSelf.
 */
#include "game/ai/PedAlly.h"

#include "base/Timer.h"
#include "game/ai/GroundPlane.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/Stimulus.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/world/TempColModels.h"
#include "game/core/HudService.h"
#include "game/peds/Ped.h"

namespace {

using groundplane::HorizontalUnit;

constexpr int kAttitudeAdore = 4;
constexpr int kEmotionTowardsLeader = 7;
constexpr uint8_t kCreatedByPopulation = 1;
constexpr const char* kDamagedNode = "/Global/AI/Ally/AllyAttacker/AllyAttackerDamaged/AllyAttackerDamaged";
constexpr const char* kAITree = "AI/AI.act";

bool Attacking(const CPed* ped) {
    const Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
    return current != nullptr && current->GetKind() == kObjectiveAttackPed;
}

// The master is out of reach for a while: he climbs, or he is the player
// hidden in a stealth prop.
bool MasterAway(const CPed* master) {
    return master->IsActionPlaying("Climbing") || (master->IsPlayer() && master->m_bInStealthProp);
}

// Between two hits or morale events (0: none yet) lies more than the
// shortest and less than the longest gap that makes an ambient ally leave.
bool RepeatedWithin(uint32_t previous, uint32_t now) {
    // Zero stands for no earlier event. A time before the previous one is refused, since the
    // unsigned difference would be huge.
    if (previous == 0 || now < previous) return false;
    const uint32_t gap = now - previous;
    return gap > PedAlly::kRepeatHitMinMs && gap < PedAlly::kRepeatHitMaxMs;
}

}  // namespace

bool PedAlly::IsAlly(const CPed* ped) const {
    if (ped == nullptr) return false;
    if (ped == m_pOwner) return true;
    const CPed* up = m_pAllyLeader.Get();
    for (int i = 0; i < kMaxChain && up != nullptr; ++i) {
        if (up == ped) return true;
        up = up->m_PedAlly.m_pAllyLeader.Get();
    }
    return IsMyAllyFollower(ped);
}

// With A leading B and B leading C, C gets A, while A, having no leader, gets null. A link back to
// the owner ends the walk.
CPed* PedAlly::GetAllyMasterLeader() const {
    CPed* head = m_pAllyLeader.Get();
    for (int i = 0; i < kMaxChain && head != nullptr; ++i) {
        CPed* next = head->m_PedAlly.m_pAllyLeader.Get();
        if (next == nullptr || next == m_pOwner) break;
        head = next;
    }
    return head;
}

bool PedAlly::IsAllyOfPlayer() const {
    const CPed* up = m_pAllyLeader.Get();
    for (int i = 0; i < kMaxChain && up != nullptr && up != m_pOwner; ++i) {
        if (up->IsPlayer()) return true;
        up = up->m_PedAlly.m_pAllyLeader.Get();
    }
    return false;
}

bool PedAlly::IsMyAllyFollower(const CPed* ped) const {
    if (ped == nullptr) return false;
    const CPed* down = m_pAllyFollower.Get();
    for (int i = 0; i < kMaxChain && down != nullptr && down != m_pOwner; ++i) {
        if (down == ped) return true;
        down = down->m_PedAlly.m_pAllyFollower.Get();
    }
    return false;
}

// Also the test for staying: Update repeats it for the present follower, so an ambient one whose
// attitude drops is dismissed, while a forced one stays.
bool PedAlly::CanRecruitAlly(const CPed* ped, bool forced) const {
    if (ped == nullptr) return false;
    if (forced) return true;
    return ped->m_nCreatedBy == kCreatedByPopulation && !ped->IsAuthority() &&
           ped->GetAttitudeTo(m_pOwner) == kAttitudeAdore;
}

bool PedAlly::RecruitAlly(CPed* ped, bool forced) {
    if (m_pOwner == nullptr || !CanRecruitAlly(ped, forced)) return false;
    // True for a follower anywhere below, with nothing changed: the ped keeps the leader it has.
    if (IsMyAllyFollower(ped)) return true;
    // The owner itself or a ped up its own chain would close a loop.
    if (ped == m_pOwner || IsAlly(ped)) return false;
    // A ped following someone else leaves that chain first, so that no
    // leader keeps a follower that follows another.
    if (CPed* other = ped->m_PedAlly.m_pAllyLeader.Get()) other->m_PedAlly.DismissAlly(ped);

    if (CPed* current = m_pAllyFollower.Get()) DismissAlly(current);
    m_pAllyFollower = ped;
    PedAlly& theirs = ped->m_PedAlly;
    theirs.Reset();
    // GetAllyMasterLeader and AddAllyHUD below both start from this link, so it has to be set
    // before them. If A leads this owner, the new ally is tethered to A and not to the owner.
    theirs.m_pAllyLeader = m_pOwner;

    CPed* master = theirs.GetAllyMasterLeader();
    ped->m_PedTether.SetTetherToEntity(master, kTetherRadius, CVector());
    ped->m_PedSocial.SetSocialEmotionTowardsPed(m_pOwner, kEmotionTowardsLeader, false, false);
    ped->SetAttitudeTo(m_pOwner->GetPedType(), kAttitudeAdore);
    ped->m_PedFlags.Set(kPedFlagInfiniteSprint, true);

    m_bFollowerForced = forced;
    AddAllyHUD(ped);
    return true;
}

// Takes only the direct follower; one further down gives false. The chain breaks up from the
// bottom: with A, B and C in a row, A dismissing B clears C and then B.
bool PedAlly::DismissAlly(CPed* ped) {
    if (ped == nullptr || ped != m_pAllyFollower.Get()) return false;
    ped->m_PedAlly.DismissAllAllies();
    ped->m_PedAlly.m_pAllyLeader = nullptr;
    Clear(ped);
    m_pAllyFollower = nullptr;
    return true;
}

void PedAlly::DismissAllAllies() {
    if (CPed* follower = m_pAllyFollower.Get()) DismissAlly(follower);
}

// Leaving through a leader also breaks up the chain below the owner, because DismissAlly does so;
// without a leader, the owner's followers stay.
void PedAlly::DismissSelf() {
    if (m_pOwner == nullptr) return;
    // The leader's dismissal clears the owner; clearing it first as well
    // would tell a mission ally's script twice.
    CPed* leader = m_pAllyLeader.Get();
    if (leader == nullptr || !leader->m_PedAlly.DismissAlly(m_pOwner)) Clear(m_pOwner);
    m_pAllyLeader = nullptr;
}

// Resets the ally's HUD, state and tether but not the links, which the callers cut.
void PedAlly::Clear(CPed* ped) {
    if (ped == nullptr) return;
    ClearAllyHUD(ped);
    ped->m_PedAlly.OnAllyMissionCritical();
    ped->m_PedAlly.m_nAllyState = kFollowing;
    ped->m_PedFlags.Set(kPedFlagInfiniteSprint, true);
    ped->m_PedFlags.Set(kPedFlagBumpReactionsEnabled, true);
    ped->m_PedFlags.Set(kPedFlagHoldingHands, false);
    ped->m_PedFlags.Set(kPedFlagWalksHandInHand, false);
    if (ped->m_PedTether.IsTethered()) ped->m_PedTether.ClearTether();
}

// Passes the unique id of a ped being cleared to its script callback, provided it is mission
// critical and has one.
void PedAlly::OnAllyMissionCritical() {
    if (m_pOwner == nullptr || !m_pOwner->m_PedFlags.Get(kPedFlagMissionCritical)) return;
    if (!m_pOwner->m_MissionCriticalCallback.IsValid()) return;
    const int id = static_cast<int>(m_pOwner->GetUniqueId());
    m_pOwner->m_MissionCriticalCallback.Call(&id, 1, true);
}

void PedAlly::OnAllyDamage(CPed* attacker) {
    // Only the head of the chain counts; a hit from a leader in between changes nothing.
    if (m_pOwner == nullptr || attacker == nullptr || attacker != GetAllyMasterLeader()) return;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    m_nAllyMorale = kMistreated;
    // Worked out before the time is overwritten. Each hit restarts the gap, so a quick run of
    // hits, each less than kRepeatHitMinMs after the last, doesn't make the ally leave.
    const bool leaves = m_pOwner->CanBeDeleted() && RepeatedWithin(m_nLastLeaderDamageTime, now);
    m_nLastLeaderDamageTime = now;
    if (leaves) {
        m_nAllyMorale = kLeaving;
        DismissSelf();
    }
}

void PedAlly::UpdateAllyMorale(CPed* attacker) {
    if (m_pOwner == nullptr || attacker == nullptr) return;
    // Gathered first: a follower that leaves breaks the chain below it.
    CPed* chain[kMaxChain];
    int n = 0;
    for (CPed* down = m_pAllyFollower.Get(); down != nullptr && down != m_pOwner && n < kMaxChain;
         down = down->m_PedAlly.m_pAllyFollower.Get()) {
        chain[n++] = down;
    }
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (int i = 0; i < n; ++i) {
        CPed* follower = chain[i];
        // Membership is tested again because a leaver takes those below it along: if the first of
        // three leaves, the other two are skipped.
        if (!IsMyAllyFollower(follower) || follower == attacker || !follower->m_PedTarget.IsFriendly(attacker)) {
            continue;
        }
        PedAlly& theirs = follower->m_PedAlly;
        theirs.m_nAllyMorale = kMistreated;
        if (follower->CanBeDeleted() && RepeatedWithin(theirs.m_nLastMoraleTime, now)) {
            theirs.m_nAllyMorale = kLeaving;
            theirs.DismissSelf();
        }
        follower->SetTaskNode(kDamagedNode, kAITree);
        theirs.m_nLastMoraleTime = now;
    }
}

bool PedAlly::GetAllyFormationPos(CVector& out) const {
    // The wings lie one unit plus the ped sphere radius to the side: a radius of 0.4 gives 1.4.
    const float wing = 1.0f + CTempColModels::ms_PedSphereRadius;
    const CVector left(wing, 0.0f, 0.0f), right(-wing, 0.0f, 0.0f), ahead(0.0f, 1.0f, 0.0f);
    CPed* master = GetAllyMasterLeader();
    if (master == nullptr || m_pOwner == nullptr || m_pOwner->m_PedFlags.Get(kPedFlagHoldingHands)) return false;

    // A master that isn't null means m_pAllyLeader is set, so ref can't be null. A direct follower
    // is measured by its own place; a lower one by its leader's, with the sign turned so that it
    // takes the other wing.
    const CPed* ref = m_pAllyLeader.Get() == master ? m_pOwner : m_pAllyLeader.Get();
    float side = DotProduct(HorizontalUnit(master->GetRightVector()),
                            HorizontalUnit(master->GetPosition() - ref->GetPosition()));
    CVector offset;
    if (ref != m_pOwner) {
        side = -side;
        if (m_pOwner->m_PedTether.IsTethered() && !m_pOwner->m_PedTether.IsInsideTether(0.0f)) offset = ahead;
    }
    offset += side < 0.0f ? left : right;
    const CVector place = master->TransformIntoWorldSpace(offset);
    using NPathFinding::CWalkableMeshQueryService;
    const CVector& at = m_pOwner->GetPosition();
    NPathFinding::CMeshNode node;
    // The line test needs the node, so it runs only when one is found. A blocked or unknown way
    // gives the master's own position, and the method still returns true.
    const bool clear = CWalkableMeshQueryService::GetMeshNodeFromPoint(at, node) &&
                       CWalkableMeshQueryService::ClearLineFromNodeToVector(node, place, 0, nullptr, 0, false, nullptr);
    out = clear ? place : master->GetPosition();
    return true;
}

void PedAlly::AddAllyHUD(CPed* follower) {
    if (follower == nullptr) return;
    const CPed* master = follower->m_PedAlly.GetAllyMasterLeader();
    if (master == nullptr || !master->IsPlayer()) return;
    // An old entry goes first, or its blip number would be overwritten and could no longer be
    // cleared.
    ClearAllyHUD(follower);
    follower->m_PedAlly.m_nBlip = HudService().AddAllyHud(follower);
}

void PedAlly::ClearAllyHUD(CPed* ped) {
    if (ped == nullptr) return;
    if (ped->m_PedAlly.m_nBlip >= 0) HudService().ClearAllyHud(ped, ped->m_PedAlly.m_nBlip);
    ped->m_PedAlly.m_nBlip = -1;
    ped->m_PedAlly.m_nHealthBarSlot = -1;
}

void PedAlly::Init() {
    // Has to come before m_nBlip is wiped, since it clears the HUD entry by that number.
    ClearAllyHUD(m_pOwner);
    Reset();
    m_pAllyLeader = nullptr;
    m_pAllyFollower = nullptr;
    m_nHealthBarSlot = -1;
    m_nBlip = -1;
}

void PedAlly::Reset() {
    m_bFollowerForced = false;
    m_nWaitDeadline = 0;
    m_bFlag1 = true;
    m_bJumpFollowing = true;
    m_nAllyState = kFollowing;
    m_nAllyMorale = kContent;
    m_nLastLeaderDamageTime = 0;
    m_nLastMoraleTime = 0;
}

void PedAlly::Cleanup() {
    DismissAllAllies();
    ClearAllyHUD(m_pOwner);
}

void PedAlly::Update() {
    CPed* me = m_pOwner;
    if (me == nullptr) return;
    if (!me->IsPlayer() && me->IsActionPlaying("InLiquid")) return;
    if (const CStimulus* stimulus = me->m_pCurrentStimulus) {
        if (stimulus->m_nKind == 0 || stimulus->m_nKind == 3) return;
        if (stimulus->m_nKind == 62) {
            if (m_nAllyState == kWaiting) m_nAllyMorale = kContent;
            m_nAllyState = kFollowing;
        }
    }
    CPed* master = GetAllyMasterLeader();
    if (master != nullptr && master->GetGrappleTarget() == me) {
        if (me->CanBeDeleted() && (me->IsActionPlaying("StuffGrap") || me->IsActionPlaying("Toilet_Grab"))) {
            DismissSelf();
            return;
        }
        OnAllyDamage(master);
        // Hit twice by the grab: the ally has left the chain.
        master = GetAllyMasterLeader();
    }
    // Can be set from any state; for an ally with a master, UpdateState ends it when the attack
    // objective is no longer current.
    if (m_nAllyMorale != kLeaving && Attacking(me)) m_nAllyState = kFighting;
    if (me->m_PedFlags.Get(kPedFlagHoldingHands)) me->m_PedFlags.Set(kPedFlagBumpReactionsEnabled, false);
    UpdateState(master);
    CPed* follower = m_pAllyFollower.Get();
    if (follower != nullptr && !CanRecruitAlly(follower, m_bFollowerForced)) DismissAlly(follower);
}

void PedAlly::UpdateState(CPed* master) {
    CPed* me = m_pOwner;
    PedTether& tether = me->m_PedTether;
    // Handled before the master test, so an idle ped holds its ground without one. The type test
    // keeps an anchor already set; setting it on every update would let it drift with the ped.
    if (m_nAllyState == kIdle) {
        if (tether.m_Tether.m_nType != Tether::kCoords) tether.SetTetherToCoords(me->GetPosition(), kTetherRadius);
        return;
    }
    if (master == nullptr) return;
    const auto tetherToMaster = [&] {
        if (tether.m_Tether.m_nType != Tether::kEntity || tether.m_Tether.GetTetherEntity() != master) {
            tether.SetTetherToEntity(master, kTetherRadius, CVector());
        }
    };
    switch (m_nAllyState) {
    case kFollowing:
        // With no way to the master the ally stands still untethered and stays in this state, so
        // the next update tests again.
        if (!NPathFinding::CWalkableMeshQueryService::CanReachPointWithRadius(master->GetPosition(), kReachRadius,
                                                                             nullptr)) {
            tether.ClearTether();
            me->m_SteeringBehaviour.StandStill();
            return;
        }
        tetherToMaster();
        if (m_bJumpFollowing && master->m_pHeldAnimProp == nullptr) m_PedFollow.Update(master);
        if (MasterAway(master)) {
            m_nAllyState = kWaiting;
            m_nWaitDeadline = CTimer::m_snTimeInMilliseconds + kWaitMs;
            // The ally is held near where it stood when the master went out of reach, not near the
            // master.
            tether.SetTetherToCoords(me->GetPosition(), kWaitTetherRadius);
        }
        break;
    case kWaiting:
        if (!MasterAway(master)) {
            // The tether still points at the waiting place here; the following case moves it to
            // the master on a later update.
            m_nAllyMorale = kContent;
            m_nAllyState = kFollowing;
        } else if (me->CanBeDeleted() && CTimer::m_snTimeInMilliseconds > m_nWaitDeadline) {
            // An ally that can't be deleted doesn't get here and waits without a time limit.
            DismissSelf();
        }
        break;
    case kFighting:
        if (Attacking(me)) {
            if (tether.IsTethered()) tether.ClearTether();
        } else {
            m_nAllyState = kFollowing;
            tetherToMaster();
        }
        break;
    default: break;
    }
}
