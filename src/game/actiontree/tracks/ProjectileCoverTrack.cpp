/*
 * Runs a ped's cover fight as a state machine whose inputs are worked out afresh on each update.
 * UpdateStatus first finds the owner, target, profile, cover spot and fire spot; CheckForBreak may
 * then end the track; after that UpdateState acts on the current state and moves on through
 * SetState. The helpers use m_pOwner and m_pProfile as UpdateStatus left them, so it has to
 * succeed first. The cover flag and head override on the owner, and the attacker count on its
 * target, last beyond one update, and End takes them back.
 */
#include "game/actiontree/tracks/ProjectileCoverTrack.h"

#include <cmath>

#include "base/General.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/CoverManager.h"
#include "game/ai/PedCombatLinks.h"
#include "game/areas/PointList.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"

namespace {

// Just these two fields come from stored data; the rest of the track is worked out while it runs.
const StoredField kProjectileCoverFields[] = {
    AT_STORED_FIELD(ProjectileCoverTrack, m_Request, 24, S32),
    AT_STORED_FIELD(ProjectileCoverTrack, m_bInPlace, 28, S32),
};

using CoverIntent = ActionIntention;
using CoverActivation = ActionIntention::ActionRequestState::ActivationState;

// Steering flags for walking to either spot.
constexpr uint32_t kCoverSteerFlags = 0x11C;
// A ped has arrived within 0.5 of a spot but leaves cover only beyond 1.0. The gap keeps it from
// flickering between walking and waiting: stopped at 0.4 and nudged to 0.8 it stays, at 1.1 it
// walks back.
constexpr float kCoverArrive = 0.5f;
constexpr float kCoverDrift = 1.0f;
constexpr float kCoverStrafeNear = 1.5f;
constexpr float kCoverHeadHeight = 1.5f;
constexpr float kCoverReselectMin = 5.0f, kCoverReselectMax = 10.0f;
constexpr float kCoverAimMin = 0.5f, kCoverAimMax = 1.5f;

// Height is left out, so a spot stored somewhat above or below the ped's own position still counts
// as reached.
float CoverFlatDistance(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

AT_TRACK_LAYOUT(ProjectileCoverTrack, kProjectileCoverFields);
ActionTreeName ProjectileCoverTrack::m_MembersClassName("ProjectileCoverTrack");

void ProjectileCoverTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_Request = ActionIntention::LIGHT_PUNCH;
    m_bInPlace = 0;
}

CoverObjective* ProjectileCoverTrack::DefaultCoverObjective() {
    // Never queued, so no reference ever reaches it.
    static CoverObjective s_Default(nullptr, nullptr, 0, nullptr);
    return &s_Default;
}

// Writes both settings on each call, so a caller that wants to change one must still pass the
// right value for the other.
void ProjectileCoverTrack::SetStrafeAndCrouch(bool strafe, bool crouch) {
    if (m_pOwner == nullptr) return;
    m_pOwner->m_bStrafeLocomotion = strafe;
    m_pOwner->m_PedFlags.Set(kPedFlagCrouching, crouch);
}

// True when both stay times are zero or less. UpdateStatus then keeps m_bLeaveNow set, so the ped
// leaves cover as soon as it has a target.
bool ProjectileCoverTrack::NoWait() const {
    return m_pProfile->m_fMinStayTime <= 0.0f && m_pProfile->m_fMaxStayTime <= 0.0f;
}

void ProjectileCoverTrack::PostFire(CoverActivation activation) {
    if (ActionIntention* intention = m_pOwner->GetActionIntention())
        intention->SetActionRequest(m_Request, activation, 0.0f);
}

// Posts the release only when the request was made just now or is held, so an idle weapon request
// is left untouched.
void ProjectileCoverTrack::ReleaseHeldWeaponRequest() {
    ActionIntention* intention = m_pOwner->GetActionIntention();
    if (intention == nullptr) return;
    const auto* state = intention->GetActionRequestState(CoverIntent::WEAPON);
    if (state != nullptr && (state->m_Flags & (CoverIntent::kRequestedNow | CoverIntent::kHeld)) != 0)
        intention->SetActionRequest(CoverIntent::WEAPON, CoverIntent::ActionRequestState::RELEASE, 0.0f);
}

// Takes this track's share off the ped it counted last. The test against 0 keeps the byte from
// wrapping round to 255.
void ProjectileCoverTrack::ReleaseCountedPed() {
    if (CPed* counted = m_pCountedPed.Get()) {
        uint8_t& n = counted->m_PedCover.m_nCoverAttackers;
        if (n > 0) --n;
    }
    m_pCountedPed = nullptr;
}

// Called on each update, so an unchanged target has to return early or it would be counted again
// every time. On a change the old ped is released before the new one is counted. A target that is
// not a ped leaves nothing counted.
void ProjectileCoverTrack::CountTarget(CEntity* target) {
    if (target == m_pCountedPed.Get()) return;
    ReleaseCountedPed();
    if (CPed* ped = GetEntityAsPed(target)) {
        uint8_t& n = ped->m_PedCover.m_nCoverAttackers;
        if (n < 0xFF) ++n;
        m_pCountedPed = ped;
    }
}

// The run-time fields are cleared before UpdateStatus because it reads the old cover point and
// counted ped. The owner's settings come after it, since it is what finds the owner. Without an
// owner or a usable cover source this returns false.
bool ProjectileCoverTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_pCoverPoint = nullptr;
    m_pCountedPed = nullptr;
    m_ReselectTimer.Clear();
    if (!UpdateStatus()) return false;
    SetStrafeAndCrouch(false, false);
    m_pOwner->m_PedCover.m_bInProjectileCover = true;
    SetState(kGoingToCover);
    return true;
}

bool ProjectileCoverTrack::Update(float) {
    if (!UpdateStatus()) return false;
    if (CheckForBreak()) return false;
    if (m_pTarget != nullptr) {
        // The direction to the target is flattened and brought to length 1. A target straight
        // above or below gives length 0 and is skipped, which avoids dividing by zero and leaves
        // the old vectors in place.
        CVector to = m_pTarget->GetPosition() - m_pOwner->GetPosition();
        to.z = 0.0f;
        const float length = to.Magnitude();
        ActionIntention* intention = m_pOwner->GetActionIntention();
        if (length > 0.0f && intention != nullptr) {
            to = to / length;
            intention->m_IntentionVectors[0] = to;
            intention->m_IntentionVectors[1] = to;
        }
    }
    UpdateState();
    return true;
}

// The owner is looked up again, as it may be gone since the last update. The attacker count
// belongs to the target, so it is released even when there is no owner left.
bool ProjectileCoverTrack::End() {
    m_pOwner = conditionpeds::Ped(m_pContext);
    if (m_pOwner != nullptr) {
        SetStrafeAndCrouch(false, false);
        m_pOwner->m_PedSense.ClearHeadPositionOverride();
        m_pOwner->m_PedCover.m_bInProjectileCover = false;
    }
    ReleaseCountedPed();
    return true;
}

// Returning false ends the track from Update and refuses it in Begin. The target is counted before
// the cover source is settled.
bool ProjectileCoverTrack::UpdateStatus() {
    m_pOwner = conditionpeds::Ped(m_pContext);
    if (m_pOwner == nullptr) return false;
    m_pTarget = m_pOwner->m_PedTarget.UpdateTargetSelection();
    CountTarget(m_pTarget);

    // In place, both spots follow the ped's own position, so its distance to them is 0: it arrives
    // at once and never drifts out of cover.
    if (m_bInPlace != 0) {
        m_pObjective = DefaultCoverObjective();
        m_pProfile = &m_pObjective->m_CoverProfile;
        m_nCoverKind = kCrouchCover;
        m_vecCoverSpot = m_vecFireSpot = m_pOwner->GetPosition();
    } else {
        m_pObjective = ObjectiveCast<CoverObjective>(m_pOwner->m_ObjectiveQueue.GetCurrentObjective());
        if (m_pObjective == nullptr) return false;
        m_pProfile = &m_pObjective->m_CoverProfile;
        if (PointList* points = m_pObjective->GetPointList()) {
            // The order of the points matters: the first is the cover spot, the second the fire
            // spot. A single point serves as both, and an empty list drops the objective from the
            // queue and ends the track.
            const WorldPoint* first = points->Begin();
            if (first == nullptr) {
                m_pObjective = nullptr;
                m_pOwner->m_ObjectiveQueue.RemoveCurrentObjective();
                return false;
            }
            m_vecCoverSpot = first->m_vecPosition;
            if (const WorldPoint* second = points->Next()) {
                m_vecFireSpot = second->m_vecPosition;
                m_nCoverKind = kSeparateFireSpot;
            } else {
                m_vecFireSpot = m_vecCoverSpot;
                m_nCoverKind = kCrouchCover;
            }
        } else if (!UpdateCoverSelection()) {
            return false;
        }
    }

    // The override sits 1.5 above the fire spot, not above where the ped is now. It is set again
    // on each update because the spot can change.
    m_pOwner->m_PedSense.SetHeadPositionOverride(m_vecFireSpot + CVector(0.0f, 0.0f, kCoverHeadHeight));
    // Measured from the target to the cover spot, while CheckForBreak measures to the ped itself.
    // With a break distance of 8, a target 6 from the spot hurries a ped that is still 10 away
    // from that target, without breaking off the fight.
    m_bLeaveNow = NoWait() || (m_pTarget != nullptr && (m_pTarget->GetPosition() - m_vecCoverSpot).Magnitude() <
                                                           m_pProfile->m_fBreakDistance);
    const int model = CombatLinks().WeaponInHand(*m_pOwner);
    if (model >= 0) {
        CombatWeaponInfo info;
        m_bDistanceWeapon = CombatLinks().WeaponInfo(model, info) && info.distance;
    }
    m_pOwner->SetReserveSpot(m_vecFireSpot);
    return true;
}

// Keeps the chosen point while it stays valid, and looks for another once the 5 to 10 second timer
// fires. If that search finds nothing, the old valid point is kept; with no point at all the track
// ends. The point's own profile replaces the objective's.
bool ProjectileCoverTrack::UpdateCoverSelection() {
    if (m_pCoverPoint != nullptr && !gCoverManager.IsValidCoverPoint(m_pCoverPoint, m_pOwner)) m_pCoverPoint = nullptr;
    if (m_pCoverPoint == nullptr || m_ReselectTimer.HasFired()) {
        if (CoverPoint* found = gCoverManager.FindCoverPoint(m_pOwner)) {
            m_pCoverPoint = found;
            m_ReselectTimer.SetRandomSeconds(kCoverReselectMin, kCoverReselectMax);
        }
    }
    if (m_pCoverPoint == nullptr) return false;
    m_pProfile = &m_pCoverPoint->m_Profile;
    m_pCoverPoint->Occupy(m_pOwner);
    if (m_pCoverPoint->m_nPointCount == 1) {
        m_nCoverKind = kCrouchCover;
        m_vecCoverSpot = m_vecFireSpot = m_pCoverPoint->m_vecPosition;
    } else if (m_pCoverPoint->m_nPointCount == 2) {
        m_nCoverKind = kSeparateFireSpot;
        m_vecCoverSpot = m_pCoverPoint->m_vecPosition;
        m_vecFireSpot = m_pCoverPoint->m_vecSecondPosition;
    } else {
        return false;
    }
    return true;
}

// True means the track should end. Without a target it never breaks, and a profile with m_bHold
// stays in cover however close the target is, though a ranged weapon is still asked for first.
bool ProjectileCoverTrack::CheckForBreak() {
    if (m_pTarget == nullptr) return false;
    PedCombat& combat = m_pOwner->m_PedCombat;
    if (!combat.HasRangedWeaponEquipped()) combat.EquipRangedWeapon();
    if (m_pProfile->m_bHold) return false;
    const float distance = (m_pTarget->GetPosition() - m_pOwner->GetPosition()).Magnitude();
    if (combat.HasRangedWeaponEquipped() && distance >= m_pProfile->m_fBreakDistance) return false;

    SetStrafeAndCrouch(false, false);
    ReleaseHeldWeaponRequest();
    if (CPed* target = GetEntityAsPed(m_pTarget)) {
        // The rule is read and the new objective built while the cover objective is still queued;
        // m_pObjective is cleared before the removal so it is not left pointing at a removed
        // objective. The attack then goes in at the front.
        const TargetRuleEnum rule = m_pObjective->m_eTargetRule;
        ObjectiveQueue& queue = m_pOwner->m_ObjectiveQueue;
        auto* attack = new AttackPedObjective(m_pOwner, target, rule);
        m_pObjective = nullptr;
        queue.RemoveCurrentObjective();
        queue.JumpQueue(attack);
    }
    return true;
}

// May call itself to pass through states that need no time. With a target, m_bLeaveNow and crouch
// cover, kInCover goes through kGoingToFireSpot to kAtFireSpot in one call. It can't loop: going
// forward needs a target and going back needs none. The inner call sets the timer last, so nothing
// may touch it after that call.
void ProjectileCoverTrack::SetState(STATE state) {
    m_eState = state;
    m_StateTimer.Clear();
    switch (state) {
        case kInCover:
            if (m_pTarget != nullptr && (m_bLeaveNow || NoWait()))
                SetState(kGoingToFireSpot);
            else
                m_StateTimer.SetRandomSeconds(m_pProfile->m_fMinStayTime, m_pProfile->m_fMaxStayTime);
            break;
        case kGoingToFireSpot:
            if (m_pTarget == nullptr)
                SetState(kInCover);
            else if (m_nCoverKind != kSeparateFireSpot)
                SetState(kAtFireSpot);
            break;
        case kAtFireSpot:
            m_StateTimer.SetSeconds(m_pProfile->m_fState3Time);
            break;
        case kAiming:
            m_StateTimer.SetRandomSeconds(kCoverAimMin, kCoverAimMax);
            // A distance weapon is charged through the whole aim, here and again from UpdateState,
            // and let go in kFiring. Other weapons get a single one-shot request in kFiring.
            if (m_bDistanceWeapon) PostFire(CoverIntent::ActionRequestState::CHARGE);
            break;
        case kFiring:
            m_StateTimer.SetSeconds(m_pProfile->m_fState5Time);
            PostFire(m_bDistanceWeapon ? CoverIntent::ActionRequestState::RELEASE
                                       : CoverIntent::ActionRequestState::ONE_SHOT);
            break;
        case kGoingToCover:
        default:
            break;
    }
}

// Runs one state per update. Each branch either changes state or sets strafing and crouching for
// the current one, and m_bSteering stays false unless a walking state has started steering.
void ProjectileCoverTrack::UpdateState() {
    m_bSteering = false;
    const CVector& at = m_pOwner->GetPosition();
    switch (m_eState) {
        case kGoingToCover: {
            const float d = CoverFlatDistance(at, m_vecCoverSpot);
            if (d <= kCoverArrive) {
                m_pOwner->m_bStrafeLocomotion = false;
                SetState(kInCover);
                break;
            }
            // Far from cover the ped walks normally; it turns to strafing for the last 1.5.
            SetStrafeAndCrouch(d < kCoverStrafeNear, false);
            m_bSteering =
                m_pOwner->m_SteeringBehaviour.MakeForTarget(m_vecCoverSpot, kCoverSteerFlags, 0.7f, 0.5f, nullptr, 0);
            ReleaseHeldWeaponRequest();
            break;
        }
        case kInCover:
            // The order counts: a ped pushed off its spot walks back before anything else, and
            // m_bLeaveNow skips both the wait and the line of fire check.
            if (CoverFlatDistance(at, m_vecCoverSpot) > kCoverDrift) {
                SetState(kGoingToCover);
            } else if (m_pTarget != nullptr && m_bLeaveNow) {
                SetState(kGoingToFireSpot);
            } else if (m_pTarget != nullptr && m_StateTimer.HasFired()) {
                // A blocked line of fire draws a new wait.
                SetState(m_pOwner->m_PedCombat.CheckLineOfFire(m_vecFireSpot, m_pTarget, 0) ? kGoingToFireSpot
                                                                                            : kInCover);
            } else {
                SetStrafeAndCrouch(true, m_nCoverKind == kCrouchCover);
            }
            break;
        case kGoingToFireSpot:
            if (CoverFlatDistance(at, m_vecFireSpot) <= kCoverArrive) {
                SetState(kAtFireSpot);
                break;
            }
            SetStrafeAndCrouch(true, false);
            m_bSteering =
                m_pOwner->m_SteeringBehaviour.MakeForTarget(m_vecFireSpot, kCoverSteerFlags, 1.0f, 0.25f, nullptr, 0);
            break;
        case kAtFireSpot:
            if (m_StateTimer.HasFired())
                SetState(kAiming);
            else
                SetStrafeAndCrouch(true, false);
            break;
        case kAiming:
            if (m_StateTimer.HasFired()) {
                SetState(kFiring);
            } else {
                SetStrafeAndCrouch(true, false);
                if (m_bDistanceWeapon) PostFire(CoverIntent::ActionRequestState::CHARGE);
            }
            break;
        case kFiring:
            // m_bLeaveNow cuts the firing time short, so with a no-wait profile the ped fires on
            // one update and heads back on the next. Crouch cover also goes through kGoingToCover,
            // where the ped is normally close enough to be in cover at once.
            if (m_StateTimer.HasFired() || m_bLeaveNow)
                SetState(kGoingToCover);
            else
                SetStrafeAndCrouch(true, false);
            break;
    }
}
