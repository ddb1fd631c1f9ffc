/*
 * Brings a ped to a target, such as a car seat, a socket, a grapple anchor or a point of interest,
 * by writing its action intention; only the optional snap on arrival moves the ped directly. Begin
 * finds the target and socket, and Update then works out the target point afresh on each step,
 * steers, limits the throttle and decides whether the ped has arrived. m_bCloseFlagsSet ties the
 * methods together: it records that this track switched on the ped's strafe and exact-positioning
 * flags, so End knows to clear them.
 */
#include "game/actiontree/tracks/SeekEntityPositionTrack.h"

#include <algorithm>
#include <cmath>

#include "base/Maths.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/LocomotionTrack.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/POI.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/motion/MotionTrack.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Entity.h"

namespace {

// These are the authored fields with their stored offsets. Run-time members such as the target,
// the arrival flag and the remembered throttle are not listed, and Begin sets them up instead.
const StoredField kSeekFields[] = {
    AT_STORED_FIELD(SeekEntityPositionTrack, m_bRestoreThrottle, 24, S32),
    AT_STORED_FIELD(SeekEntityPositionTrack, m_bSnap, 28, S32),
    AT_STORED_FIELD(SeekEntityPositionTrack, m_TargetType, 32, S32),
    AT_STORED_FIELD(SeekEntityPositionTrack, m_fSpeed, 36, F32),
    AT_STORED_FIELD(SeekEntityPositionTrack, m_fSpeed2, 40, F32),
    AT_STORED_FIELD(SeekEntityPositionTrack, m_fCloseDistance, 44, F32),
    AT_STORED_FIELD(SeekEntityPositionTrack, m_fFacingTolerance, 48, F32),
    AT_STORED_FIELD(SeekEntityPositionTrack, m_SocketName, 52, Name),
};

// These two kinds take their point from the owner itself, so Update does not demand a target
// entity for them.
constexpr int kSeekGrappleAnchor = 11;
constexpr int kSeekPointOfInterest = 14;

// The point in the matrix's frame, in the world.
CVector SeekTransformPoint(const CMatrix& m, const CVector& v) {
    // x runs along the matrix's right axis, y along forward and z along up. With unturned axes at
    // (10, 0, 0), the point (1, 2, 0) becomes (11, 2, 0).
    return CVector(m.pos.x + m.right.x * v.x + m.forward.x * v.y + m.up.x * v.z,
                   m.pos.y + m.right.y * v.x + m.forward.y * v.y + m.up.y * v.z,
                   m.pos.z + m.right.z * v.x + m.forward.z * v.y + m.up.z * v.z);
}

bool IsZeroVector(const CVector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

AT_TRACK_LAYOUT(SeekEntityPositionTrack, kSeekFields);
ActionTreeName SeekEntityPositionTrack::m_MembersClassName("SeekEntityPositionTrack");
bool SeekEntityPositionTrack::s_updateOnBegin = true;

void SeekEntityPositionTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bRestoreThrottle = 0;
    m_bSnap = 0;
    m_TargetType = 3;
    m_fSpeed = 1.0f;
    m_fSpeed2 = 1.0f;
    // A distance is not below 0, so with this default the close approach does not begin.
    m_fCloseDistance = 0.0f;
    // A negative tolerance switches off the facing test in Update.
    m_fFacingTolerance = -3.1415927f;
    m_SocketName = ActionTreeName();
}

CPed* SeekEntityPositionTrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

// Builds the result in layers: first the anchor, the point of interest or the target's own matrix,
// then a seat or socket that replaces it. When no source is found, the caller's matrix is left as
// it was passed in.
void SeekEntityPositionTrack::getTargetMatrix(CMatrix* out) {
    CPed* owner = OwnerPed();
    CEntity* target = m_pTarget.Get();
    if (m_TargetType == kSeekGrappleAnchor && owner != nullptr) {
        *out = owner->GetGrappleHookAnchor();
    } else if (m_TargetType == kSeekPointOfInterest && owner != nullptr) {
        if (owner->m_pCurrentPOI != nullptr) static_cast<const CPOI*>(owner->m_pCurrentPOI)->GetTransform(out);
    } else if (target != nullptr) {
        if (const CMatrix* m = target->GetMatrix())
            *out = *m;
        else
            out->pos = target->GetPosition();
    }
    if (target == nullptr) return;
    if (m_TargetType == 3 && target->IsCar()) {
        // A socket found on the car wins; the seat position is the fallback.
        if (m_SocketInUse != 0 && G_GetSocketMat(target, m_SocketInUse, out, false)) return;
        const auto* car = static_cast<const CVehicle*>(target);
        static const ActionTreeName s_RightHandSide("GetOnRHS");
        const int seat = m_SocketName == s_RightHandSide ? 1 : 0;
        // The seat's entry position, or its seat position when that is zero.
        const VehicleSeat* record = car->m_seatList.GetSeat(seat);
        const CVector offset = record == nullptr                  ? CVector(0.0f, 0.0f, 0.0f)
                               : IsZeroVector(record->m_entryPos) ? record->m_seatPos
                                                                  : record->m_entryPos;
        // The position is taken from the car separately, so it is right even when the car has no
        // matrix.
        CMatrix frame;
        if (const CMatrix* m = car->GetMatrix()) frame = *m;
        frame.pos = car->GetPosition();
        CMatrix turned = frame;
        // Seat 1 is turned by 90 degrees and seat 0 by 270, so the ped faces across the car from
        // either side. The offset is applied through the unturned frame, because seat positions
        // are given in the car's own axes.
        turned.RotateZ(seat == 1 ? 3.14159265f / 2.0f : 4.712389f);
        *out = turned;
        out->pos = SeekTransformPoint(frame, offset);
        return;
    }
    // The result is ignored on purpose: if the socket is not found, the target's own matrix
    // serves.
    if (m_SocketInUse != 0) G_GetSocketMat(target, m_SocketInUse, out, false);
}

bool SeekEntityPositionTrack::TargetPresent() const {
    const CEntity* target = m_pTarget.Get();
    if (target == nullptr) return false;
    // A target with nothing to draw (its model gone) is not walked to; a
    // car always counts for a car entry.
    if (target->GetType() == ENTITY_TYPE_PROPANIM || target->m_pQvlObject != nullptr) return true;
    if (target->m_pAnimInstance != nullptr && target->m_pAnimInstance->m_pClump != nullptr) return true;
    return m_TargetType == 3 && target->IsCar();
}

void SeekEntityPositionTrack::ApplyCloseTest(CPed* ped, float distance) {
    // The precise approach is the path follower's exact-positioning flag.
    if (distance < m_fCloseDistance) {
        // Strafing is switched on only when the ped enters the close range, while exact
        // positioning is renewed on every close step.
        if (m_bCloseFlagsSet == 0) ped->m_bStrafeLocomotion = true;
        ped->m_bExactPositioning = true;
        m_bCloseFlagsSet = 1;
    } else {
        // The flags are cleared only if this track set them, so a ped that stays far away keeps
        // whatever other code chose.
        if (m_bCloseFlagsSet != 0) {
            ped->m_bStrafeLocomotion = false;
            ped->m_bExactPositioning = false;
        }
        m_bCloseFlagsSet = 0;
    }
}

bool SeekEntityPositionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bCloseFlagsSet = 0;
    m_bArrived = 0;
    // A negative value means that no throttle has been remembered, and Update then restores none.
    m_fRememberedThrottle = -1.0f;
    m_SocketInUse = m_SocketName.m_Value;
    CPed* owner = OwnerPed();
    if (owner == nullptr) return true;
    // A copy, because the lookup may supply a socket of its own; the track's authored name takes
    // precedence over it.
    unsigned socket = m_SocketInUse;
    m_pTarget = owner->GetTargetByType(m_TargetType, &socket);
    m_SocketInUse = m_SocketName.m_Value != 0 ? m_SocketName.m_Value : socket;
    CEntity* target = m_pTarget.Get();
    if (owner->IsPlayer() || (target != nullptr && target->IsPlayerPed())) CPed::gSuppressPlayerCombatSphere = true;
    if (owner->IsPlayer()) owner->GetPedMemory()->RecordAttackTime(5000);
    if (target == nullptr) {
        // A ped sent to use a prop seeks the prop: it becomes the target and
        // the target prop (no socket).
        if (auto* use = ObjectiveCast<UsePropObjective>(owner->m_ObjectiveQueue.GetCurrentObjective())) {
            if (CEntity* prop = use->GetProp()) {
                // The prop is given to the ped and not to m_pTarget, so for kinds that need a
                // target entity Update still ends this run.
                owner->m_PedTarget.SetTarget(prop, 3, CVector(0.0f, 0.0f, 0.0f));
                owner->m_pTargetProp = prop;
                owner->m_nTargetPropSocket = 0;
            }
        }
        return true;
    }
    CMatrix m;
    getTargetMatrix(&m);
    const CVector d = m.pos - owner->GetPosition();
    ApplyCloseTest(owner, d.Magnitude());
    // Read before the first Update below, which may overwrite the throttle.
    if (ActionIntention* intention = owner->GetActionIntention()) m_fRememberedThrottle = intention->m_fThrottle;
    // Steers in the same step, so the ped does not spend one on its old intention. Update ignores
    // the value passed.
    if (s_updateOnBegin) Update(CTimer::ms_fTimeStep / 50.0f);
    return true;
}

bool SeekEntityPositionTrack::Update(float) {
    CPed* owner = OwnerPed();
    if (owner == nullptr) return false;
    const bool anchorKind = m_TargetType == kSeekGrappleAnchor || m_TargetType == kSeekPointOfInterest;
    if (!anchorKind && !TargetPresent()) return false;
    ActionIntention* intention = owner->GetActionIntention();
    if (intention == nullptr) return false;

    float speed = m_fSpeed;
    // A ped opening a social exchange hurries to its partner.
    const CPedSocial& social = owner->m_PedSocial;
    if (!owner->IsPlayer() && social.IsSocializing() && social.m_nState <= CPedSocial::kStateInitiate) speed *= 2.0f;
    // A ped already going faster is not slowed: a speed of 1 with a throttle of 1.5 gives 1.5. A
    // negative throttle is not considered.
    if (intention->m_fThrottle >= 0.0f) speed = std::max(speed, intention->m_fThrottle);
    CMatrix m;
    getTargetMatrix(&m);
    const CVector p = m.pos;
    const bool moving = owner->m_SteeringBehaviour.MakeForTarget(p, 0x1011C, speed, m_fSpeed2, m_pTarget.Get(), 0);
    if (moving) {
        if (owner->IsPlayer()) {
            // The throttle is read again because the steering call above may have changed it.
            speed = std::max(speed, intention->m_fThrottle);
            intention->m_fThrottle = speed;
        }
        // The full throttle is remembered before the cap below. With 1.0 remembered and a cap of
        // 0.4, the ped slows to 0.4 near the target while 1.0 remains available for the restore at
        // the end.
        m_fRememberedThrottle = intention->m_fThrottle;
        const float t = GetThrottleForLocoToTarget(owner, p, speed);
        if (t >= 0.0f && t < m_fRememberedThrottle) intention->m_fThrottle = t;
    }
    const CVector toTarget = p - owner->GetPosition();
    const float distance = toTarget.Magnitude();
    ApplyCloseTest(owner, distance);

    // A point of interest faces along its right axis, the other kinds along forward.
    const CVector facing = m_TargetType == kSeekPointOfInterest ? m.right : m.forward;
    bool keep = false;
    // Close to a socket or point of interest, the ped turns to the target's facing. Once steering
    // has stopped, the code below covers the last stretch itself, until the ped is within 0.02 or
    // the track's speed is zero.
    if (m_bCloseFlagsSet != 0 && (m_SocketInUse != 0 || m_TargetType == kSeekPointOfInterest)) {
        intention->m_IntentionVectors[1] = CVector(facing.x, facing.y, 0.0f);
        if (!moving) {
            if (distance > 0.02f && std::fabs(m_fSpeed) > 0.00001f) {
                const float flat = std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y);
                // The test avoids a division by zero when the remaining distance is purely
                // vertical.
                if (flat > 0.0f) intention->m_IntentionVectors[0] = CVector(toTarget.x / flat, toTarget.y / flat, 0.0f);
                intention->m_fThrottle = m_fSpeed;
                const float t = GetThrottleForLocoToTarget(owner, p, m_fSpeed);
                if (t >= 0.0f && t < intention->m_fThrottle) intention->m_fThrottle = t;
            } else {
                intention->m_IntentionVectors[0] = CVector(facing.x, facing.y, 0.0f);
                m_bArrived = 1;
            }
        }
    }
    // Judged only after steering has stopped. While the ped is still turned too far away, keep
    // holds the track alive; a tolerance of 0.1 radians allows about 5.7 degrees.
    if (!moving && m_fFacingTolerance >= 0.0f) {
        CVector forward = owner->GetForwardVector();
        CVector f = facing;
        forward.Normalize();
        f.Normalize();
        if (CMaths::ACos(DotProduct(forward, f)) <= m_fFacingTolerance)
            m_bArrived = 1;
        else
            keep = true;
    }
    // Only Begin clears the arrival flag, so each later Update stops the throttle again and, with
    // m_bSnap, puts the ped back on the point.
    if (m_bArrived != 0) {
        intention->m_fThrottle = 0.0f;
        if (m_bSnap != 0) owner->SetPosition(p);
    }
    // Comes after the arrival has zeroed the throttle, so the restore wins and the ped leaves the
    // track at its earlier pace.
    if (!moving && !keep && m_bRestoreThrottle != 0 && m_fRememberedThrottle >= 0.0f)
        intention->m_fThrottle = m_fRememberedThrottle;
    return moving || keep;
}

bool SeekEntityPositionTrack::End() {
    CPed* owner = OwnerPed();
    const CEntity* target = m_pTarget.Get();
    if ((owner != nullptr && owner->IsPlayer()) || (target != nullptr && target->IsPlayerPed()))
        CPed::gSuppressPlayerCombatSphere = false;
    if (m_bCloseFlagsSet != 0 && owner != nullptr) {
        owner->m_bStrafeLocomotion = false;
        owner->m_bExactPositioning = false;
    }
    m_bCloseFlagsSet = 0;
    return true;
}

// Finds the throttle whose speed would cover the remaining distance in one time step. -1 means
// that no answer is possible, and Update then leaves the throttle alone.
float GetThrottleForLocoToTarget(CPed* ped, const CVector& target, float limit) {
    const float dt = CTimer::ms_fTimeStep / 50.0f;
    if (ped == nullptr || std::fabs(dt) <= 0.00001f) return -1.0f;
    const AM_RenObj* object = ped->m_pAnimInstance;
    if (object == nullptr) return -1.0f;
    // The upper layer's motion track before the base layer's.
    const AM_AnimTrack* track = AM_MotionTrack::Is(object->m_apAnimTracks[1]) ? object->m_apAnimTracks[1]
                                : AM_MotionTrack::Is(object->m_apAnimTracks[0]) ? object->m_apAnimTracks[0]
                                                                                 : nullptr;
    const auto* motion = static_cast<const AM_MotionTrack*>(track);
    const auto* loco = motion != nullptr ? dynamic_cast<const LocomotionTrack*>(motion->GetLocomotion()) : nullptr;
    if (loco == nullptr) return -1.0f;
    CVector towards = target - ped->GetPosition();
    towards.z = 0.0f;
    // Height is left out. With 0.1 units to go and a dt of 0.02 the speed asked for is 5, and it
    // falls as the ped closes in, which keeps it from overshooting.
    float t = loco->CalcThrottle(towards.Magnitude() / dt);
    // The locomotion record keeps no current throttle of its own (the
    // ped's intention carries it), so no throttle is raised to the limit.
    (void)limit;
    // Makes a tiny result exactly zero, since a slightly negative one would look like the "no
    // answer" value to callers testing for 0 or more.
    if (std::fabs(t) <= 0.00001f) t = 0.0f;
    return t;
}
