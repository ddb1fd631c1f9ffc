/*
 * Moves a ped with respect to a target, a guarded ped or a tether. At each update a track works
 * out a goal and speed, hands them to the ped's SteeringBehaviour, and uses the answer, whether
 * the ped is moving, to settle its stance. The stance lives in shared ped state: the strafe flag,
 * and the action intention with motion direction in vector 0, facing in vector 1 and a throttle.
 * Except for circling, the tracks clear the strafe flag in Begin and End, so that it doesn't leak
 * into the next move.
 */
#include "game/actiontree/tracks/TargetLocoTracks.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Maths.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/PedTether.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/minigames/Minigame.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedAlwaysStrafe.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"

namespace {

const StoredField kPursuitFields[] = {
    AT_STORED_FIELD(PursuitLocoTrack, m_bPursuePlayer, 24, S32),
    AT_STORED_FIELD(PursuitLocoTrack, m_fSpeed, 28, F32),
    AT_STORED_FIELD(PursuitLocoTrack, m_fArrivalRadius, 32, F32),
};
const StoredField kChaseFields[] = {
    AT_STORED_FIELD(ChaseLocoTrack, m_fNearStopDistance, 24, F32),
    AT_STORED_FIELD(ChaseLocoTrack, m_fStopDistance, 28, F32),
    AT_STORED_FIELD(ChaseLocoTrack, m_bStrafeWhileStill, 32, S32),
};
const StoredField kKeepDistanceFields[] = {
    AT_STORED_FIELD(KeepDistanceLocoTrack, m_fUnusedNear, 24, F32),
    AT_STORED_FIELD(KeepDistanceLocoTrack, m_fUnusedFar, 28, F32),
};
const StoredField kGuardFields[] = {
    AT_STORED_FIELD(GuardLocoTrack, m_fInnerRadius, 24, F32),
    AT_STORED_FIELD(GuardLocoTrack, m_fLeashRadius, 28, F32),
    AT_STORED_FIELD(GuardLocoTrack, m_fMargin, 32, F32),
    AT_STORED_FIELD(GuardLocoTrack, m_fArrivalDistance, 36, F32),
    AT_STORED_FIELD(GuardLocoTrack, m_fPathRadius, 40, F32),
    AT_STORED_FIELD(GuardLocoTrack, m_fSpeedScale, 44, F32),
};
const StoredField kTetherFields[] = {
    AT_STORED_FIELD(TetherLocoTrack, m_bGoForTarget, 24, S32),
    AT_STORED_FIELD(TetherLocoTrack, m_fOffsetX, 28, F32),
    AT_STORED_FIELD(TetherLocoTrack, m_fOffsetY, 32, F32),
    AT_STORED_FIELD(TetherLocoTrack, m_fRadius, 36, F32),
    AT_STORED_FIELD(TetherLocoTrack, m_fArrivalRadius, 40, F32),
    AT_STORED_FIELD(TetherLocoTrack, m_bFaceWhenStill, 44, S32),
    AT_STORED_FIELD(TetherLocoTrack, m_bCopyLeaderFacing, 48, S32),
    AT_STORED_FIELD(TetherLocoTrack, m_bNoSmoothing, 52, S32),
    AT_STORED_FIELD(TetherLocoTrack, m_bBoost, 56, S32),
    AT_STORED_FIELD(TetherLocoTrack, m_fBoostFactor, 60, F32),
    AT_STORED_FIELD(TetherLocoTrack, m_fBoostMinDistance, 64, F32),
    AT_STORED_FIELD(TetherLocoTrack, m_bMoveOnlyInside, 68, S32),
};
const StoredField kCircleFields[] = {
    AT_STORED_FIELD(CircleAroundTargetLocoTrack, m_fRadius, 24, F32),
    AT_STORED_FIELD(CircleAroundTargetLocoTrack, m_fSpeed, 28, F32),
    AT_STORED_FIELD(CircleAroundTargetLocoTrack, m_bPositive, 32, S32),
};

constexpr float kTargetLocoPi = 3.14159265358979f;

// The strafe flag is the one the ped's strafing state reads, as the combat
// locomotion and cover tracks set it.
void SetTargetLocoStrafe(CPed* ped, bool on) {
    if (ped != nullptr) ped->m_bStrafeLocomotion = on;
}

bool TargetLocoStrafing(const CPed* ped) { return ped->m_bStrafeLocomotion; }

float TargetLocoFlatDistance(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

float TargetLocoRandom(float lo, float hi) { return lo + base::RandomReal() * (hi - lo); }

// Turns the ped's facing to the flattened direction of the point and
// answers it; a point straight above or below leaves the facing alone.
CVector TargetLocoFace(CPed* ped, const CVector& point) {
    ActionIntention* intention = ped->GetActionIntention();
    CVector way = point - ped->GetPosition();
    way.z = 0.0f;
    // With no direction to take, the present facing is answered, so a caller that copies the
    // result into the motion direction still gets a usable one.
    if (way.Normalize() == 0.0f) return intention != nullptr ? intention->m_IntentionVectors[1] : way;
    if (intention != nullptr) intention->m_IntentionVectors[1] = way;
    return way;
}

// Faces the point and stops there, the motion direction along the facing.
void TargetLocoFaceAndStop(CPed* ped, const CVector& point) {
    const CVector way = TargetLocoFace(ped, point);
    if (ActionIntention* intention = ped->GetActionIntention()) {
        intention->m_IntentionVectors[0] = way;
        intention->m_fThrottle = 0.0f;
    }
}

}  // namespace

AT_TRACK_LAYOUT(PursuitLocoTrack, kPursuitFields);
AT_TRACK_LAYOUT(ChaseLocoTrack, kChaseFields);
AT_TRACK_LAYOUT(KeepDistanceLocoTrack, kKeepDistanceFields);
AT_TRACK_LAYOUT(GuardLocoTrack, kGuardFields);
AT_TRACK_LAYOUT(TetherLocoTrack, kTetherFields);
AT_TRACK_LAYOUT(CircleAroundTargetLocoTrack, kCircleFields);
// This track stores no values, so its layout has a null table with count 0 and adds only its size.
const StoredLayout WaitForTargetLocoTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                          WaitForTargetLocoTrack::kStoredSize};
ActionTreeName PursuitLocoTrack::m_MembersClassName("PursuitLocoTrack");
ActionTreeName ChaseLocoTrack::m_MembersClassName("ChaseLocoTrack");
ActionTreeName KeepDistanceLocoTrack::m_MembersClassName("KeepDistanceLocoTrack");
ActionTreeName GuardLocoTrack::m_MembersClassName("GuardLocoTrack");
ActionTreeName TetherLocoTrack::m_MembersClassName("TetherLocoTrack");
ActionTreeName WaitForTargetLocoTrack::m_MembersClassName("WaitForTargetLocoTrack");
ActionTreeName CircleAroundTargetLocoTrack::m_MembersClassName("CircleAroundTargetLocoTrack");

// ---- pursuit ----

void PursuitLocoTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bPursuePlayer = 0;
    m_fSpeed = 1.1f;
    m_fArrivalRadius = 0.6f;
}

bool PursuitLocoTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_nStartTime = CTimer::m_snTimeInMilliseconds;
    SetTargetLocoStrafe(conditionpeds::Ped(context), false);
    return true;
}

bool PursuitLocoTrack::End() {
    SetTargetLocoStrafe(conditionpeds::Ped(m_pContext), false);
    return true;
}

bool PursuitLocoTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return false;
    // Set anew at each update, so another target given in between doesn't last. A ped that is the
    // player keeps its own target.
    if (m_bPursuePlayer != 0) {
        if (CPed* player = FindPlayerPed(); player != nullptr && player != ped) ped->m_PedTarget.SetTarget(player);
    }
    CPed* target = ped->m_PedMemory.ValidateTarget();
    m_pTarget = target;
    if (target == nullptr) return false;
    const bool moving = ped->m_SteeringBehaviour.MakeForTarget(target, kSteerFlags, m_fSpeed, m_fArrivalRadius);
    // A stationary tree may turn the ped but not carry it along: the throttle is zeroed after the
    // steering call so that the steering can't set it again. The track still answers what the
    // steering said.
    if (ped->m_pPedActionTree != nullptr && ped->m_pPedActionTree->m_bStationary) {
        if (ActionIntention* intention = ped->GetActionIntention()) intention->m_fThrottle = 0.0f;
    }
    return moving;
}

// ---- chase ----

void ChaseLocoTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fNearStopDistance = 1.0f;
    m_fStopDistance = 1.0f;
    m_bStrafeWhileStill = 1;
}

bool ChaseLocoTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bNear = false;
    m_bLastMoving = false;
    SetTargetLocoStrafe(conditionpeds::Ped(context), false);
    return true;
}

bool ChaseLocoTrack::End() {
    SetTargetLocoStrafe(conditionpeds::Ped(m_pContext), false);
    m_bNear = false;
    m_bLastMoving = false;
    return true;
}

bool ChaseLocoTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CEntity* target = ped != nullptr ? ped->GetTarget() : nullptr;
    if (target == nullptr) return false;
    // Two distances keep the ped from starting and stopping at one border. With a stop distance of
    // 1 and a near one of 2 it walks in to 1, then stays until the target is more than 2 away. The
    // defaults are equal and give a single border.
    const float stop = m_bNear ? m_fNearStopDistance : m_fStopDistance;
    const CVector at = ped->GetPosition();
    const float d = (target->GetPosition() - at).Magnitude();
    SteeringBehaviour& steering = ped->m_SteeringBehaviour;
    bool moving = false;
    if (d > stop) {
        m_bNear = false;
        if (ped->m_PedTether.IsInsideTether(target, 0.0f)) {
            // The speed is kChaseSpeed at the stop distance and grows with the distance beyond it,
            // up to kChaseMaxSpeed.
            const float speed = std::clamp(kChaseSpeed + kChaseSpeedFactor * (d - stop), kChaseSpeed, kChaseMaxSpeed);
            moving = steering.MakeForTarget(target, kSteerFlags, speed, kChaseTolerance);
        } else {
            // The target stands outside the tether, so the ped makes for the target's position
            // drawn back into it, and stands still if there is no such point.
            CVector point = target->GetPosition();
            if (ped->m_PedTether.ConstrainToTether(point, -0.3f)) {
                // A still ped needs more distance to set off than a moving one needs to go on. At
                // 1.5 from the point the speed is 0.5 x (1.5 - 2), held to 0, for the still ped,
                // and 0.5 x (1.5 - 1) = 0.25 for the moving one.
                const float radius = m_bLastMoving ? 1.0f : 2.0f;
                const float speed = std::clamp(0.5f * ((point - at).Magnitude() - radius), 0.0f, 1.0f);
                moving = steering.MakeForTarget(point, kSteerFlags, speed, radius, nullptr, 0);
            } else {
                steering.StandStill();
            }
        }
    } else {
        m_bNear = true;
        // Close enough: the speed of the last step must not carry the ped
        // on into its target.
        steering.StandStill();
    }
    // With the option clear the flag stays as Begin left it, and a still ped is turned to its
    // target all the same.
    if (m_bStrafeWhileStill != 0) SetTargetLocoStrafe(ped, !moving);
    // Stored before the facing step, which reads it as this update's answer: a still ped's motion
    // direction is laid along its facing as well.
    m_bLastMoving = moving;
    if (TargetLocoStrafing(ped) || !moving) {
        const CVector way = TargetLocoFace(ped, target->GetPosition());
        if (!m_bLastMoving) {
            if (ActionIntention* intention = ped->GetActionIntention()) intention->m_IntentionVectors[0] = way;
        }
    }
    return true;
}

// ---- keep distance ----

void KeepDistanceLocoTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fUnusedNear = 3.0f;
    m_fUnusedFar = 6.0f;
}

bool KeepDistanceLocoTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bLastMoving = false;
    SetTargetLocoStrafe(conditionpeds::Ped(context), false);
    return true;
}

bool KeepDistanceLocoTrack::End() {
    SetTargetLocoStrafe(conditionpeds::Ped(m_pContext), false);
    m_bLastMoving = false;
    return true;
}

bool KeepDistanceLocoTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CEntity* target = ped != nullptr ? ped->GetTarget() : nullptr;
    if (target == nullptr) return false;
    float far = kFar;
    const CPed* player = FindPlayerPed();
    if (player != nullptr && ped->m_PedSocial.GetSocialPartner() == player && ped->m_PedSocial.ReadyToBeKissed())
        far = kFarForAKiss;
    // Midway between 0.8 and the far limit: the distance from the target at which the goal is set.
    const float k = 0.5f * (0.8f + far);
    const CVector at = ped->GetPosition();
    CVector away = at - target->GetPosition();
    away.Normalize();
    const CVector goal = target->GetPosition() + k * away;
    const float dx = at.x - goal.x, dy = at.y - goal.y;
    // Positive when the ped is more than k from the goal. Take k = 2 on level ground. At 5 from
    // the target the goal is 3 away, s = 9 - 4 = 5, and the ped walks in normally. At 0.5 the goal
    // is 1.5 away, s = 2.25 - 4 = -1.75, and if it moves it strafes back with its face to the
    // target.
    const float s = dx * dx + dy * dy - k * k;
    const uint32_t flags = 0x10u | (s > 0.0f ? 8u : 0u);
    const bool moving = ped->m_SteeringBehaviour.MakeForTarget(goal, flags, 1.0f, k, nullptr, 0);
    m_bLastMoving = moving;
    SetTargetLocoStrafe(ped, s <= 0.0f && moving);
    // A standing ped faces the target with no throttle. A strafing one only has its facing set, so
    // that the steering's motion stays; a ped walking in is left to the steering.
    if (!moving) {
        TargetLocoFaceAndStop(ped, target->GetPosition());
    } else if (TargetLocoStrafing(ped)) {
        TargetLocoFace(ped, target->GetPosition());
    }
    return true;
}

// ---- guard ----

void GuardLocoTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fInnerRadius = 1.0f;
    m_fLeashRadius = 7.0f;
    m_fMargin = 0.6f;
    m_fArrivalDistance = 1.0f;
    m_fPathRadius = 0.15f;
    m_fSpeedScale = 1.25f;
}

bool GuardLocoTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bLastMoving = false;
    m_bArrived = false;
    SetTargetLocoStrafe(conditionpeds::Ped(context), false);
    return true;
}

bool GuardLocoTrack::End() {
    SetTargetLocoStrafe(conditionpeds::Ped(m_pContext), false);
    m_bLastMoving = false;
    m_bArrived = false;
    return true;
}

bool GuardLocoTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CPed* guarded = ped != nullptr ? ped->m_pGuardedPed.Get() : nullptr;
    if (guarded == nullptr) return false;
    const CVector g = guarded->GetPosition();
    const CVector at = ped->GetPosition();
    // Without a target the guard's own place is the wish, so it stays put while between the inner
    // and leash radii of the guarded ped.
    CVector t = at;
    CEntity* target = ped->GetTarget();
    // Both allowances depend on the last update, to stop flicker. A still guard gets half as much
    // path radius again, and one that has arrived keeps its stance until it is twice the arrival
    // distance from its spot.
    const float pathRadius = m_fPathRadius * (m_bLastMoving ? 1.0f : 1.5f);
    const float arrival = m_fArrivalDistance * (m_bArrived ? 2.0f : 1.0f);
    SetTargetLocoStrafe(ped, false);
    float leash = m_fLeashRadius;
    if (target != nullptr) {
        ped->m_PedCombat.DetermineCombatZone();
        t = target->GetPosition();
        // Keeps the spot short of the target by the margin. With the default 7 and 0.6, a target 5
        // away gives a leash of 4.4, and one 20 away leaves it at 7.
        leash = std::min(leash, TargetLocoFlatDistance(g, t) - m_fMargin);
    }
    // The spot is worked out at the guarded ped's height, so a target above or below doesn't lift
    // it.
    t.z = g.z;
    // A target right on the guarded ped gives no side to stand on: the
    // guard keeps to its own side.
    CVector out(t.x - g.x, t.y - g.y, 0.0f);
    const float reach = out.Magnitude2D();
    if (out.Normalize() == 0.0f) {
        out = CVector(at.x - g.x, at.y - g.y, 0.0f);
        if (out.Normalize() == 0.0f) out = CVector(0.0f, 1.0f, 0.0f);
    }
    // The inner radius goes first: a target 0.5 away puts the guard at 1.0 on that side, although
    // the leash is then -0.1.
    if (reach < m_fInnerRadius) {
        t = g + m_fInnerRadius * out;
    } else if (reach > leash) {
        // A leash below zero would put the spot on the far side of the guarded ped, so it is held
        // at 0.
        t = g + std::max(leash, 0.0f) * out;
    }
    // With the default scale the speed is 0.625 at 1 from the spot and 1.25 from 2 on; near the
    // spot it doesn't drop under 0.25.
    const float speed = m_fSpeedScale * std::clamp(0.5f * TargetLocoFlatDistance(at, t), 0.2f, 1.0f);
    const bool moving = ped->m_SteeringBehaviour.MakeForTarget(t, kSteerFlags, speed, pathRadius, nullptr, 0);
    m_bLastMoving = moving;
    if (!moving || TargetLocoFlatDistance(at, t) <= arrival) {
        m_bArrived = true;
        // The flag was cleared above at each update, so a guard strafes only while it counts as
        // arrived.
        SetTargetLocoStrafe(ped, true);
        if (target != nullptr) TargetLocoFace(ped, target->GetPosition());
    } else {
        m_bArrived = false;
    }
    return true;
}

// ---- tether ----

void TetherLocoTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bGoForTarget = 1;
    m_fOffsetX = 0.0f;
    m_fOffsetY = 0.0f;
    m_fRadius = -1.0f;
    m_fArrivalRadius = 1.0f;
    m_bFaceWhenStill = 1;
    m_bCopyLeaderFacing = 0;
    m_bNoSmoothing = 0;
    m_bBoost = 0;
    m_fBoostFactor = 0.05f;
    m_fBoostMinDistance = 1.0f;
    m_bMoveOnlyInside = 0;
    std::fill(std::begin(m_afSamples), std::end(m_afSamples), 0.0f);
    m_nNextSample = 0;
    m_vecPrevGoal = CVector(0.0f, 0.0f, 0.0f);
}

bool TetherLocoTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bMoving = false;
    // Cleared first so that End puts back only a radius saved by this run; a negative m_fRadius
    // leaves the tether's own in force.
    m_bRadiusSaved = false;
    CPed* ped = conditionpeds::Ped(context);
    SetTargetLocoStrafe(ped, false);
    if (ped != nullptr && ped->m_PedTether.IsTethered()) {
        Tether& tether = ped->m_PedTether.m_Tether;
        tether.m_vecOffset = CVector(m_fOffsetX, m_fOffsetY, 0.0f);
        if (m_fRadius >= 0.0f) {
            m_fSavedRadius = tether.m_fRadius;
            m_bRadiusSaved = true;
            tether.m_fRadius = m_fRadius;
        }
        // Gives the speed boost a starting point. Otherwise its first measure would run from an
        // old goal and read as a great jump.
        m_vecPrevGoal = tether.GetTetherPosition();
    }
    return true;
}

bool TetherLocoTrack::End() {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return true;
    SetTargetLocoStrafe(ped, false);
    Tether& tether = ped->m_PedTether.m_Tether;
    // The offset goes back to zero, not to an earlier value; only the radius is saved and
    // restored.
    tether.m_vecOffset = CVector(0.0f, 0.0f, 0.0f);
    if (m_bRadiusSaved) tether.m_fRadius = m_fSavedRadius;
    m_bRadiusSaved = false;
    return true;
}

float TetherLocoTrack::SmoothedSpeed(float speed, const CPed* tetherPed) {
    // A speed of 0 or a leader slower than 0.01 empties the samples, so a later start isn't held
    // back by old ones.
    const bool leaderStill = tetherPed != nullptr && tetherPed->m_vecMoveSpeed.Magnitude2D() < 0.01f;
    if (speed == 0.0f || leaderStill) {
        // No easing out: a follower of a leader who stopped stops with him.
        std::fill(std::begin(m_afSamples), std::end(m_afSamples), 0.0f);
        m_nNextSample = 0;
        return speed;
    }
    if (m_bNoSmoothing != 0) return speed;
    m_afSamples[m_nNextSample] = speed;
    m_nNextSample = (m_nNextSample + 1) % kNumSamples;
    float sum = 0.0f;
    int count = 0;
    for (float sample : m_afSamples) {
        sum += sample;
        // Only filled places count. After two samples of 0.4 and 0.8 the answer is 1.2 / 2 = 0.6,
        // not a sum thinned out by the empty places.
        if (sample > 0.0f) ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : speed;
}

void TetherLocoTrack::Face(CPed& owner, CEntity* target, CPed* tetherPed) {
    // Runs after the steering and reads m_bMoving from it. Facing when still takes precedence over
    // copying the leader, and the strafe flag is set for one case only, a still owner with a
    // target; each other case clears it.
    CPed* master = owner.m_PedAlly.GetAllyMasterLeader();
    bool strafe = false;
    if (m_bFaceWhenStill != 0) {
        if (target != nullptr && !m_bMoving) {
            strafe = true;
            TargetLocoFace(&owner, target->GetPosition());
        } else if (!m_bMoving && tetherPed != nullptr &&
                   (tetherPed == master || (tetherPed->IsPlayer() && owner.m_PedSocial.ReadyToBeKissed()))) {
            TargetLocoFaceAndStop(&owner, tetherPed->GetPosition());
        }
    } else if (m_bCopyLeaderFacing != 0) {
        // A ped flagged to walk hand in hand but holding no hands doesn't copy the leader.
        const bool handInHandAlone =
            owner.m_PedFlags.Get(kPedFlagWalksHandInHand) && !owner.m_PedFlags.Get(kPedFlagHoldingHands);
        if (!handInHandAlone && master != nullptr && tetherPed == master && master->GetMotionSpeed() == 0.0f) {
            const ActionIntention* theirs = master->GetActionIntention();
            ActionIntention* mine = owner.GetActionIntention();
            if (theirs != nullptr && mine != nullptr) {
                // Both directions come from the standing leader, so the follower turns as he does;
                // the zero throttle keeps it in place.
                mine->m_IntentionVectors[1] = theirs->m_IntentionVectors[1];
                mine->m_IntentionVectors[0] = theirs->m_IntentionVectors[0];
                mine->m_fThrottle = 0.0f;
            }
        }
    }
    SetTargetLocoStrafe(&owner, strafe);
}

bool TetherLocoTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr || !ped->m_PedTether.IsTethered()) return false;
    PedTether& pedTether = ped->m_PedTether;
    const Tether& tether = pedTether.m_Tether;
    CPed* tetherPed = tether.GetTetherPed();
    CEntity* target = m_bGoForTarget != 0 ? ped->GetTarget() : nullptr;

    CVector goal;
    // The target is the goal only if the tether allows going to it. Otherwise it is the tether's
    // position, or the formation slot when the tether ped is the owner's ally leader and a slot is
    // given.
    if (target != nullptr && pedTether.m_bMoveToTarget) {
        goal = target->GetPosition();
    } else {
        goal = tether.GetTetherPosition();
        if (tetherPed != nullptr && tetherPed == ped->m_PedAlly.GetAllyMasterLeader()) {
            CVector slot;
            if (ped->m_PedAlly.GetAllyFormationPos(slot)) goal = slot;
        }
    }
    const CVector at = ped->GetPosition();
    const float d = TargetLocoFlatDistance(at, goal);
    bool allowed = true;
    if (m_bMoveOnlyInside != 0) {
        const Minigame* game = Minigame::ms_pCurMinigame;
        // With m_bMoveOnlyInside set, the steering is left uncalled outside the tether and during
        // a running minigame.
        allowed = pedTether.IsInsideTether(0.0f) && !(game != nullptr && game->m_bRunning);
    }

    // The speed grows with the distance past the arrival radius, measured in tether radii. With
    // arrival 1 and radius 4 a ped 3 away gets 0.5, one 5 away gets 1, and one within 1 gets 0. A
    // radius of 0 or less can't divide, so the tether's fixed speed is used.
    float speed = tether.m_fRadius > 0.0f ? std::max(d - m_fArrivalRadius, 0.0f) / tether.m_fRadius : pedTether.m_fSpeed;
    if (m_bBoost != 0 && d >= m_fBoostMinDistance) {
        CVector forward = ped->GetForwardVector();
        // The difference isn't normalized, so this asks for a goal more than 0.45 ahead along the
        // ped's forward, not for an angle.
        if (DotProduct(goal - at, forward) > 0.45f) {
            const float moved = TargetLocoFlatDistance(goal, m_vecPrevGoal);
            const float step = CTimer::ms_fTimeStep;
            // Adds for a goal that is itself moving. A shift of 0.1 in a time step of 1 gives 0.1
            // x 50 x 0.05 = 0.25 with the default factor. A zero time step adds nothing.
            speed += step != 0.0f ? moved * 50.0f / step * m_fBoostFactor : 0.0f;
        }
    }
    // Limited before smoothing, so one fast jump of the goal can't put an oversized sample among
    // the kept ones.
    speed = std::clamp(speed, 0.0f, kMaxSpeed);
    speed = SmoothedSpeed(speed, tetherPed);

    if (allowed) {
        const bool leaderBusy =
            tetherPed != nullptr && (ped->m_PedCombat.IsOutOfReach(tetherPed, 5.0f, 1.0f) ||
                                     (pedTether.IsInsideTether(0.0f) && tetherPed->m_PedMemory.m_pUsedProp.Get() != nullptr));
        // The tether ped is out of reach, or is using a prop while the follower is already inside
        // the tether. The follower stands, and the facing step below is skipped.
        if (leaderBusy) {
            m_bMoving = false;
            ped->m_SteeringBehaviour.StandStill();
            return false;
        }
        const uint32_t flags = kSteerFlags | (ped->m_PedFlags.Get(kPedFlagWalksHandInHand) ? 8u : 0u);
        m_bMoving = ped->m_SteeringBehaviour.MakeForTarget(goal, flags, speed, m_fArrivalRadius, nullptr, 0);
    }
    // Kept only after the boost has compared it with the former goal.
    m_vecPrevGoal = goal;
    // A crawl below 0.1 counts as standing, so Face may turn the ped to its target or leader.
    if (speed < 0.1f) m_bMoving = false;

    Face(*ped, target, tetherPed);
    if (target != nullptr) ped->m_PedCombat.DetermineCombatZone();
    return true;
}

// ---- waiting for a clear shot ----

bool WaitForTargetLocoTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    m_pOwner = ped;
    m_bSpotFound = false;
    m_fSearchDistance = 0.0f;
    // A random step makes searches test different distances from one run to the next.
    m_fSearchStep = TargetLocoRandom(1.0f, 3.0f);
    SetTargetLocoStrafe(ped, false);
    return true;
}

bool WaitForTargetLocoTrack::End() {
    SetTargetLocoStrafe(m_pOwner.Get(), false);
    m_bSpotFound = false;
    return true;
}

// Must succeed before a spot is tested or searched for: it refreshes the target and the position
// that both steps measure from.
bool WaitForTargetLocoTrack::UpdateTarget() {
    CPed* owner = m_pOwner.Get();
    CPed* target = owner != nullptr ? owner->m_PedMemory.ValidateTarget() : nullptr;
    m_pTarget = target;
    if (target == nullptr) return false;
    m_vecTargetPos = target->GetPosition();
    return true;
}

bool WaitForTargetLocoTrack::IsValidPos(const CVector& spot, bool testSight) const {
    CPed* owner = m_pOwner.Get();
    CPed* target = m_pTarget.Get();
    if (owner == nullptr || target == nullptr) return false;
    if (target->IsRunning()) {
        const ActionIntention* theirs = target->GetActionIntention();
        // A positive product means the spot lies ahead of a running target, in the half he is
        // moving into; such a spot is refused.
        if (theirs != nullptr && DotProduct(spot - m_vecTargetPos, theirs->m_IntentionVectors[0]) > 0.0f) return false;
    }
    if (!owner->m_PedTether.IsInsideTether(spot, 0.0f)) return false;
    const float spotBearing = CGeneral::GetHeading(m_vecTargetPos, spot);
    const float ownerBearing = CGeneral::GetHeading(m_vecTargetPos, owner->GetPosition());
    // Compares the bearings of spot and owner as seen from the target, so the owner isn't sent
    // round to another side of him.
    if (std::fabs(CGeneral::LimitRadianAngle(spotBearing - ownerBearing)) > kMaxBearingChange) return false;
    if (!owner->m_PedCombat.CheckLineOfFire(spot, target, PedCombat::kLofIgnoreMoving | PedCombat::kLofReservedSpots))
        return false;
    // Tests the straight way from the owner to the spot against buildings and objects. Update
    // leaves it out when it checks a spot it has already chosen.
    if (testSight) {
        CColPoint point;
        CEntity* hit = nullptr;
        if (CWorld::ProcessLineOfSight(owner->GetPosition(), spot, point, hit,
                                       CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS) &&
            hit != nullptr)
            return false;
    }
    return true;
}

bool WaitForTargetLocoTrack::SearchForSpot(CPed& owner) {
    float range = 1.5f;
    if (owner.m_pWeapon != nullptr && owner.m_pWeapon->GetRange() > 0.0f) range = owner.m_pWeapon->GetRange();
    // First the search widens outward from the target, starting on the owner's side, and goes on
    // from the distance reached by the last call. Once that distance has come to the weapon's
    // range, or 1.5 without one, single random tries take over.
    if (m_fSearchDistance < range) {
        const float base = CGeneral::GetHeading(m_vecTargetPos, owner.GetPosition());
        for (int i = 0; i < kRings; ++i) {
            m_fSearchDistance += m_fSearchStep;
            // The ring's two sides; the first ring has only the one heading.
            for (int side = 0; side < (i == 0 ? 1 : 2); ++side) {
                // Each further ring lies one step farther out and 45 degrees farther round to both
                // sides. With a step of 2 from a fresh start the tries are at 2 straight on, at 4
                // and 45 degrees, then at 6 and 90 degrees, as far as kRings goes.
                const float turn = static_cast<float>(i) * kTargetLocoPi / 4.0f;
                const float heading = CGeneral::LimitRadianAngle(side == 0 ? base + turn : base - turn);
                CVector candidate = m_vecTargetPos + m_fSearchDistance * CGeneral::GetHeadingVector(heading);
                candidate.z = CWorld::FindGroundZForCoord(candidate.x, candidate.y, CWorld::QUERY_BUILDINGS);
                if (IsValidPos(candidate, true)) {
                    m_vecSpot = candidate;
                    m_bSpotFound = true;
                    return true;
                }
            }
        }
        // True without a spot as well: it lets Update finish its stance, and m_bSpotFound tells
        // whether there is one.
        return true;
    }
    const float heading = TargetLocoRandom(0.0f, 2.0f * kTargetLocoPi);
    // The inner limit follows the range when that is below 1, so the bounds stay in order.
    const float radius = TargetLocoRandom(std::min(1.0f, range), range);
    CVector candidate = m_vecTargetPos + radius * CGeneral::GetHeadingVector(heading);
    candidate.z = owner.GetPosition().z + 1.0f;
    if (!IsValidPos(candidate, true)) return false;
    m_vecSpot = candidate;
    m_bSpotFound = true;
    // The next search starts over with the rings and a new step.
    m_fSearchDistance = 0.0f;
    m_fSearchStep = TargetLocoRandom(1.0f, 3.0f);
    return true;
}

bool WaitForTargetLocoTrack::Update(float) {
    CPed* owner = m_pOwner.Get();
    if (owner == nullptr || !UpdateTarget()) return false;
    CPed* target = m_pTarget.Get();
    // Facing the target and strafing is the stance that the early returns below leave in place.
    const CVector way = TargetLocoFace(owner, m_vecTargetPos);
    if (ActionIntention* intention = owner->GetActionIntention()) intention->m_IntentionVectors[0] = way;
    SetTargetLocoStrafe(owner, true);

    SteeringBehaviour& steering = owner->m_SteeringBehaviour;
    PedTether& tether = owner->m_PedTether;
    // Getting back inside the tether goes before any search for a spot.
    if (tether.IsTethered() && !tether.IsInsideTether(0.0f)) {
        CVector back = owner->GetPosition();
        tether.ConstrainToTether(back, -0.3f);
        steering.MakeForTarget(back, 0, 1.5f, 0.3f, nullptr, 0);
        return true;
    }
    // A spot is sought only by a ped with a ranged weapon whose target is more than 1 higher or
    // lower than itself.
    if (!owner->m_PedCombat.HasRangedWeapon() || std::fabs(m_vecTargetPos.z - owner->GetPosition().z) <= 1.0f)
        return true;

    bool moving = false;
    if (m_bSpotFound) {
        if (IsValidPos(m_vecSpot, false)) {
            moving = steering.MakeForTarget(m_vecSpot, 0x2261C, 1.5f, 0.3f, nullptr, 0);
        } else {
            // The spot no longer serves, for instance because the target moved; the search below
            // starts afresh in this same update.
            m_bSpotFound = false;
            m_fSearchDistance = 0.0f;
        }
    }
    // A spot found here is walked to from the next update on, as moving is still false. If a
    // random try fails, the waiting stance set above remains.
    if (!moving && !m_bSpotFound && !SearchForSpot(*owner)) return true;
    if (m_bSpotFound && moving) owner->SetReserveSpot(m_vecSpot);

    SetTargetLocoStrafe(owner, false);
    // Measured flat, so the height given to the spot doesn't count.
    if (m_bSpotFound && TargetLocoFlatDistance(owner->GetPosition(), m_vecSpot) < 0.5f)
        owner->m_PedMemory.m_bHasAttacked = false;
    if (!moving) {
        SetTargetLocoStrafe(owner, true);
    } else {
        SetTargetLocoStrafe(owner, PedAlwaysStrafes(*owner) && !target->IsRunning());
    }
    // The steering has run since the first turn, so a strafing ped's facing is set to the target
    // once more.
    if (TargetLocoStrafing(owner)) TargetLocoFace(owner, m_vecTargetPos);
    return true;
}

// ---- circling ----

void CircleAroundTargetLocoTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fRadius = 5.0f;
    m_fSpeed = 1.5f;
    m_bPositive = 1;
}

bool CircleAroundTargetLocoTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

bool CircleAroundTargetLocoTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    CEntity* target = ped != nullptr ? ped->GetTarget() : nullptr;
    if (target == nullptr) return false;
    const CVector at = ped->GetPosition();
    const CVector centre = target->GetPosition();
    const float step = m_bPositive != 0 ? kStepAngle : -kStepAngle;
    // The bearing has sine for x and cosine for y, which is why x comes first. For a ped due +y of
    // the target it is 0, and a positive step moves the goal towards +x. The goal lies on the
    // circle of m_fRadius, so the ped also drifts to that distance.
    const float a = CMaths::ATan2(at.x - centre.x, at.y - centre.y) + step;
    CVector goal = centre + m_fRadius * CVector(std::sin(a), std::cos(a), 0.0f);
    // Blocked: the goal turns on about the ped, at most once round.
    for (int turn = 0; turn < kMaxTurns && !CWorld::GetIsLineOfSightClear(at, goal, CWorld::QUERY_BUILDINGS); ++turn) {
        // The goal keeps its distance from the ped and takes the ped's height while it turns. If
        // no try is clear, the last one is used as it is.
        const float r = TargetLocoFlatDistance(goal, at);
        const float b = CMaths::ATan2(goal.x - at.x, goal.y - at.y) + step;
        goal = CVector(at.x + r * std::sin(b), at.y + r * std::cos(b), at.z);
    }
    return ped->m_SteeringBehaviour.MakeForTarget(goal, kSteerFlags, m_fSpeed, 0.0f, target, 0);
}
