/*
 * Keeps a fighting ped at a chosen distance from its target by running a small state machine: find
 * a spot, walk to it, wait there, or chase. An update passes through fixed steps, which are
 * target, zone, distance band, spot and steering, and the later ones read members that the earlier
 * ones wrote. Update gives false when the owner has changed, no valid target is left or no zone
 * accepts the ped. The costly steps test m_bDecisionFrame and otherwise let the last results
 * stand. A state change sets m_bForceDecision, which makes the next Update a decision frame.
 */
#include "game/actiontree/tracks/CombatLocoTrack.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/GroundPlane.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/audio/InteractiveMusic.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"

namespace {

// The offsets agree with those noted beside the members in the header. Members from 32 on are
// run-time state and have no entry here.
const StoredField kCombatLocoFields[] = {
    AT_STORED_FIELD(CombatLocoTrack, m_bAlwaysFightPlayer, 24, S32),
    AT_STORED_FIELD(CombatLocoTrack, m_bHoldPosition, 28, S32),
};

// Set by the fight code when the ped is to give up its spot and go after
// its target.
constexpr int kCombatLocoGiveChaseFlag = 77;

constexpr float kCombatLocoPi = 3.14159265f;

// The five zone boundaries of the AI tuning, or their defaults while no
// tuning is loaded.
struct CombatZoneBounds {
    float b[5] = {0.5f, 1.0f, 2.0f, 3.5f, 5.0f};
};

// The tuning is read afresh on each call, so changed values count from the next decision on.
CombatZoneBounds CombatLocoBounds() {
    CombatZoneBounds bounds;
    if (const AIButes* ai = AIButes::s_pAIButes) {
        bounds.b[0] = ai->m_fCombatZoneInner;
        bounds.b[1] = ai->m_fCombatZoneRange0;
        bounds.b[2] = ai->m_fCombatZoneRange1;
        bounds.b[3] = ai->m_fCombatZoneRange2;
        bounds.b[4] = ai->m_fCombatZoneOuter;
    }
    return bounds;
}

// This frame's milliseconds of game time.
uint32_t CombatLocoFrameMs() {
    // A time step of 50 is one second, so a step of 1 gives 20 ms. The fraction is cut off, and
    // the test below keeps a negative step from being cast to unsigned, which would be undefined.
    const float ms = CTimer::ms_fTimeStep / 50.0f * 1000.0f;
    return ms > 0.0f ? static_cast<uint32_t>(ms) : 0u;
}

float CombatLocoDistance2D(const CVector& a, const CVector& b) { return groundplane::Horizontal(a - b).Magnitude2D(); }

// The target's speed over its last physics step.
float CombatLocoTargetSpeed(const CPed& target) {
    // The time step is zero when no time passes, and dividing by it would give infinity or NaN.
    return CTimer::ms_fTimeStep != 0.0f ? target.m_fDistanceMoved / CTimer::ms_fTimeStep : 0.0f;
}

}  // namespace

AT_TRACK_LAYOUT(CombatLocoTrack, kCombatLocoFields);
ActionTreeName CombatLocoTrack::m_MembersClassName("CombatLocoTrack");

// Begin plans but does not steer; the first Update does that. It gives true even without a target,
// and Update then reports the failure if there is still none.
bool CombatLocoTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_pOwner = conditionpeds::Ped(context);
    m_eMoveType = kMoveNone;
    m_eState = kFindPosition;
    m_bRanged = false;
    m_fEmotionMargin = 0.0f;
    m_nPathingMs = m_nWaitingMs = m_nOutOfSightMs = m_nBadSpotMs = 0;
    // The first pass must be a decision frame, or UpdateCombatZone and UpdateStatus would return
    // before they set a zone and a distance band.
    m_bDecisionFrame = true;
    m_bForceDecision = false;
    if (UpdateTarget() && UpdateCombatZone()) {
        UpdateStatus();
        UpdateCombatPosition();
    }
    return true;
}

bool CombatLocoTrack::Update(float) {
    // m_pOwner is a plain pointer, so it is compared with the context's ped before anything is
    // read through it.
    if (m_pOwner == nullptr || conditionpeds::Ped(m_pContext) != m_pOwner) return false;
    m_bDecisionFrame = m_pOwner->CheckInterval(8);
    // The request is used up here, before the steps below run. One raised during this update
    // therefore takes effect in the next.
    if (m_bForceDecision) {
        m_bDecisionFrame = true;
        m_bForceDecision = false;
    }
    if (!UpdateTarget() || !UpdateCombatZone()) return false;
    UpdateStatus();
    UpdateCombatPosition();
    MoveToCombatPosition();
    return true;
}

bool CombatLocoTrack::End() {
    // The owner may be gone with the node that ends.
    CPed* owner = conditionpeds::Ped(m_pContext);
    // m_pOwner is only compared here, never followed, so an owner that is gone does no harm.
    if (owner == nullptr || owner != m_pOwner) return true;
    owner->m_bStrafeLocomotion = false;
    owner->m_PedFlags.Set(kPedFlagChasingTarget, false);
    owner->m_PedCombat.CleanupCombatZone();
    owner->m_PedCombat.ReleaseAttackRightsForTarget();
    return true;
}

// The target is looked up anew on each update and cleared first, so a failure leaves null and not
// an old pointer. With m_bAlwaysFightPlayer set, the player is made the target again each time,
// over whatever was chosen in between.
bool CombatLocoTrack::UpdateTarget() {
    m_pTarget = nullptr;
    if (m_pOwner == nullptr) return false;
    if (m_bAlwaysFightPlayer != 0) {
        CPed* player = FindPlayerPed();
        if (player != nullptr && player != m_pOwner) conditionpeds::SetTarget(m_pOwner, player);
    }
    CPed* target = m_pOwner->m_PedMemory.ValidateTarget();
    if (target == nullptr || target == m_pOwner) return false;
    m_pTarget = target;
    m_vecTargetPosition = target->GetPosition();
    return true;
}

// Off decision frames the answer is true and the zone joined earlier stands. A melee ped asks for
// the innermost zone first and takes the first that accepts it, so it can move inward at a later
// decision. A ranged ped asks for zone 2 only.
bool CombatLocoTrack::UpdateCombatZone() {
    if (!m_bDecisionFrame) return true;
    PedCombat& combat = m_pOwner->m_PedCombat;
    m_bRanged = combat.HasRangedWeaponEquipped();
    if (m_bRanged) {
        const CWeapon* weapon = m_pOwner->m_pWeapon;
        if (weapon != nullptr && weapon->GetIsDistance() != 0.0f)
            m_fRangedDistance = std::min(weapon->GetRange(), m_pOwner->m_PedSense.m_fVisionRange);
        return combat.JoinCombatZone(m_pTarget, kCombatZone2, 0);
    }
    for (CombatZoneEnum zone : {kCombatZone0, kCombatZone1, kCombatZone2})
        if (combat.JoinCombatZone(m_pTarget, zone, 0)) return true;
    return false;
}

// Turns the zone into a distance band. With the default boundaries, zone 0 gives 0.5 to 1, zone 1
// gives 1 to 2, zone 2 gives 2 to 3.5, and no zone gives 3.5 to 5.
void CombatLocoTrack::UpdateStatus() {
    if (!m_bDecisionFrame) return;
    const CombatZoneBounds bounds = CombatLocoBounds();
    int inner = 3;
    switch (m_pOwner->m_PedCombat.GetMyZone()) {
        case kCombatZone0: inner = 0; break;
        case kCombatZone1: inner = 1; break;
        case kCombatZone2: inner = 2; break;
        default: break;
    }
    m_fMinDistance = bounds.b[inner];
    m_fMaxDistance = bounds.b[inner + 1];
    // A ranged ped starts where its zone ends: in zone 2 with a ranged distance of 20 the band is
    // 3.5 to 20.
    if (m_bRanged) {
        m_fMinDistance = m_fMaxDistance;
        m_fMaxDistance = m_fRangedDistance;
    }
    const SocialEmotionEnum emotion = m_pOwner->m_PedSocial.GetSocialEmotionTowardsPed(m_pTarget, false, nullptr, nullptr);
    m_fEmotionMargin =
        (emotion == kEmotionTerrified || emotion == kEmotionAfraid || emotion == kEmotionWary) ? 0.5f : 0.0f;
    // Both ends move, so a fearful ped keeps the same width of band half a unit further out. The
    // band is rebuilt from the boundaries at each decision, so the margin does not add up.
    m_fMinDistance += m_fEmotionMargin;
    m_fMaxDistance += m_fEmotionMargin;
}

// FindNewCombatPosition searches on decision frames only, hence the forced decision along with the
// state.
void CombatLocoTrack::Replan() {
    m_eState = kFindPosition;
    m_bForceDecision = true;
}

// The first case that applies wins, and the state machine runs only when none does. The special
// cases call Replan on each update, so that when they end the ped starts with a new search and not
// with a spot from before.
void CombatLocoTrack::UpdateCombatPosition() {
    CPed& owner = *m_pOwner;
    const CVector& own = owner.GetPosition();
    const CPedActionTree* tree = owner.m_pPedActionTree;
    const bool stationary = tree != nullptr && tree->m_bStationary;
    // The stationary flag is the one that SetStationaryTrack writes on the ped's action tree.
    if (m_bHoldPosition != 0 || stationary) {
        SetCombatPosition(own, kMoveHold);
        Replan();
    } else if (std::fabs(m_vecTargetPosition.z - own.z) > 2.0f) {
        SetCombatPosition(m_vecTargetPosition, kMoveToTargetHeight);
        Replan();
    } else if (owner.m_PedCombat.m_pHelper.Get() != nullptr) {
        SetCombatPosition(own, kMoveFaceHelper);
        Replan();
    } else if (owner.m_PedCombat.m_pHelping.Get() != nullptr) {
        if (m_bDecisionFrame &&
            !CheckAndSetCombatPositionFromTargetOffset(m_pTarget->GetForwardVector() * 1.3f, kMoveHelperInFront))
            SetCombatPosition(m_vecTargetPosition, kMoveHelperToTarget);
        Replan();
    } else {
        GlobalStateUpdate();
        switch (m_eState) {
            case kFindPosition: FindNewCombatPosition(); break;
            case kPathing: PathToCombatPosition(); break;
            case kWaiting: WaitAtCombatPosition(); break;
            case kChasing: ChaseTarget(); break;
        }
    }
}

// Runs before the state's own step and may change the state, so the new state already acts in this
// update.
void CombatLocoTrack::GlobalStateUpdate() {
    const CVector& own = m_pOwner->GetPosition();
    // The margin of 2 keeps a ped at the edge of its band from switching to and fro: with a band
    // up to 3.5 the chase starts at 5.5.
    if (m_eState != kChasing &&
        (m_pOwner->m_PedFlags.Get(kCombatLocoGiveChaseFlag) ||
         CombatLocoDistance2D(m_vecTargetPosition, own) >= m_fMaxDistance + 2.0f)) {
        SetStateChaseAfterTarget();
        return;
    }
    if (!m_pOwner->m_PedSense.CanSee(m_pTarget))
        m_nOutOfSightMs += CombatLocoFrameMs();
    else
        m_nOutOfSightMs = 0;
    // One sighting sets the count back to zero. At 20 ms a frame the chase starts on the 51st
    // unseen frame, as 1000 itself is not enough.
    if (m_nOutOfSightMs > 1000) {
        m_nOutOfSightMs = 0;
        SetStateChaseAfterTarget();
        return;
    }
    if (!m_bRanged) return;
    // The spot is tested on decision frames only, but the time below is counted on each frame from
    // the last answer.
    if (m_bDecisionFrame) m_bOwnSpotGood = IsCombatPositionGood(own);
    if (!m_bOwnSpotGood)
        m_nBadSpotMs += CombatLocoFrameMs();
    else
        m_nBadSpotMs = 0;
    // The new spot lies within 120 degrees either side of the ped's present bearing from the
    // target, and no further than 0.8 of the range. If it fails the test the count stays above
    // 3000, so another random spot is tried on the next update while the ped's own spot stays bad.
    if (m_nBadSpotMs > 3000) {
        const float radius = CGeneral::GetRandomNumberInRange(m_fMinDistance, 0.8f * m_fMaxDistance);
        const float heading = CGeneral::GetHeading(m_vecTargetPosition, own) +
                              CGeneral::GetRandomNumberInRange(-2.0944f, 2.0944f);
        if (CheckAndSetCombatPositionFromTargetOffset(CGeneral::GetHeadingVector(heading) * radius,
                                                      kMoveRangedReposition)) {
            m_nBadSpotMs = 0;
            SetStatePathingToCombatPosition();
        }
    }
}

// When nothing is found the state stays kFindPosition and the search is repeated on a later
// decision frame. Until then the ped stands still if it is nearer than the band, or else heads for
// the target itself.
void CombatLocoTrack::FindNewCombatPosition() {
    bool found = false;
    const CVector& own = m_pOwner->GetPosition();
    if (m_bDecisionFrame) {
        if (m_bRanged) {
            found = ConstrainCombatDistance();
        } else {
            const float radius = CGeneral::GetRandomNumberInRange(m_fMinDistance, m_fMaxDistance);
            float base = 0.0f, jitter = 0.0f;
            const CVehicle* vehicle = m_pTarget->IsInVehicle() ? m_pTarget->GetMyVehicle() : nullptr;
            if (vehicle != nullptr) {
                // Round a car the spot lies off the side the ped is on.
                const CVector right = vehicle->GetRightVector();
                const bool rightSide = DotProduct(right, own - vehicle->GetPosition()) > 0.0f;
                base = CGeneral::GetHeading(m_vecTargetPosition,
                                            rightSide ? m_vecTargetPosition + right : m_vecTargetPosition - right);
            } else {
                base = CGeneral::GetHeading(m_vecTargetPosition, own);
                // The jitter is up to 45 degrees either way, and 22.5 degrees are added on the
                // same side. A jitter of -30 therefore gives base - 52.5 and one of +30 gives base
                // + 52.5. Beside a car the jitter is 0, which leaves base + 22.5.
                jitter = CGeneral::GetRandomNumberInRange(-kCombatLocoPi / 4.0f, kCombatLocoPi / 4.0f);
            }
            // Never straight along the line in: at least an eighth turn off it.
            const float heading = jitter >= 0.0f ? base + (kCombatLocoPi / 8.0f + jitter)
                                                 : base - (kCombatLocoPi / 8.0f - jitter);
            found = CheckAndSetCombatPositionFromTargetOffset(CGeneral::GetHeadingVector(heading) * radius,
                                                              kMoveMeleeSpot);
            if (!found) found = ConstrainCombatDistance();
        }
    }
    if (found) {
        SetStatePathingToCombatPosition();
    } else if (CombatLocoDistance2D(own, m_vecTargetPosition) < m_fMinDistance) {
        SetCombatPosition(own, kMoveStayNear);
    } else {
        SetCombatPosition(m_vecTargetPosition, kMoveToTarget);
    }
}

// Moves the ped's own position along the line to the target until it lies in the band. In a band
// of 2 to 3.5, a melee ped at 5 gets a spot at 3.5, one at 1 gets a spot at 2, and one at 3 keeps
// its place.
bool CombatLocoTrack::ConstrainCombatDistance() {
    CVector d = m_pOwner->GetPosition() - m_vecTargetPosition;
    const float outer = m_bRanged ? 0.8f * m_fMaxDistance : m_fMaxDistance;
    if (d.Magnitude2D() < m_fMinDistance) {
        d = groundplane::HorizontalUnit(d) * m_fMinDistance;
    }
    // Tested last, so the outer limit wins if the inner one lies beyond it.
    if (d.Magnitude2D() > outer) d = groundplane::HorizontalUnit(d) * outer;
    const CVector spot = m_vecTargetPosition + d;
    // A refused melee spot leaves the former spot and move type untouched.
    if (!m_bRanged && !ClearLineFromTarget(spot)) return false;
    SetCombatPosition(spot, kMoveConstrained);
    return true;
}

// Also false when no mesh node is found under the target, in which case ChaseTarget heads straight
// for the target.
bool CombatLocoTrack::ClearLineFromTarget(const CVector& point) const {
    using NPathFinding::CWalkableMeshQueryService;
    NPathFinding::CMeshNode node;
    return CWalkableMeshQueryService::GetMeshNodeFromPoint(m_vecTargetPosition, node) && node.IsOnMesh() &&
           CWalkableMeshQueryService::ClearLineFromNodeToVector(node, point, 0, nullptr, 0, true, nullptr);
}

bool CombatLocoTrack::IsCombatPositionGood(const CVector& spot) {
    if (m_pOwner == nullptr || m_pTarget == nullptr) return false;
    if (!m_pOwner->m_PedTether.IsInsideTether(spot, 0.0f)) return false;
    if (!m_pOwner->m_PedCombat.CheckLineOfFire(spot, m_pTarget, 3)) return false;
    if (!m_bRanged) {
        bool blocked = false;
        // The query has two answers, its result and the blocked flag, and either of them can rule
        // the spot out.
        if (!NPathFinding::CWalkableMeshQueryService::IsClearLineFromPointToPoint(m_vecTargetPosition, spot, blocked,
                                                                                  0, 0) ||
            blocked)
            return false;
    }
    return true;
}

bool CombatLocoTrack::CheckAndSetCombatPositionFromTargetOffset(const CVector& offset, MoveTypeEnum type) {
    const CVector spot = m_vecTargetPosition + offset;
    if (!IsCombatPositionGood(spot)) return false;
    SetCombatPosition(spot, type);
    return true;
}

// The offset is kept with the spot so that MoveToCombatPosition can carry the spot along. With the
// target at x 10 and the spot at 12 the offset is 2; once the target is at 11 the spot becomes 13.
void CombatLocoTrack::SetCombatPosition(const CVector& spot, MoveTypeEnum type) {
    m_vecCombatPosition = spot;
    m_vecCombatOffset = spot - m_vecTargetPosition;
    m_eMoveType = type;
    m_pOwner->SetReserveSpot(spot);
}

void CombatLocoTrack::PathToCombatPosition() {
    m_nPathingMs += CombatLocoFrameMs();
    const float d2 = groundplane::Horizontal(m_vecCombatPosition - m_pOwner->GetPosition()).Magnitude2DSqr();
    // The distances are squared: 0.09 is 0.3 and 2.56 is 1.6. The tests below come after this one
    // on purpose of order: near a target in a vehicle, after 1.5 seconds, Replan overrides the
    // waiting state just set.
    if (d2 < 0.09f) SetStateWaitingAtCombatPosition();
    if (m_pTarget->IsInVehicle() && m_nPathingMs >= 1500 && d2 < 2.56f)
        Replan();
    else if (m_nPathingMs >= 10000)
        Replan();
}

// A ranged ped has no time limit here and leaves through GlobalStateUpdate or a special case. A
// melee ped draws a random bit each time 300 ms have passed, and either replans or waits another
// round.
void CombatLocoTrack::WaitAtCombatPosition() {
    if (m_bRanged) {
        if (m_bDecisionFrame) ConstrainCombatDistance();
        return;
    }
    m_nWaitingMs += CombatLocoFrameMs();
    if (m_nWaitingMs <= 300) return;
    if ((base::Random() & 1) != 0)
        Replan();
    else
        m_nWaitingMs = 0;
}

// The chase ends only when the target is near, is seen or sits in a vehicle, and is slow or not
// running. The speed limit of 0.055 per time-step unit is 2.75 units a second.
void CombatLocoTrack::ChaseTarget() {
    const bool near = CombatLocoDistance2D(m_vecTargetPosition, m_pOwner->GetPosition()) < m_fMaxDistance &&
                      (m_pOwner->m_PedSense.CanSee(m_pTarget) || m_pTarget->IsInVehicle());
    if (near && (CombatLocoTargetSpeed(*m_pTarget) < 0.055f || !m_pTarget->IsRunning())) {
        Replan();
        return;
    }
    const CVector chase = FindChasePosition();
    SetCombatPosition(ClearLineFromTarget(chase) ? chase : m_vecTargetPosition, kMoveChase);
}

CVector CombatLocoTrack::FindChasePosition() const {
    const CVector forward = m_pTarget->GetForwardVector();
    const CVector ahead = m_vecTargetPosition + forward;
    CVector right(forward.y, -forward.x, 0.0f);
    right.Normalize();
    // How far the ped stands to the side of a point just ahead of the target, as -1 to 1. Being
    // 0.25 to the right gives 0.5, which takes 0.45 radian off the target's heading.
    const float side = std::clamp(DotProduct(right, m_pOwner->GetPosition() - ahead), -0.5f, 0.5f) / 0.5f;
    const float heading = CGeneral::GetHeading(forward) - 0.9f * side;
    float lead = m_pTarget->m_fDistanceMoved * CTimer::ms_fTimeStep;
    const float d2 = (m_pOwner->GetPosition() - m_vecTargetPosition).MagnitudeSqr();
    // The lead shrinks as the ped closes in: at a squared distance of 5 it is halved.
    if (d2 < 10.0f) lead *= d2 / 10.0f;
    return m_vecTargetPosition + CGeneral::GetHeadingVector(heading) * lead;
}

void CombatLocoTrack::SetStateWaitingAtCombatPosition() {
    m_nWaitingMs = 0;
    m_eState = kWaiting;
    m_bForceDecision = true;
}

void CombatLocoTrack::SetStatePathingToCombatPosition() {
    m_nPathingMs = 0;
    m_eState = kPathing;
    m_bForceDecision = true;
}

// Unlike the other two state changes, this one also makes the present update a decision frame.
void CombatLocoTrack::SetStateChaseAfterTarget() {
    m_eState = kChasing;
    m_bDecisionFrame = true;
    m_bForceDecision = true;
}

float CombatLocoTrack::GetIntentionFromDistanceToCombatPosition() const {
    const float d2 = m_pOwner != nullptr ? (m_vecCombatPosition - m_pOwner->GetPosition()).MagnitudeSqr() : 0.0f;
    // The factor is 1/64. At the spot the result is 0.2, at 4 units it is 0.525, and from 8 units
    // on it is 1.5.
    return 0.2f + 1.3f * std::clamp(d2 * 0.015625f, 0.0f, 1.0f);
}

float CombatLocoTrack::GetChaseIntentionFromDistance() const {
    const float d2 = m_pOwner != nullptr ? (m_vecTargetPosition - m_pOwner->GetPosition()).MagnitudeSqr() : 0.0f;
    // The squared distance is measured against the boundary as it stands.
    const float x = std::clamp((d2 - CombatLocoBounds().b[1]) * 0.04f, 0.0f, 1.0f);
    // Rises steeply at first: with a boundary of 1, a squared distance of 1 gives 0.5, 6 gives
    // about 1.33, and 26 or more gives 1.5.
    return 0.5f + 1.0f - std::pow(1.0f - x, 8.0f);
}

// Runs on each update, also between decisions, so that speed and facing follow the distance as it
// changes. Move types not named in the switch walk at 1.5 while strafing.
void CombatLocoTrack::MoveToCombatPosition() {
    CPed& owner = *m_pOwner;
    float speed = 1.5f;
    bool strafe = true, chase = false;
    switch (m_eMoveType) {
        case kMoveHold:
        case kMoveFaceHelper: speed = 0.0f; break;
        case kMoveToTargetHeight:
            strafe = false;
            chase = true;
            break;
        case kMoveRangedReposition:
            speed = GetIntentionFromDistanceToCombatPosition();
            strafe = false;
            break;
        case kMoveConstrained: speed = GetIntentionFromDistanceToCombatPosition(); break;
        case kMoveChase:
            speed = GetChaseIntentionFromDistance();
            strafe = false;
            chase = true;
            break;
        default: break;
    }
    if (m_bDecisionFrame) {
        // The spot follows a target that moved on.
        const CVector follow = m_vecTargetPosition + m_vecCombatOffset;
        // A ped within half a unit of the shifted spot keeps the old one, so small steps of the
        // target do not make it shuffle.
        if (groundplane::Horizontal(follow - owner.GetPosition()).Magnitude2DSqr() - 0.25f > 0.0f)
            m_vecCombatPosition = follow;
    }
    // A refused walk leaves the ped where it is; the next decision retries.
    owner.m_SteeringBehaviour.MakeForTarget(m_vecCombatPosition, m_eState == kChasing ? kChaseSteerFlags : kSteerFlags,
                                            speed, 0.2f, m_pTarget, 0);
    owner.m_bStrafeLocomotion = strafe;
    ActionIntention* intention = owner.GetActionIntention();
    CPed* helper = owner.m_PedCombat.m_pHelper.Get();
    if (m_eMoveType == kMoveFaceHelper && helper != nullptr) {
        const CVector toHelper = groundplane::HorizontalUnit(helper->GetPosition() - owner.GetPosition());
        if (intention != nullptr) intention->m_IntentionVectors[0] = intention->m_IntentionVectors[1] = toHelper;
    } else if (strafe && intention != nullptr) {
        // Only the second vector is turned to the target here; the first is left as it is.
        intention->m_IntentionVectors[1] = groundplane::HorizontalUnit(m_vecTargetPosition - owner.GetPosition());
    }
    owner.m_PedFlags.Set(kPedFlagChasingTarget, chase);
    if (chase && m_pTarget->IsPlayer()) InteractiveMusic::PlayerIsBeingChased = true;
}
