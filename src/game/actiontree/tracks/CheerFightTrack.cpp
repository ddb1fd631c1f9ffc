/*
 * Keeps an onlooker in a ring round a fight by switching between moving to a spot and standing to
 * cheer. In each Update, UpdateTarget finds the fight's centre, the distance to it is measured,
 * UpdateState steers the ped, and the facing and animation flags then follow from m_bMoving. That
 * order matters, because UpdateState and the position methods read the centre, distance and radii
 * set earlier in the same update. Onlookers keep apart through the reserve spots stored on the
 * peds.
 */
#include "game/actiontree/tracks/CheerFightTrack.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/Stimulus.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedFlags.h"

namespace {

const StoredField kCheerFightFields[] = {
    AT_STORED_FIELD(CheerFightTrack, m_fRadius, 24, F32),
    AT_STORED_FIELD(CheerFightTrack, m_fHalfWidth, 28, F32),
    AT_STORED_FIELD(CheerFightTrack, m_fMinSpeed, 32, F32),
    AT_STORED_FIELD(CheerFightTrack, m_fMaxSpeed, 36, F32),
};

// The stimuli that show a fight: their peds are what the ring gathers round.
bool IsFightStimulus(int kind) { return kind == 5 || kind == 7 || kind == 23; }

// A stimulus's entity as a ped other than the owner.
CPed* OtherPed(CEntity* entity, const CPed* owner) {
    CPed* ped = entity != nullptr ? GetEntityAsPed(entity) : nullptr;
    // The owner is turned into null so that it can never become its own target.
    return ped != owner ? ped : nullptr;
}

CVector Flat(const CVector& v) { return CVector(v.x, v.y, 0.0f); }

constexpr float kHalfPi = 1.5707964f;
// Share of the half-width within which a held spot is kept. It is narrower than the full band
// tested in UpdateState, so an onlooker who reaches his spot has some slack before he must move
// again.
constexpr float kHeldSpotBand = 0.75f;

}  // namespace

AT_TRACK_LAYOUT(CheerFightTrack, kCheerFightFields);
ActionTreeName CheerFightTrack::m_MembersClassName("CheerFightTrack");

CPed* CheerFightTrack::Owner() const { return conditionpeds::Ped(m_pContext); }

void CheerFightTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fRadius = 8.0f;
    m_fHalfWidth = 2.0f;
    m_fMinSpeed = 0.5f;
    m_fMaxSpeed = 1.0f;
}

bool CheerFightTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (CPed* owner = Owner()) owner->m_PedFlags.Set(kPedFlagCheering, false);
    m_bMoving = false;
    m_bHasSpot = false;
    m_fSpeed = 1.0f;
    // Must follow the resets above, because SetState marks a spot as held and draws a random speed
    // over the 1.0.
    SetState(kMoveToSpot);
    return true;
}

void CheerFightTrack::SetState(int32_t state) {
    m_nState = state;
    if (state == kMoveToSpot) {
        // The first spot tried is where the onlooker stands, pulled into the band.
        m_bHasSpot = true;
        if (const CPed* owner = Owner()) m_vecSpot = owner->GetPosition();
        m_fSpeed = CGeneral::GetRandomNumberInRange(m_fMinSpeed, m_fMaxSpeed);
    } else if (state == kStandAndCheer) {
        // A fresh spell of standing starts with no time counted as too close.
        m_TooClose.Clear();
    }
}

// Looks for the centre in order of priority: the attack objective, a fight stimulus, then the
// owner's current target. An attack objective without any target ends the search, so the stimulus
// is not consulted. On false, m_vecCentre keeps its old value.
bool CheerFightTrack::UpdateTarget() {
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    if (const auto* attack = ObjectiveCast<AttackPedObjective>(owner->m_ObjectiveQueue.GetCurrentObjective())) {
        if (const CPed* target = attack->GetTarget()) {
            m_vecCentre = target->GetPosition();
            return true;
        }
        if (const CEntity* target = owner->GetTarget()) {
            m_vecCentre = target->GetPosition();
            return true;
        }
        return false;
    }
    if (const CStimulus* stimulus = owner->m_pCurrentStimulus; stimulus != nullptr && IsFightStimulus(stimulus->m_nKind)) {
        // The stimulus's object is preferred to its subject. If neither is another ped, the
        // owner's ped target is set to null and the stimulus's location serves as the centre.
        CPed* ped = OtherPed(stimulus->m_pObject.Get(), owner);
        if (ped == nullptr) ped = OtherPed(stimulus->m_pSubject.Get(), owner);
        owner->m_PedTarget.SetTarget(ped);
        m_vecCentre = ped != nullptr ? ped->GetPosition() : stimulus->m_vecLocation;
        return true;
    }
    if (const CEntity* target = owner->GetTarget()) {
        m_vecCentre = target->GetPosition();
        return true;
    }
    return false;
}

// A spot needs a clear walkable line from the fight's centre and enough room from the spots nearby
// peds have reserved. Without an owner the line alone decides.
bool CheerFightTrack::IsValidPosition(const CVector& spot) const {
    bool blocked = false;
    if (!NPathFinding::CWalkableMeshQueryService::IsClearLineFromPointToPoint(m_vecCentre, spot, blocked, 0, 0) ||
        blocked)
        return false;
    const CPed* owner = Owner();
    if (owner == nullptr) return true;
    for (int i = 0; i < owner->GetNumNearbyPeds(); ++i) {
        const CPed* other = owner->GetNearbyPed(i);
        if (other == nullptr) continue;
        // Compares reserved spots, not where the peds stand now, and ignores height. Spots 0.6
        // apart give 0.36, below 0.49, and clash; 0.8 apart gives 0.64 and passes.
        if ((Flat(spot) - Flat(other->m_vecReserveSpot)).Magnitude2DSqr() < kSpotSpacingSq) return false;
    }
    return true;
}

// Tries the held spot first, pulled into the band, and falls back to random spots when it is not
// valid. Update must have set the centre and both radii; the half-width must not be negative,
// since std::clamp needs its low bound at or below its high one.
bool CheerFightTrack::UpdatePosition() {
    const CPed* owner = Owner();
    if (owner == nullptr) return m_bHasSpot;
    CVector away = Flat(owner->GetPosition() - m_vecCentre);
    away.Normalize();
    const float r = m_fCurRadius;
    const float w = m_fCurHalfWidth;
    for (int attempt = 0; attempt < kSpotTries; ++attempt) {
        if (m_bHasSpot) {
            CVector out = Flat(m_vecSpot - m_vecCentre);
            const float d = out.Magnitude2D();
            // With a radius of 8 and a half-width of 2 the limits are 6.5 and 9.5, so a spot 12
            // from the centre is pulled in to 9.5 and one at 3 pushed out to 6.5.
            const float kept = std::clamp(d, r - kHeldSpotBand * w, r + kHeldSpotBand * w);
            out.Normalize();
            m_vecSpot = m_vecCentre + out * kept;
        } else {
            m_bHasSpot = true;
            // Staying within a quarter turn of the owner's own side of the fight avoids sending
            // him across to the far side.
            const float heading = CGeneral::GetHeading(away) + CGeneral::GetRandomNumberInRange(-kHalfPi, kHalfPi);
            // New spots start on the outer edge, 10 out for a radius of 8 and a half-width of 2;
            // if still held at the next call, the clamp draws them in to 9.5.
            m_vecSpot = m_vecCentre + CGeneral::GetHeadingVector(heading) * (r + w);
        }
        if (IsValidPosition(m_vecSpot)) break;
        // Dropping the spot makes the next try pick a random one, and after the last try makes the
        // method return false.
        m_bHasSpot = false;
    }
    return m_bHasSpot;
}

void CheerFightTrack::UpdateState() {
    CPed* owner = Owner();
    if (owner == nullptr) return;
    const float r = m_fCurRadius;
    const float w = m_fCurHalfWidth;
    if (m_nState == kMoveToSpot) {
        if (UpdatePosition()) {
            // Reserved before walking, so that the claim stands while the ped is still on his way.
            owner->SetReserveSpot(m_vecSpot);
            m_bMoving = owner->m_SteeringBehaviour.MakeForTarget(m_vecSpot, kSteerFlags, m_fSpeed, 0.3f, nullptr, 0);
            // No movement left to make means the spot is reached or cannot be made for, so the ped
            // settles down to cheer.
            if (!m_bMoving) SetState(kStandAndCheer);
        } else {
            // Nowhere free: close in on the fight and try again.
            m_bMoving = owner->m_SteeringBehaviour.MakeForTarget(m_vecCentre, kSteerFlags, m_fSpeed, r + w, nullptr, 0);
        }
        return;
    }
    owner->m_SteeringBehaviour.StandStill();
    m_bMoving = false;
    if (!m_bMayMove) return;
    // With a radius of 8 and a half-width of 2, a distance of 11 sends him off at once, 5 has to
    // last for kTooCloseMs, and anything from 6 to 10 clears the timer.
    if (m_fDistToCentre > r + w) {
        SetState(kMoveToSpot);
    } else if (m_fDistToCentre < r - w) {
        m_TooClose.SetMillisecondsOnce(kTooCloseMs);
        if (m_TooClose.HasFired()) SetState(kMoveToSpot);
    } else {
        m_TooClose.Clear();
    }
    // The state is tested again because the branches above may just have changed it. CheckInterval
    // limits how often the line and neighbour tests run.
    if (m_nState == kStandAndCheer && owner->CheckInterval(8) && m_bHasSpot && !IsValidPosition(m_vecSpot))
        SetState(kMoveToSpot);
}

bool CheerFightTrack::Update(float) {
    m_fCurRadius = m_fRadius;
    m_fCurHalfWidth = m_fHalfWidth;
    CPed* owner = Owner();
    if (owner == nullptr) return false;
    // A ped without an action tree counts as free to move.
    m_bMayMove = owner->m_pPedActionTree == nullptr || !owner->m_pPedActionTree->m_bStationary;
    if (!UpdateTarget()) return false;
    m_vecToCentre = m_vecCentre - owner->GetPosition();
    m_fDistToCentre = m_vecToCentre.Magnitude2D();
    // A stationary ped is put back to cheering in every update, before UpdateState could steer
    // him.
    if (!m_bMayMove) SetState(kStandAndCheer);
    UpdateState();
    CVector facing = m_vecToCentre;
    facing.Normalize();
    ActionIntention* intention = owner->GetActionIntention();
    // Goes by m_bMoving rather than the state, since a ped in kMoveToSpot may have no movement to
    // make. While moving, just vector 1 is turned to the fight and strafing is on, so he can walk
    // one way and face another.
    if (!m_bMoving) {
        owner->m_PedFlags.Set(kPedFlagCheering, true);
        owner->m_bStrafeLocomotion = false;
        if (intention != nullptr) {
            intention->m_IntentionVectors[1] = facing;
            intention->m_IntentionVectors[0] = facing;
            intention->m_fThrottle = 0.0f;
        }
    } else {
        if (intention != nullptr) intention->m_IntentionVectors[1] = facing;
        owner->m_PedFlags.Set(kPedFlagCheering, false);
        owner->m_bStrafeLocomotion = true;
    }
    return true;
}

bool CheerFightTrack::End() {
    if (CPed* owner = Owner()) {
        // Both settings live on the ped and would outlast the track if they were not cleared here.
        owner->m_PedFlags.Set(kPedFlagCheering, false);
        owner->m_bStrafeLocomotion = false;
    }
    return true;
}
