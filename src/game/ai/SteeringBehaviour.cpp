/*
 * Turns movement requests into the owner's action intention, where vector 0 is the way to move,
 * vector 1 the way to face and the throttle the speed. The path-driven moves fill in the ped's
 * path follower and let its UpdatePed do the travelling; when that returns false, the throttle is
 * set to 0. Stepping aside and easing away from neighbours bypass the follower and write the
 * intention directly. GiveWay and GiveWayPoints decide which of two peds has to yield, and
 * MakeForTarget tries that side step before it touches the path.
 */
#include "game/ai/SteeringBehaviour.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/ai/ExclusionManager.h"
#include "game/ai/GroundPlane.h"
#include "game/ai/PedGroup.h"
#include "game/ai/nav/NavigablePathFollower.h"
#include "game/core/HudService.h"
#include "game/peds/Ped.h"
#include "game/streaming/PedModelInfo.h"

namespace {

using groundplane::Horizontal;
using groundplane::HorizontalUnit;

bool InSocialExchange(const CPed* ped) {
    return ped->m_PedSocial.IsSocializing();
}

bool CurrentObjectiveIs(const CPed* ped, ObjectiveEnum kind) {
    const Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
    return current != nullptr && current->GetKind() == kind;
}

// GiveWay passes a non-null other, so an empty slot in the group can't count as a match.
bool IsMemberOfOwnGroup(const CPed* self, const CPed* other) {
    const auto* group = static_cast<const CPedGroup*>(self->m_pPedGroup);
    if (group == nullptr) return false;
    for (int i = 0; i < group->GetSlotCount(); ++i) {
        if (group->GetMember(i) == other) return true;
    }
    return false;
}

// Clears the throttle alone: both intention vectors keep their values, so the last direction and
// facing remain.
void StopIntention(CPed* ped) {
    if (ActionIntention* intention = ped->GetActionIntention()) intention->m_fThrottle = 0.0f;
}

}  // namespace

// The more points, the stronger the right of way. The first match wins and nothing is added up, so
// a player following a path scores 120, not 140, and an authority in a social exchange scores 15,
// not 25.
int GiveWayPoints(CPed* ped) {
    if (ped == nullptr) return 0;
    if (CurrentObjectiveIs(ped, kObjectiveFollowPath)) return 120;
    if (ped->IsPlayer()) return 20;
    if (ped->m_bSettledInGroup || InSocialExchange(ped)) return 15;
    if (ped->IsAuthority()) return 10;
    const CPedModelInfo* info = ped->GetPedModelInfo();
    if (info != nullptr && info->GetPedSize() == 4) return 5;
    return 0;
}

// The special cases run before the points and can overrule them; for instance, a ped attacking as
// its current objective yields to nobody but its ally leader. After them, fewer points yield: 0
// against an authority's 10 steps aside, while the authority stays put.
bool GiveWay(CPed* self, CPed* other) {
    if (other == nullptr || self == nullptr) return false;
    if (other->IsPlayer() && HudService().SocialVisible() && other->GetTarget() == self) return false;
    if (self->m_PedSocial.GetSocialPartner() == other && self->m_PedSocial.IsInExchange()) return false;
    // The leader's case is settled here and never reaches the points: a tethered follower yields
    // unless the leader is targeting it.
    if (other == self->m_PedAlly.GetAllyMasterLeader()) {
        return other->GetTarget() != self && self->m_PedTether.IsTethered();
    }
    if (self->m_PedAlly.IsMyAllyFollower(other)) return false;
    if (IsMemberOfOwnGroup(self, other)) return false;
    if (CurrentObjectiveIs(self, kObjectiveAttackPed)) return false;
    const int p = GiveWayPoints(self), q = GiveWayPoints(other);
    if (p != q) return p < q;
    // On equal points the lower seed yields, so two such peds don't both step aside for each
    // other. With equal seeds neither yields.
    return self->m_nRandomSeed < other->m_nRandomSeed;
}

bool SteeringBehaviour::MakeForTarget(CVector target, uint32_t flags, float speed, float radius,
                                      CEntity* targetEntity, uint8_t surfaceType) {
    if (m_pOwner == nullptr) return false;
    // Any one of the three bits turns the side step off. When a side step is made, the follower is
    // neither set up nor updated in this call, so the new target has to be passed again on a later
    // call.
    if ((flags & (kNoStepAside | kNoStepAside2 | kNoStepAside3)) == 0 && MoveOutOfWay(flags)) return true;
    if (gExclusionManager.IsPointExcluded(m_pOwner, target, false)) {
        StandStill();
        return false;
    }
    NPathFinding::CNavigablePathFollower& follower = m_pOwner->m_PathFollower;
    // The follower outlives this call and is shared with MoveAwayFromTarget, so each setting is
    // written again; one left out would keep the value of the previous move.
    follower.m_bIgnoreTether = (flags & kIgnoreTether) != 0;
    follower.m_bUsePath = (flags & kNoPathFinding) == 0;
    follower.m_nAvoidanceOption = (flags & kAvoidanceOption) != 0;
    follower.m_bCheckDisc = (flags & kNoCheckDisc) == 0;
    follower.m_fArrivalRadius = radius;
    follower.m_nSurfaceType = surfaceType;
    follower.SetAvoidTargetEntity(targetEntity);
    follower.SetDestination(target, nullptr);
    follower.m_fMoveSpeed = speed;
    // Bit 2 is always set, 1 is added for kMayJumpUp and 4 for a surface type other than 0. With
    // both, the value is 7.
    follower.m_nTravelFlags =
        static_cast<uint8_t>(2 | ((flags & kMayJumpUp) != 0 ? 1 : 0) | (surfaceType != 0 ? 4 : 0));
    if (follower.UpdatePed()) return true;
    StandStill();
    return false;
}

bool SteeringBehaviour::MakeForTarget(CEntity* entity, uint32_t flags, float speed, float radius) {
    if (entity == nullptr) return false;
    // The cast picks the ped overload, which adds the speed matching; other entities are
    // approached at the caller's speed.
    if (entity->IsType(CPed::GetCPed())) return MakeForTarget(static_cast<CPed*>(entity), flags, speed, radius);
    return MakeForTarget(entity->GetPosition(), flags, speed, radius, entity, 0);
}

bool SteeringBehaviour::MakeForTarget(CPed* ped, uint32_t flags, float speed, float radius) {
    if (ped == nullptr || m_pOwner == nullptr) return false;
    const ActionIntention* theirs = ped->GetActionIntention();
    const float ts = theirs != nullptr ? theirs->m_fThrottle : 0.0f;
    const CVector toThem = Horizontal(ped->GetPosition() - m_pOwner->GetPosition());
    // Uses the caller's radius, before it is replaced below. The gap is negative once the owner is
    // inside that radius, which makes the chase slower than the other ped.
    const float gap = toThem.Magnitude2D() - radius;
    if (ts >= fMinSpeed && theirs != nullptr) {
        CVector theirWay = theirs->m_IntentionVectors[0];
        theirWay.Normalize();
        CVector along = toThem;
        along.Normalize();
        const float d = DotProduct(theirWay, along);
        if (d > 0.0f) {
            // Example with the other ped walking straight away at 0.5 and 0.6 requested: the
            // ceiling is max(0.5 + 0.25, 0.6) = 0.75. At a gap of 2 the wish is 0.5 + 0.2 * 2 =
            // 0.9, held to 0.75; at a gap of 0.5 it is 0.6; at 0 it equals the other's 0.5. A ped
            // coming closer or crossing at a right angle (d of 0 or less) leaves the caller's
            // speed and radius alone.
            speed = std::max(fMinSpeed, std::min(std::max(ts + fMaxBoost, speed), d * (ts + fDistRatio * gap)));
            radius = 0.7f;
        }
    }
    return MakeForTarget(ped->GetPosition(), flags, speed, radius, ped, 0);
}

// Shares the follower with MakeForTarget but gives it a flee point instead of a destination, and
// clears the surface type, avoided entity and disc check that a previous approach may have set. It
// tries no side step, and the exclusion test is made on the threat's position.
bool SteeringBehaviour::MoveAwayFromTarget(CVector threat, bool, uint32_t flags, float speed, float radius,
                                           float safeDistance, float fleeDistance) {
    if (m_pOwner == nullptr) return false;
    if (gExclusionManager.IsPointExcluded(m_pOwner, threat, false)) {
        StandStill();
        return false;
    }
    NPathFinding::CNavigablePathFollower& follower = m_pOwner->m_PathFollower;
    follower.SetFlee(threat, safeDistance, fleeDistance);
    follower.m_fMoveSpeed = speed;
    follower.m_fArrivalRadius = radius;
    follower.m_nSurfaceType = 0;
    follower.SetAvoidTargetEntity(nullptr);
    follower.m_bCheckDisc = 0;
    follower.m_bIgnoreTether = (flags & kIgnoreTether) != 0;
    follower.m_nAvoidanceOption = (flags & kAvoidanceOption) != 0;
    follower.m_bUsePath = (flags & kNoPathFinding) == 0;
    follower.m_nTravelFlags = static_cast<uint8_t>(2 | ((flags & kMayJumpUp) != 0 ? 1 : 0));
    if (follower.UpdatePed()) return true;
    StandStill();
    return false;
}

// Acts on the first known ped that qualifies, in memory order, which need not be the nearest.
bool SteeringBehaviour::MoveOutOfWay(uint32_t flags) {
    if (m_pOwner == nullptr) return false;
    CPed& me = *m_pOwner;
    // Cleared ahead of the early returns, so strafing from a former side step ends even when none
    // is made now.
    me.m_bStrafeLocomotion = false;
    if (me.m_nMoveOutOfWayLock > 0 || me.m_PedSocial.ReadyToBeKissed()) return false;
    ActionIntention* intention = me.GetActionIntention();
    if (intention == nullptr) return false;
    const CVector& at = me.GetPosition();
    const PedMemory& memory = me.m_PedMemory;
    for (const RefPtr<CPed>& slot : memory.m_apKnownPeds) {
        CPed* q = slot.Get();
        if (q == nullptr || q == &me) continue;
        const CVector offset = at - q->GetPosition();
        // At most 1 apart horizontally and 3 overall, so a ped up to about 2.8 higher or lower
        // still counts.
        if (offset.Magnitude2DSqr() > 1.0f || offset.MagnitudeSqr() > 9.0f) continue;
        const ActionIntention* theirs = q->GetActionIntention();
        const float s = std::min(0.44f, theirs != nullptr ? theirs->m_fThrottle : 0.0f);
        // A ped without an intention has s = 0 and is skipped here, which is what allows theirs to
        // be used unchecked below.
        if (s < 0.01f || !GiveWay(&me, q)) continue;

        const CVector away = HorizontalUnit(offset);
        CVector spot = at + away * 0.25f;
        me.m_PedTether.ConstrainToTether(spot, -0.3f);
        // Measured again from the spot after the tether had its say, since that may have shortened
        // or turned the step. Where hardly any step is left the next ped is tried, which also
        // keeps the division below away from 0.
        const CVector toSpot = Horizontal(spot - at);
        const float step = toSpot.Magnitude2D();
        if (step < 0.01f) continue;
        const CVector dir = toSpot * (1.0f / step);

        CVector theirWay = theirs->m_IntentionVectors[0];
        // For a unit direction, 0.707 means the other ped is heading at this one within about 45
        // degrees. Only then does this ped strafe, turning its facing gradually: at a time step of
        // 1, t is 0.07.
        if ((flags & kStrafeAside) != 0 && DotProduct(theirWay, away) > 0.707f) {
            const float t = 0.07f * CTimer::ms_fTimeStep;
            CVector facing = me.GetForwardVector() * (1.0f - t) + away * t;
            facing.Normalize();
            intention->m_IntentionVectors[0] = dir;
            intention->m_IntentionVectors[1] = facing;
            me.m_bStrafeLocomotion = true;
        } else {
            intention->m_IntentionVectors[0] = dir;
            intention->m_IntentionVectors[1] = dir;
        }
        // With kStrafeAside the ped moves at least as fast as the capped speed of the other: a
        // throttle of 0.1, s of 0.44 and step of 0.25 give 0.44. Without the flag the result is
        // 0.25.
        intention->m_fThrottle =
            (flags & kStrafeAside) != 0 ? std::max({intention->m_fThrottle, s, step}) : step;
        return true;
    }
    return false;
}

// Each ped in front and nearer than about 2.24 (the square root of 5) pushes the owner back with a
// strength of 1 / (1.5 * distance): 0.67 at 1, 0.33 at 2. The current target is left out, so it
// doesn't repel the ped. A distance of 0 is skipped to avoid dividing by it.
CVector SteeringBehaviour::SteerForSeparation() const {
    CVector push;
    if (m_pOwner == nullptr) return push;
    const CPed& me = *m_pOwner;
    const CVector& at = me.GetPosition();
    const CVector forward = HorizontalUnit(me.GetForwardVector());
    const CEntity* target = me.m_PedMemory.GetTarget();
    for (const RefPtr<CPed>& slot : me.m_PedMemory.m_apKnownPeds) {
        const CPed* q = slot.Get();
        if (q == nullptr || q == &me || q == target) continue;
        const CVector offset = q->GetPosition() - at;
        const float d2 = offset.MagnitudeSqr();
        if (d2 >= 5.0f || d2 <= 0.0f) continue;
        if (DotProduct(Horizontal(offset), forward) <= 0.0f) continue;
        push -= offset * (1.0f / (1.5f * d2));
    }
    return push;
}

void SteeringBehaviour::MaintainTargetPos(CVector, float, float maxSpeed, float) {
    if (m_pOwner == nullptr) return;
    ActionIntention* intention = m_pOwner->GetActionIntention();
    if (intention == nullptr) return;
    CVector sep = SteerForSeparation();
    intention->m_IntentionVectors[1] = CVector();
    // Taken before Normalize, which overwrites the length. A single ped at distance 1 gives 0.67 +
    // 0.2 = 0.87, unless maxSpeed is lower.
    intention->m_fThrottle = std::min(sep.Magnitude() + 0.2f, maxSpeed);
    if (sep.Normalize() == 0.0f) sep = CVector();
    intention->m_IntentionVectors[0] = sep;
}

// Height is ignored, and a radius of 0 is never reached because the comparison is strict.
bool SteeringBehaviour::ReachedPosition(CVector position, float radius) const {
    return m_pOwner != nullptr && Horizontal(position - m_pOwner->GetPosition()).Magnitude2D() < radius;
}

void SteeringBehaviour::StandStill() {
    if (m_pOwner != nullptr) StopIntention(m_pOwner);
}

CVector SteeringBehaviour::FaceHeading(float heading) const { return CGeneral::GetHeadingVector(heading); }

// Without an owner the point itself comes back, as if seen from the origin.
CVector SteeringBehaviour::FaceTarget(const CVector& point) const {
    return m_pOwner != nullptr ? point - m_pOwner->GetPosition() : point;
}

bool SteeringBehaviour::HasPartialPath() const {
    return m_pOwner != nullptr && m_pOwner->m_PathFollower.HasPartialPath();
}

