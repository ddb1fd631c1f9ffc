/*
 * Works out where a ped must point to hit its target and writes that as the node's parameter.
 * Begin looks up the projectile's tuning record once. Each Update then picks a target, has
 * GetFireDir build the vector from the muzzle to the corrected target point, has AimAngle reduce
 * it to degrees, and maps those between the two stored angles onto the two stored parameters. The
 * last value stays in m_fCurrentParam, so losing the target freezes the parameter instead of
 * resetting it. Begin must run first, since it sets the context and the record that the rest
 * reads.
 */
#include "game/actiontree/tracks/AIAimParametricTrack.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/GlobalName.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/ParametricTracks.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/Entity.h"

namespace {

// Each entry ties a field to its byte offset and kind, so it must change together with the offsets
// noted in the header. The fields from 68 on are left out because they are filled at run time.
const StoredField kAIAimFields[] = {
    AT_STORED_FIELD(AIAimParametricTrack, m_bHorizontal, 24, S32),
    AT_STORED_FIELD(AIAimParametricTrack, m_fParamA, 28, F32),
    AT_STORED_FIELD(AIAimParametricTrack, m_fParamB, 32, F32),
    AT_STORED_FIELD(AIAimParametricTrack, m_fAngleA, 36, F32),
    AT_STORED_FIELD(AIAimParametricTrack, m_fAngleB, 40, F32),
    AT_STORED_FIELD(AIAimParametricTrack, m_fLeadFactor, 44, F32),
    AT_STORED_FIELD(AIAimParametricTrack, m_ProjectileName, 48, Name),
    AT_STORED_FIELD(AIAimParametricTrack, m_fNoTargetParam, 52, F32),
    AT_STORED_FIELD(AIAimParametricTrack, m_MuzzleSocket, 56, Name),
    AT_STORED_FIELD(AIAimParametricTrack, m_MuzzleBone, 60, S32),
    AT_STORED_FIELD(AIAimParametricTrack, m_TargetBone, 64, S32),
};

constexpr float kAimPi = 3.14159265358979f;
constexpr float kAimToDegrees = 180.0f / kAimPi;
// What a projectile without a tuning record flies at and drops by: the
// record's own defaults.
constexpr float kAimDefaultSpeed = 0.4f;
constexpr float kAimDefaultDrop = 1.0f;

// Where a joint of an animated body is now; the entity's position without
// the joint or a posed body.
CVector BonePosition(const CEntity* entity, int bone) {
    if (bone != 0 && entity->GetType() == ENTITY_TYPE_PED) {
        const AM_RenObj* body = static_cast<const CPed*>(entity)->m_pAnimInstance;
        if (const CMatrix* matrix = body != nullptr ? body->GetJointMatrix(bone) : nullptr) return CVector(matrix->pos);
    }
    return entity->GetPosition();
}

// The target's velocity per time step that the shot leads by.
CVector LeadVelocity(const CEntity* target) {
    const int type = target->GetType();
    if (type == ENTITY_TYPE_PED) {
        const auto* ped = static_cast<const CPed*>(target);
        // Someone in a vehicle moves with it, so the vehicle's speed is the one to lead by. This
        // comes before the time step test, which concerns peds on foot only.
        if (const CVehicle* vehicle = ped->m_pMyVehicle.Get()) return vehicle->m_vecMoveSpeed;
        // On foot: the frame's displacement over the frame's step, which is
        // its move speed; no step, no lead.
        if (!(CTimer::ms_fTimeStep > 0.0f)) return CVector(0.0f, 0.0f, 0.0f);
        return ped->m_vecMoveSpeed;
    }
    if (type == ENTITY_TYPE_VEHICLE) return static_cast<const CVehicle*>(target)->m_vecMoveSpeed;
    return CVector(0.0f, 0.0f, 0.0f);
}

}  // namespace

AT_TRACK_LAYOUT(AIAimParametricTrack, kAIAimFields);
ActionTreeName AIAimParametricTrack::m_MembersClassName("AIAimParametricTrack");

void AIAimParametricTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_bHorizontal = 1;
    m_fParamA = 0.0f;
    m_fParamB = 1.0f;
    m_fAngleA = 0.0f;
    m_fAngleB = 360.0f;
    m_fLeadFactor = 1.0f;
    m_ProjectileName = ActionTreeName();
    m_fNoTargetParam = 0.0f;
    m_MuzzleSocket = ActionTreeName();
    m_MuzzleBone = 0;
    m_TargetBone = 0;
}

bool AIAimParametricTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Update writes this value until a first target turns up.
    m_fCurrentParam = m_fNoTargetParam;
    ActionTreeName path[3] = {ActionTreeName("Weapons"), ActionTreeName("Projectiles"), m_ProjectileName};
    // Without a projectile name the pointer is null, and GetFireDir uses the default speed and
    // drop.
    m_pButes = m_ProjectileName.GetValue() != 0
                   ? static_cast<const ProjectileButes*>(
                         GlobalButes::Find(ActionTreeNamePath(3, path), ProjectileButes::m_MembersClassName))
                   : nullptr;
    return true;
}

CVector AIAimParametricTrack::MuzzlePosition(CPed* ped) const {
    // A socket on the context's prop comes first. With no socket named, no prop or a failed
    // lookup, the muzzle is the ped's bone instead.
    if (m_MuzzleSocket.GetValue() != 0 && m_pContext != nullptr) {
        if (const CPropAnim* prop = m_pContext->m_PropAnim.Get()) {
            CMatrix socket;
            if (G_GetSocketMat(prop, m_MuzzleSocket.GetValue(), &socket, false)) return CVector(socket.pos);
        }
    }
    return BonePosition(ped, m_MuzzleBone);
}

CVector AIAimParametricTrack::GetFireDir(CPed* ped, CEntity* target) const {
    const CVector muzzle = MuzzlePosition(ped);
    CVector aim = BonePosition(target, m_TargetBone);
    const float speed = m_pButes != nullptr ? m_pButes->m_fHorSpeedFullCharge : kAimDefaultSpeed;
    const float drop = m_pButes != nullptr ? m_pButes->m_fGravityScale : kAimDefaultDrop;
    // A projectile that does not fly gives no flight time to lead or drop by.
    if (!(speed > 0.0f)) return aim - muzzle;
    // Distance over speed gives the flight in time steps, to match the per-step velocity. At the
    // default 0.4, a target 10 units away is 25 steps off, so one moving 0.1 per step is led by
    // 2.5 units at a lead factor of 1.
    const float flight = (aim - muzzle).Magnitude() / speed;
    aim += LeadVelocity(target) * (flight * m_fLeadFactor);
    // Measured again, now to the led point, and in seconds at 50 steps each. A still target 10
    // units off at the default speed gives 10 / 20 = 0.5, which raises the aim by 0.5 * 8 * 1 *
    // 0.25 = 1 unit.
    const float seconds = (aim - muzzle).Magnitude() / (50.0f * speed);
    aim.z += 0.5f * 8.0f * drop * seconds * seconds;
    return aim - muzzle;
}

float AIAimParametricTrack::AimAngle(const CPed* ped, const CVector& v) const {
    if (m_bHorizontal != 0) {
        const CPropAnim* used = ped->m_PedMemory.m_pUsedProp.Get();
        const float h = used != nullptr ? used->GetHeading() : 0.0f;
        // With a prop heading of 0, an aim along +y reads 180 degrees and one along +x reads 270.
        // fmod keeps the sign of its input, so a negative result is moved up by a full turn.
        const float angle = std::fmod((kAimPi + h + std::atan2(v.x, v.y)) * kAimToDegrees, 360.0f);
        return angle < 0.0f ? angle + 360.0f : angle;
    }
    // A level aim gives 0, straight up 90 and straight down -90.
    return (kAimPi / 2.0f - std::atan2(v.Magnitude2D(), v.z)) * kAimToDegrees;
}

bool AIAimParametricTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    if (ped == nullptr) return true;
    // The ped's stored aim target overrides its targeting system's.
    const TargetingSystem* targeting = ped->GetTargetingSystem();
    CEntity* target = ped->m_pStoredAimTarget.Get();
    if (target == nullptr && targeting != nullptr) target = targeting->GetTarget();
    if (target != nullptr) {
        const float hi = std::max(m_fAngleA, m_fAngleB);
        const float lo = std::min(m_fAngleA, m_fAngleB);
        // The clamp does not wrap round the circle: between 0 and 90, an angle of 350 ends at 90.
        const float angle = std::clamp(AimAngle(ped, GetFireDir(ped, target)), lo, hi);
        // Two equal angles span nothing: the parameter sits at angle A's.
        float t = hi > lo ? (angle - lo) / (hi - lo) : 0.0f;
        // t was measured from the lower angle, so it is turned round when A is the higher one.
        // With A 30, B -10 and an angle of 20, t is 30 / 40 = 0.75 and becomes 0.25.
        if (m_fAngleA > m_fAngleB) t = 1.0f - t;
        m_fCurrentParam = m_fParamA + t * (m_fParamB - m_fParamA);
    }
    WriteParameter(m_pContext, m_fCurrentParam);
    return true;
}
