/*
 * Moves peds on behalf of action tree nodes: a rat that wanders, feeds and flees the player, a ped
 * that carries out a jump or ladder objective, peds that head for a remembered surface or a
 * pickup, and a dash at a target. Begin keeps the context and sets up state; Update then looks the
 * ped up afresh, chooses a goal, hands it to the ped's steering behaviour and answers false when
 * the track is finished. Jump and pickup goals come from the current objective, surface and snow
 * goals from the ped's memory. The rat works on cached positions, which UpdateStatus must refresh
 * before a state is set or run.
 */
#include "game/actiontree/tracks/SpecialLocoTracks.h"

#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PedFollow.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/StimulusBuffer.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/Collision.h"
#include "game/peds/Ped.h"
#include "game/progress/Pickup.h"
#include "game/progress/Pickups.h"
#include "game/world/World.h"

namespace {

const StoredField kRatFields[] = {
    AT_STORED_FIELD(RatLocoTrack, m_fSpeed, 24, F32),
    AT_STORED_FIELD(RatLocoTrack, m_fUnused, 28, F32),
    AT_STORED_FIELD(RatLocoTrack, m_fFleeDistance, 32, F32),
    AT_STORED_FIELD(RatLocoTrack, m_fSafeDistance, 36, F32),
};
const StoredField kSnowFields[] = {AT_STORED_FIELD(SeekToSnowTrack, m_Request, 24, S32)};
const StoredField kDashFields[] = {
    AT_STORED_FIELD(OnBikeDashTrack, m_fSpeed, 24, F32),
    AT_STORED_FIELD(OnBikeDashTrack, m_fUnused, 28, F32),
    AT_STORED_FIELD(OnBikeDashTrack, m_fDashStart, 32, F32),
    AT_STORED_FIELD(OnBikeDashTrack, m_fDashEnd, 36, F32),
};

constexpr float kLocoPi = 3.14159265358979f;
constexpr int kJumpObjectiveKind = 26;
constexpr int kLadderApproachKind = 27;
constexpr int kLadderObjectiveKind = 28;
constexpr StimulusEnum kFoodStimulus = 29;

// Height is ignored, so a ped directly above or below a point counts as being at it.
float LocoFlatDistance(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

float LocoRandom(float lo, float hi) { return lo + base::RandomReal() * (hi - lo); }

}  // namespace

AT_TRACK_LAYOUT(RatLocoTrack, kRatFields);
AT_TRACK_LAYOUT(SeekToSnowTrack, kSnowFields);
AT_TRACK_LAYOUT(OnBikeDashTrack, kDashFields);
// This track and the two after it take no stored parameters, hence the null field table and the
// count of 0.
const StoredLayout JumpLocoTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, JumpLocoTrack::kStoredSize};
const StoredLayout SeekToSurfaceTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                      SeekToSurfaceTrack::kStoredSize};
const StoredLayout SeekToPickupTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                     SeekToPickupTrack::kStoredSize};
ActionTreeName RatLocoTrack::m_MembersClassName("RatLocoTrack");
ActionTreeName JumpLocoTrack::m_MembersClassName("JumpLocoTrack");
ActionTreeName SeekToSurfaceTrack::m_MembersClassName("SeekToSurfaceTrack");
ActionTreeName SeekToSnowTrack::m_MembersClassName("SeekToSnowTrack");
ActionTreeName SeekToPickupTrack::m_MembersClassName("SeekToPickupTrack");
ActionTreeName OnBikeDashTrack::m_MembersClassName("OnBikeDashTrack");

// ---- the rat ----

void RatLocoTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fSpeed = 0.5f;
    m_fUnused = 1.0f;
    // Flight starts below 2 and ends beyond 5. The gap keeps the rat from switching between
    // fleeing and wandering at a single distance.
    m_fFleeDistance = 2.0f;
    m_fSafeDistance = 5.0f;
}

bool RatLocoTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // A random starting phase keeps rats that begin together from swaying in step.
    m_fWigglePhase = LocoRandom(0.0f, 2.0f * kLocoPi);
    // No real state has this value, so the SetState below is not dismissed as a repeat.
    // UpdateStatus has to run in between, because SetState copies the owner's position into the
    // destination.
    m_nState = -1;
    UpdateStatus();
    SetState(kWander);
    return true;
}

bool RatLocoTrack::UpdateStatus() {
    m_pOwner = conditionpeds::Ped(m_pContext);
    if (m_pOwner != nullptr) m_vecOwnerPos = m_pOwner->GetPosition();
    m_vecPlayerPos = FindPlayerCoors();
    return true;
}

bool RatLocoTrack::Update(float) {
    UpdateStatus();
    if (m_pOwner == nullptr) return true;
    // Checked ahead of the state step and from whatever state the rat is in, so it breaks off
    // feeding and pausing too.
    if ((m_vecOwnerPos - m_vecPlayerPos).Magnitude() < m_fFleeDistance) SetState(kFlee);
    UpdateState();
    // Comes after the state step so that the sway is applied to the move vector as that step left
    // it.
    ApplyWiggle();
    return true;
}

void RatLocoTrack::SetState(int32_t state) {
    // A repeated state changes nothing. Update asks for flight on every update near the player,
    // and without this test the flight goal would be thrown away each time.
    if (m_nState == state) return;
    m_nState = state;
    switch (state) {
    case kWander:
        m_StateTimer.Clear();
        m_bHasDestination = false;
        m_vecDestination = m_vecOwnerPos;
        break;
    case kFlee:
        m_StateTimer.Clear();
        // The rat's own position stands in as a goal. It lies closer to the player than the safe
        // distance, so the first flight step replaces it with a point directly away from him.
        m_bHasDestination = true;
        m_vecDestination = m_vecOwnerPos;
        break;
    case kPause:
        m_StateTimer.SetMilliseconds(3000);
        break;
    // The food run needs no set-up: FindPickup has already stored the destination, which must
    // survive the change of state.
    default:
        break;
    }
}

// Judges the end point alone: it must lie inside the owner's tether and be clear on the walkable
// mesh. Without an owner the answer is no.
bool RatLocoTrack::ValidatePath(const CVector&, const CVector& point) const {
    if (m_pOwner == nullptr || !m_pOwner->m_PedTether.IsInsideTether(point, 0.0f)) return false;
    bool blocked = false;
    return NPathFinding::CWalkableMeshQueryService::IsClearPoint(point, blocked) && !blocked;
}

bool RatLocoTrack::FindPickup() {
    // The cool-down is started after a pause, so a rat that has just stopped at food does not turn
    // straight back to it.
    if (m_FoodCoolDown.IsRunning() || m_pOwner == nullptr) return false;
    bool found = false;
    float best = kFoodSearchRadius;
    CPickups::GetPickupsInRadius(m_vecOwnerPos, kFoodSearchRadius, false);
    // Bounded both by the number found and by the size of the list; slots outside the pickup table
    // are skipped.
    for (int i = 0; i < CPickups::CurrentNumClosePickups && i < CPickups::kMaxClosePickups; ++i) {
        const int slot = CPickups::ClosestPickups[i];
        if (slot < 0 || slot >= CPickups::kNumPickups) continue;
        const CVector at = CPickups::aPickUps[slot].m_vecPos;
        const float d = (at - m_vecOwnerPos).Magnitude();
        // The limit shrinks with each nearer pickup, so the nearest one wins and anything at or
        // beyond the search radius is left out.
        if (d < best) {
            best = d;
            m_vecDestination = at;
            found = true;
        }
    }
    if (const CStimulus* smell = CStimulusBuffer::FindStimulus(m_pOwner, kFoodStimulus, -1)) {
        const float d = (smell->m_vecLocation - m_vecOwnerPos).Magnitude();
        // The stimulus competes with the best pickup distance: with a pickup at 3, one at 2 takes
        // the destination and one at 4 does not.
        if (d < best) {
            m_vecDestination = smell->m_vecLocation;
            found = true;
        }
    }
    if (found) m_bHasDestination = true;
    return found;
}

void RatLocoTrack::SteerForDestination() {
    if (!m_bHasDestination) return;
    // Arriving drops the goal, as does a refusal from the steering below. A wandering rat then
    // picks a new point at its next interval.
    if (LocoFlatDistance(m_vecDestination, m_vecOwnerPos) < 0.5f) {
        m_bHasDestination = false;
        return;
    }
    if (!m_pOwner->m_SteeringBehaviour.MakeForTarget(m_vecDestination, kSteerFlags, m_fSpeed, 0.3f, nullptr, 0))
        m_bHasDestination = false;
}

void RatLocoTrack::UpdateState() {
    if (m_pOwner == nullptr) return;
    // The costlier searches, for food and for a new wander point, are held back to this interval;
    // steering runs on each update.
    const bool interval = m_pOwner->CheckInterval(4);
    switch (m_nState) {
    case kWander:
        // Food comes before a new wander point and interrupts a walk already under way. Steering
        // towards it starts on the next update.
        if (interval && FindPickup()) {
            SetState(kGoForFood);
            return;
        }
        if (interval && !m_bHasDestination) {
            // The new point lies 5 to 10 units off in any direction. If it is refused the rat has
            // no goal until a later interval draws another.
            const float radius = LocoRandom(5.0f, 10.0f);
            m_vecDestination = m_vecOwnerPos + radius * CGeneral::GetHeadingVector(LocoRandom(0.0f, 2.0f * kLocoPi));
            m_bHasDestination = ValidatePath(m_vecOwnerPos, m_vecDestination);
            // No route that runs past the player.
            if (m_bHasDestination &&
                CCollision::DistToLine2D(m_vecOwnerPos, m_vecDestination, m_vecPlayerPos) < m_fFleeDistance)
                m_bHasDestination = false;
        }
        SteerForDestination();
        return;
    case kFlee: {
        if ((m_vecOwnerPos - m_vecPlayerPos).Magnitude() > m_fSafeDistance) {
            SetState(kWander);
            // Runs the wander step within the same update. The state is already changed and
            // wandering does not call back, so this goes one level deep.
            UpdateState();
            return;
        }
        // A goal too near the player is moved to one unit past the safe distance on the line from
        // him through the rat. With the player at (0, 0), the rat at (1, 0) and a safe distance of
        // 5, it becomes (6, 0).
        if (m_bHasDestination && (m_vecDestination - m_vecPlayerPos).Magnitude() < m_fSafeDistance) {
            CVector away = m_vecOwnerPos - m_vecPlayerPos;
            // Keeps the direction level, so the new goal lies at the player's height.
            away.z = 0.0f;
            away.Normalize();
            m_vecDestination = m_vecPlayerPos + (m_fSafeDistance + 1.0f) * away;
            m_bHasDestination = ValidatePath(m_vecOwnerPos, m_vecDestination);
        } else if (!m_bHasDestination) {
            m_vecDestination =
                m_vecPlayerPos + (m_fSafeDistance + 1.0f) * CGeneral::GetHeadingVector(LocoRandom(0.0f, 2.0f * kLocoPi));
            m_bHasDestination = ValidatePath(m_vecOwnerPos, m_vecDestination);
        }
        SteerForDestination();
        [[fallthrough]];
    }
    // Reached by the food run and, through the fall from above, by flight: when steering answers
    // false the rat pauses. Near the player the pause does not last, since Update sets flight
    // again first.
    case kGoForFood:
        if (!m_pOwner->m_SteeringBehaviour.MakeForTarget(m_vecDestination, kSteerFlags, m_fSpeed, 0.3f, nullptr, 0))
            SetState(kPause);
        return;
    case kPause:
        if (m_StateTimer.HasFired()) {
            // After three seconds the rat wanders, with the search for food barred for another
            // ten.
            SetState(kWander);
            m_FoodCoolDown.SetMilliseconds(10000);
        }
        return;
    default:
        return;
    }
}

void RatLocoTrack::ApplyWiggle() {
    ActionIntention* intention = m_pOwner != nullptr ? m_pOwner->GetActionIntention() : nullptr;
    if (intention == nullptr) return;
    m_fWigglePhase += kWiggleRate * CTimer::ms_fTimeStep / 50.0f;
    // Wraps the phase into -pi to pi, so it does not grow without limit and lose precision.
    m_fWigglePhase = std::remainder(m_fWigglePhase, 2.0f * kLocoPi);
    CVector m = intention->m_IntentionVectors[0];
    const float c = kWiggleFactor * std::cos(m_fWigglePhase);
    // Adds a share of the vector turned by 90 degrees, which swings the heading from side to side.
    // With m = (1, 0) and c = 0.2 the sum is (1, 0.2), about 11 degrees off; normalising then
    // brings the length to 1.
    m += CVector(-m.y * c, m.x * c, 0.0f);
    m.Normalize();
    intention->m_IntentionVectors[0] = m;
}

// ---- jumps and ladders ----

bool JumpLocoTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bRaisedNeverOffscreen = false;
    if (CPed* ped = conditionpeds::Ped(context)) {
        // The count is shared on the ped, so each raise needs one matching drop. The flag records
        // that this track made its raise, for End to undo.
        ++ped->m_nNeverOffScreen;
        m_bRaisedNeverOffscreen = true;
    }
    m_nState = 0;
    m_nAttempts = 0;
    // Thirty seconds for the first approach; later stages set shorter limits of their own.
    m_Timer.SetMilliseconds(30000);
    return true;
}

bool JumpLocoTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (m_bRaisedNeverOffscreen && ped != nullptr && ped->m_nNeverOffScreen > 0) --ped->m_nNeverOffScreen;
    // Clearing the flag makes a second End harmless.
    m_bRaisedNeverOffscreen = false;
    return true;
}

// Drops the objective that Update is working on and returns false, so that Update can end with it
// in one statement. It serves both for success and for giving up.
bool JumpLocoTrack::Done(CPed* ped) {
    ped->m_ObjectiveQueue.RemoveCurrentObjective();
    return false;
}

bool JumpLocoTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    Objective* head = ped->m_ObjectiveQueue.GetCurrentObjective();
    // This exit and the one for another kind of objective leave the queue as it is, unlike Done.
    if (head == nullptr) return false;
    CVector start, landing, direction(0.0f, 0.0f, 0.0f);
    float heading = 0.0f, speed = 0.0f;
    bool hasLanding = false;
    const int kind = head->GetKind();
    if (kind == kJumpObjectiveKind) {
        const auto* jump = static_cast<const JumpObjective*>(head);
        start = jump->m_vecTakeOff;
        heading = jump->m_fHeading;
        speed = jump->m_fSpeed;
        hasLanding = jump->m_bHasLandingPoint;
        landing = jump->m_vecLanding;
        direction = CGeneral::GetHeadingVector(heading);
    } else if (kind == kLadderObjectiveKind || kind == kLadderApproachKind) {
        // Both ladder kinds carry the ladder's foot and heading alike.
        const auto* ladder = static_cast<const ClimbLadderObjective*>(head);
        start = ladder->m_vecPoint;
        heading = ladder->m_fHeading;
    } else {
        return false;
    }
    // Tested before the stages, so a jump completed in any of them ends the track at once.
    if (hasLanding && PedFollow::IsJumpCompleted(ped->GetPosition(), start, landing)) return Done(ped);
    ActionIntention* intention = ped->GetActionIntention();
    if (intention == nullptr) return false;
    // Fixes heading, both intention vectors and throttle to the objective's values. It is used at
    // take-off and again on each update in the air, so that nothing else bends the jump.
    auto holdTakeOff = [&] {
        ped->SetPedHeading(heading);
        intention->m_IntentionVectors[0] = direction;
        intention->m_IntentionVectors[1] = direction;
        intention->m_fThrottle = speed;
    };
    const CVector at = ped->GetPosition();
    switch (m_nState) {
    case 0:
        // A ped still in an earlier jump waits here, with the timer running, and is not steered.
        if (ped->IsJumping()) break;
        if (m_nAttempts >= kMaxAttempts) return Done(ped);
        if (hasLanding && PedFollow::IsJumpBlocked(ped, start, landing)) {
            ped->m_SteeringBehaviour.MakeForTarget(start, 0xC1C, 1.0f, 5.0f, nullptr, 0);
        } else if (LocoFlatDistance(at, start) < 0.3f) {
            holdTakeOff();
            intention->SetActionRequest(ActionIntention::JUMP, ActionIntention::ActionRequestState::ONE_SHOT, 0.0f);
            m_nState = 1;
            ++m_nAttempts;
            m_Timer.SetMilliseconds(10000);
        } else {
            ped->m_SteeringBehaviour.MakeForTarget(start, 0xC1C, 1.0f, 0.0f, nullptr, 0);
        }
        break;
    case 1:
        if (ped->IsJumping()) {
            holdTakeOff();
        } else {
            // Without a landing point there is nothing left to reach, so leaving the jump ends the
            // track. Otherwise the ped gets three seconds to make its way to the landing.
            if (!hasLanding) return Done(ped);
            m_nState = 2;
            m_Timer.SetMilliseconds(3000);
        }
        break;
    case 2:
        // A missed landing leads back to the take-off for another attempt, until the attempts run
        // out. The timer must be set again here, or the shared check below the switch would end
        // the track in this same update.
        if (m_Timer.HasFired()) {
            m_nState = 0;
            m_Timer.SetMilliseconds(10000);
        } else if (LocoFlatDistance(at, landing) < 0.3f) {
            return Done(ped);
        } else {
            ped->m_SteeringBehaviour.MakeForTarget(landing, 0xC08, 1.0f, 0.0f, nullptr, 0);
        }
        break;
    default:
        break;
    }
    if (m_Timer.HasFired()) return Done(ped);
    return true;
}

// ---- surfaces, snow and pickups ----

bool SeekToSurfaceTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool SeekToSurfaceTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    PedMemory& memory = *ped->GetPedMemory();
    if (!memory.m_bSurfaceFound) return false;
    // A copy, so the ground height found below is not written back into the ped's memory.
    CVector point = memory.m_vecSurfacePosition;
    bool found = false;
    // The search starts one unit above the remembered point; if no ground is found, the remembered
    // height stays.
    const float ground = CWorld::FindGroundZForPed(point.x, point.y, point.z + 1.0f, &found, 1);
    if (found) point.z = ground;
    if (ped->m_SteeringBehaviour.MakeForTarget(point, 0x1C, 1.0f, 0.3f, nullptr, 0)) return true;
    // Forgets the surface once steering answers false, so the track does not set out for the same
    // point again.
    memory.m_bSurfaceFound = false;
    return false;
}

void SeekToSnowTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_Request = ActionIntention::ACTION;
}

bool SeekToSnowTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool SeekToSnowTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    PedMemory& memory = *ped->GetPedMemory();
    if (!memory.m_bSurfaceFound) return false;
    // Steering answering false is the cue to put the stored request and start the timer. The
    // surface stays remembered here, so the request is repeated on later updates until the timer
    // fires and the track answers false.
    if (!ped->m_SteeringBehaviour.MakeForTarget(memory.m_vecSurfacePosition, 0x1C, 1.0f, 0.3f, nullptr, 0)) {
        if (ActionIntention* intention = ped->GetActionIntention())
            intention->SetActionRequest(static_cast<ActionIntention::ActionRequest>(m_Request),
                                        ActionIntention::ActionRequestState::ONE_SHOT, 0.0f);
        m_Timer.SetMillisecondsOnce(1000);
    }
    return !m_Timer.HasFired();
}

bool SeekToPickupTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool SeekToPickupTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    const auto* objective = ObjectiveCast<PickupObjective>(ped->m_ObjectiveQueue.GetCurrentObjective());
    if (objective == nullptr) return false;
    // The objective holds a pickup reference, not a table index; it has to be resolved on each
    // update, and one that resolves outside the table ends the track.
    const int slot = CPickups::GetActualPickupIndex(static_cast<int>(objective->m_nPickup));
    if (slot < 0 || slot >= CPickups::kNumPickups) return false;
    const CPickup& pickup = CPickups::aPickUps[slot];
    // Ends the walk when the pickup has gone in the meantime. The objective itself stays in the
    // queue.
    if (pickup.m_bPresent == 0) return false;
    return ped->m_SteeringBehaviour.MakeForTarget(pickup.m_vecPos, 0x1C, 1.0f, 0.3f, nullptr, 0);
}

// ---- the bike dash ----

void OnBikeDashTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fSpeed = 2.0f;
    m_fUnused = 8.0f;
    m_fDashStart = 0.5f;
    m_fDashEnd = 1.0f;
}

bool OnBikeDashTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_fStartTime = static_cast<float>(CTimer::m_snTimeInMilliseconds);
    return true;
}

bool OnBikeDashTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CEntity* target = ped != nullptr ? ped->GetTarget() : nullptr;
    // Without an owner or a target there is nothing to dash at, and the track ends.
    if (target == nullptr) return false;
    // The window is stored in the same unit as the elapsed time it is
    // compared with.
    const float t = static_cast<float>(CTimer::m_snTimeInMilliseconds) - m_fStartTime;
    // Inside the window, ends included, the goal is the target's present position, so the dash
    // follows a moving target. Outside it the goal is just ahead of the ped, which keeps it going
    // straight on.
    const CVector goal =
        t >= m_fDashStart && t <= m_fDashEnd ? target->GetPosition() : ped->GetPosition() + ped->GetForwardVector();
    return ped->m_SteeringBehaviour.MakeForTarget(goal, 0, m_fSpeed, 0.0f, nullptr, 0);
}
