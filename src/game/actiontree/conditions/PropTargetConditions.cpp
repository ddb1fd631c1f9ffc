/*
 * Lets a ped catch projectiles, pick out a prop, pickup or projectile, and test the one it has
 * picked. Two fields on the ped carry the results between conditions: m_pTargetProp, with its
 * socket name, is the interaction target the later tests read, and m_pRememberedEntity in the
 * ped's memory is what the catch test tries first. Conditions that pick something write one or
 * both of them, so evaluating a condition can change what the next one sees. The catch itself goes
 * through a CCatchCone built anew for each evaluation from a joint of the ped.
 */
#include "game/actiontree/conditions/PropTargetConditions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/anim/AnimRenObj.h"
#include "game/collision/ColModel.h"
#include "game/core/ModelIndices.h"
#include "game/effects/FireManager.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/progress/Pickup.h"
#include "game/progress/Pickups.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/world/HitRecord.h"
#include "game/world/World.h"

// The horizontal, vertical and tilt angles are stored in degrees; Match turns them into radians
// when it builds the cone.
AT_CONDITION_FIELDS_STATICS(CatchProjectileCond, 44, AT_STORED_FIELD(CatchProjectileCond, m_nJoint, 4, S32),
                            AT_STORED_FIELD(CatchProjectileCond, m_fOffsetY, 8, F32),
                            AT_STORED_FIELD(CatchProjectileCond, m_fOffsetZ, 12, F32),
                            AT_STORED_FIELD(CatchProjectileCond, m_fHorizontal, 16, F32),
                            AT_STORED_FIELD(CatchProjectileCond, m_fVertical, 20, F32),
                            AT_STORED_FIELD(CatchProjectileCond, m_fLength, 24, F32),
                            AT_STORED_FIELD(CatchProjectileCond, m_fTilt, 28, F32),
                            AT_STORED_FIELD(CatchProjectileCond, m_bApproachingOnly, 32, S32),
                            AT_STORED_FIELD(CatchProjectileCond, m_bScanAll, 36, S32),
                            AT_STORED_FIELD(CatchProjectileCond, m_nUnused, 40, S32));
AT_CONDITION_FIELDS_STATICS(AttackPowerCond, 12, AT_STORED_FIELD(AttackPowerCond, m_fValue, 4, F32),
                            AT_STORED_FIELD(AttackPowerCond, m_Operator, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionTargetProp, 52, AT_STORED_FIELD(ConditionTargetProp, m_fRadius, 4, F32),
                            AT_STORED_FIELD(ConditionTargetProp, m_fPickupHeight, 8, F32),
                            AT_STORED_FIELD(ConditionTargetProp, m_bPickups, 12, S32),
                            AT_STORED_FIELD(ConditionTargetProp, m_bWeaponTest, 16, S32),
                            AT_STORED_FIELD(ConditionTargetProp, m_Model, 20, Name),
                            AT_STORED_FIELD(ConditionTargetProp, m_Socket, 24, Name),
                            AT_STORED_FIELD(ConditionTargetProp, m_fMaxProjectileSpeed, 28, F32),
                            AT_STORED_FIELD(ConditionTargetProp, m_Class, 32, Name),
                            AT_STORED_FIELD(ConditionTargetProp, m_bCheckHeight, 36, S32),
                            AT_STORED_FIELD(ConditionTargetProp, m_fHeightTolerance, 40, F32),
                            AT_STORED_FIELD(ConditionTargetProp, m_bAcceptCurrent, 44, S32),
                            AT_STORED_FIELD(ConditionTargetProp, m_bMakeEvaluated, 48, S32));
// The model is stored here as text, not as a name hash as in ConditionTargetProp, because Match
// looks it up by its string.
AT_CONDITION_FIELDS_STATICS(ConditionTargetProjectile, 20,
                            AT_STORED_FIELD(ConditionTargetProjectile, m_fRadius, 4, F32),
                            AT_STORED_FIELD(ConditionTargetProjectile, m_Model, 8, String),
                            AT_STORED_FIELD(ConditionTargetProjectile, m_bTargetsOnly, 12, S32),
                            AT_STORED_FIELD(ConditionTargetProjectile, m_fMaxSpeed, 16, F32));
AT_BARE_CONDITION_STATICS(ConditionTargetMyTargetsProp);
AT_BARE_CONDITION_STATICS(ConditionPropTargetIsTwoHanded);
AT_CONDITION_FIELDS_STATICS(ConditionPropTargetHeight, 16,
                            AT_STORED_FIELD(ConditionPropTargetHeight, m_Operator, 4, S32),
                            AT_STORED_FIELD(ConditionPropTargetHeight, m_fValue, 8, F32),
                            AT_STORED_FIELD(ConditionPropTargetHeight, m_bBoxHeight, 12, S32));
AT_CONDITION_FIELDS_STATICS(ConditionPropSpecialState, 8,
                            AT_STORED_FIELD(ConditionPropSpecialState, m_nState, 4, S32));
AT_CONDITION_FIELDS_STATICS(ConditionPropLifeTime, 12, AT_STORED_FIELD(ConditionPropLifeTime, m_fMilliseconds, 4, F32),
                            AT_STORED_FIELD(ConditionPropLifeTime, m_Operator, 8, S32));

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
// Faster than this nothing is caught, whatever the cone.
constexpr float kCatchMaxSpeed = 10000.0f;
// The model range a prop's name is looked up in.
constexpr int kLastNamedModel = 12199;

// The joint's world position; false when the skeleton is not posed or has
// no such joint.
bool JointPosition(const CEntity* owner, int joint, CVector* out, bool* posed) {
    // Through posed the caller can tell the two failures apart: false means there is no posed
    // skeleton, true with a false result means only the joint is missing. The position in out is
    // left alone on failure, so a caller may fill it with a fallback first.
    const AM_RenObj* body = owner->m_pAnimInstance;
    *posed = body != nullptr && body->GetNumJoints() > 0;
    if (!*posed) return false;
    const CMatrix* matrix = body->GetJointMatrix(joint);
    if (matrix == nullptr) return false;
    *out = CVector(matrix->pos);
    return true;
}

void SetInteractionTarget(CPed* ped, CEntity* entity, uint32_t name) {
    // Entity and socket name are written together so that a name belonging to an earlier target
    // cannot stay behind. Callers pass 0 when no socket is meant.
    ped->m_pTargetProp = entity;
    ped->m_nTargetPropSocket = name;
}

// The model index of a stored name; -1 for an unknown one.
int ModelOfName(const ActionTreeName& name) {
    return CModelInfo::GetModelIndexGivenNameHash(name.GetValue(), 0, kLastNamedModel);
}

// A ball game's objective that ran out, or a receiving one that is done,
// leaves the queue.
void UpkeepCatchObjectives(CPed* ped, bool caught) {
    // Only the current objective is looked at, so at most one is removed per call. A catch ends a
    // receiving objective at once, while a play-catch objective stays until it times out.
    Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
    if (auto* play = ObjectiveCast<PlayCatchObjective>(current)) {
        if (play->IsTimedOut()) ped->m_ObjectiveQueue.RemoveCurrentObjective();
    } else if (auto* receive = ObjectiveCast<ReceiveBallObjective>(current)) {
        if (receive->IsTimedOut() || caught) ped->m_ObjectiveQueue.RemoveCurrentObjective();
    }
}

// The pickup the ped's current pickup objective is for, -1 for none.
int ObjectivePickup(const CPed* ped) {
    // The result is a pickup handle, to be compared with m_nHandle and not with a slot in the
    // pickup array.
    const auto* objective = ObjectiveCast<PickupObjective>(ped->m_ObjectiveQueue.GetCurrentObjective());
    return objective != nullptr ? static_cast<int>(objective->m_nPickup) : -1;
}

// The targetable word of a model's tuning (offset 36); a model without
// tuning is not targetable.
bool Targetable(int model) {
    const ObjectButes* butes = conditionpeds::TuningOf(model);
    return butes != nullptr && butes->m_nTargetable != 0;
}

}  // namespace

// --- The catch cone ----------------------------------------------------------

CCatchCone::CCatchCone(const CEntity* owner, int joint, CVector offset, float tiltRadians, float length,
                       float horizontal, float vertical)
    : m_vecApex(owner->GetPosition()), m_fLength(length), m_fHorizontal(horizontal), m_fVertical(vertical) {
    // The heading is flattened first so that a leaning owner does not tilt the cone; only the tilt
    // angle does. A forward of (0, 1, 0) with a tilt of 30 degrees gives the unit axis (0, 0.866,
    // 0.5).
    CVector forward = owner->GetForwardVector();
    forward.z = 0.0f;
    forward.Normalize();
    m_vecAxis = CVector(forward.x * std::cos(tiltRadians), forward.y * std::cos(tiltRadians), std::sin(tiltRadians));
    bool posed = false;
    CVector at;
    if (JointPosition(owner, joint, &at, &posed)) {
        m_vecApex = at;
    } else if (posed) {
        // A joint the skeleton does not have: no cone.
        m_bValid = false;
    } else {
        // With no posed skeleton the apex is put 1 above the owner's position, and the length and
        // both angles grow by a fifth to make up for the rougher place: a length of 2 becomes 2.4.
        m_vecApex = CVector(owner->GetPosition()) + CVector(0.0f, 0.0f, 1.0f);
        m_fLength *= 1.2f;
        m_fHorizontal *= 1.2f;
        m_fVertical *= 1.2f;
    }
    // The offset is added last, whichever apex was chosen above. It runs along the owner's own
    // right, forward and up directions, not those of the joint, so it follows a lean that the
    // flattened axis ignores.
    CMatrix m;
    owner->GetTransform(&m);
    m_vecApex += m.right * offset.x + m.forward * offset.y + m.up * offset.z;
}

// Yaw and pitch are tested separately, each against its own half-angle, so the cross-section is a
// box and not an ellipse. With limits of 30 and 20 degrees, differences of 25 and 15 give 0.83 and
// 0.75 and pass, though an elliptical cone would refuse them. A point exactly on a limit is
// inside.
bool CCatchCone::IsInside(const CVector& point) const {
    if (!m_bValid) return false;
    const CVector v = point - m_vecApex;
    const float d = v.Magnitude();
    if (d > m_fLength) return false;
    const float axisYaw = CGeneral::GetYaw(m_vecAxis);
    const float axisPitch = CGeneral::GetATanOfXY(m_vecAxis.Magnitude2D(), m_vecAxis.z);
    const float pointYaw = CGeneral::GetYaw(v);
    const float pointPitch = CGeneral::GetATanOfXY(d, v.z);
    const float h = std::fabs(CGeneral::AngleDiff(pointYaw, axisYaw)) / m_fHorizontal;
    const float w = std::fabs(CGeneral::AngleDiff(pointPitch, axisPitch)) / m_fVertical;
    return h <= 1.0f && w <= 1.0f;
}

// Tests the path a moving body covers in the current time step, not just its position, so that a
// fast one cannot jump through the cone between two frames. Cheap refusals come first, then points
// along the path go through IsInside.
bool CCatchCone::Intersects(const CVector& position, const CVector& velocity, float radius, float maxSpeed,
                            bool approachingOnly) const {
    if (!m_bValid) return false;
    const float s = velocity.Magnitude();
    if (s > maxSpeed) return false;
    // A body all but at rest has no direction, and dividing by its speed below would blow up. It
    // is tested as a single point, before the approach test, so it can be caught even when only
    // approaching bodies count.
    if (s < 0.0001f) return IsInside(position);
    // Moving against the axis means coming towards the owner; flying across it or along with it
    // gives a product of zero or more and is refused.
    if (approachingOnly && DotProduct(velocity, m_vecAxis) >= 0.0f) return false;
    CColSphere reach;
    // IsInside accepts nothing farther from the apex than the length, so this sphere encloses the
    // whole cone. A line of flight that misses it needs no sampling.
    reach.Set(m_fLength, m_vecApex, 0, 0);
    CVector entry, exit;
    if (!reach.IntersectRay(position, velocity * (1.0f / s), entry, exit)) return false;
    // The move speed is a distance per time-step unit, so speed times step is the length of the
    // path sampled below.
    const float step = CTimer::ms_fTimeStep;
    const CVector end = position + velocity * step;
    const float stride = 0.0001f + radius;
    // Samples lie roughly one radius apart. A radius of 0.1 and a path of 1.0 give a stride of
    // 0.1001 and 1.10011 / 0.1001 = 10.99, so 10 points about 0.11 apart, both ends included. The
    // small constant in the stride keeps a zero radius from dividing by zero.
    const int n = std::max(1, static_cast<int>((0.00001f + stride + step * s) / stride));
    // A path shorter than the stride may give a single sample, the start position; the special
    // case avoids dividing by n - 1 = 0.
    const float t = n == 1 ? 0.0f : 1.0f / static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i) {
        if (IsInside(position + (end - position) * (static_cast<float>(i) * t))) return true;
    }
    return false;
}

// --- Catching and attack power ---------------------------------------------

bool CatchProjectileCond::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // The remembered entity counts only if it is a projectile; otherwise tracked is null and just
    // the scan below can find something.
    CEntity* tracked = GetEntityAsProjectile(ped->m_PedMemory.m_pRememberedEntity.Get());
    const CCatchCone cone(ped, m_nJoint, CVector(0.0f, m_fOffsetY, m_fOffsetZ), m_fTilt * kDegrees, m_fLength,
                          m_fHorizontal * kDegrees, m_fVertical * kDegrees);
    // The stored joint must be one of the skeleton's: otherwise nothing is
    // caught, and the objectives are left as they are.
    if (!cone.IsValid()) return false;
    const bool approaching = m_bApproachingOnly != 0;
    bool caught = false;
    if (tracked != nullptr) {
        caught = cone.Intersects(tracked->GetPosition(), tracked->GetMoveSpeed(), tracked->GetBoundRadius(),
                                 kCatchMaxSpeed, approaching);
    }
    // The scan is a fallback, so the remembered projectile goes before others that could be caught
    // in the same evaluation.
    if (m_bScanAll != 0 && !caught) {
        // The ped's position stands in when the joint cannot be read, since JointPosition leaves
        // origin alone on failure.
        CVector origin = ped->GetPosition();
        bool posed = false;
        JointPosition(ped, m_nJoint, &origin, &posed);
        for (int i = 0; i < CProjectileInfo::kNumProjectiles; ++i) {
            CProjectile* p = CProjectileInfo::ms_apProjectile[i];
            if (p == nullptr || !CProjectileInfo::ms_aProjectileInfo[i].m_bActive || p == tracked) continue;
            const CVector rel = CVector(p->GetPosition()) - origin;
            const CVector v = p->GetMoveSpeed();
            const float r = p->GetBoundRadius();
            // A rough distance filter ahead of the costlier cone test. With a length of 2, a speed
            // of 0.5 and a radius of 0.1 the limit is 2 + 25 + 0.1 = 27.1, so a projectile 30 away
            // is skipped.
            if (rel.Magnitude() >= m_fLength + 50.0f * v.Magnitude() + r) continue;
            // Here approaching is judged by the line from the joint to the projectile, in the cone
            // by its axis; a scanned moving projectile has to pass both.
            if (approaching && DotProduct(v, rel) >= 0.0f) continue;
            if (cone.Intersects(p->GetPosition(), v, r, kCatchMaxSpeed, approaching)) {
                caught = true;
                // Remembering the catch makes this projectile the tracked one at the next
                // evaluation. The first match in slot order wins, not the nearest.
                ped->m_PedMemory.m_pRememberedEntity = p;
                break;
            }
        }
    }
    // Runs for a miss as well, because timed-out objectives have to leave the queue then too.
    UpkeepCatchObjectives(ped, caught);
    return caught;
}

bool AttackPowerCond::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    const HitRecord* record = ped != nullptr ? ped->GetHitRecord() : nullptr;
    // The power a blow carried is the hit reaction's second value.
    return record != nullptr && Conditional::CompareFloat(record->m_fHitParamA, m_fValue, m_Operator);
}

// --- Picking a prop, pickup or projectile -----------------------------------

void ConditionTargetProp::Reset() {
    m_fRadius = 1.0f;
    m_fPickupHeight = 0.0f;
    m_bPickups = 1;
    m_bWeaponTest = 0;
    m_Model = ActionTreeName();
    m_Socket = ActionTreeName();
    m_fMaxProjectileSpeed = 1000.0f;
    m_Class = ActionTreeName();
    m_bCheckHeight = 0;
    m_fHeightTolerance = 2.0f;
    m_bAcceptCurrent = 0;
    m_bMakeEvaluated = 0;
}

// Works in stages: it may keep the current target, then searches either pickups and projectiles or
// props, never both. The pickup search records its find only in the remembered entity, while the
// socket search at the end also sets the interaction target.
bool ConditionTargetProp::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    PedMemory& memory = ped->m_PedMemory;
    const bool named = m_Model.GetValue() != 0;
    // The current target is accepted without any test of distance or height; only a stored model
    // name can rule it out, and then the search goes on.
    if (m_bAcceptCurrent != 0 && ped->m_pTargetProp != nullptr) {
        CEntity* current = ped->m_pTargetProp;
        if (!named || static_cast<int>(current->m_nModelIndex) == ModelOfName(m_Model)) {
            if (m_bMakeEvaluated != 0) memory.m_pRememberedEntity = current;
            return true;
        }
    }
    const int model = named ? ModelOfName(m_Model) : -1;
    // From here on -1 means that no model was asked for, so an unknown name has to fail now or it
    // would be taken for any model.
    if (named && model == -1) return false;

    CEntity* result = nullptr;
    // A ped that takes no pickups goes to the prop search even when the pickup flag is set.
    if (m_bPickups != 0 && ped->m_nTakesPickups != 0) {
        const CVector centre = CVector(ped->GetPosition()) + CVector(0.0f, 0.0f, m_fPickupHeight);
        // The call fills the static close-pickup list that the loop reads, so no other pickup
        // query may come between the two.
        CPickups::GetPickupsInRadius(centre, m_fRadius, true);
        const int wanted = ObjectivePickup(ped);
        // The loop stops at the first pickup that passes, so the order of the list decides between
        // several.
        for (int i = 0; i < CPickups::CurrentNumClosePickups && result == nullptr; ++i) {
            const int slot = CPickups::ClosestPickups[i];
            if (slot < 0 || slot >= CPickups::kNumPickups) continue;
            CPickup& pickup = CPickups::aPickUps[slot];
            // One still dropping to the ground cannot be reached yet.
            if (pickup.m_pObject == nullptr || pickup.Has(CPickup::kSettle) || !Targetable(pickup.m_nModel))
                continue;
            // A pickup objective for another pickup keeps the ped on that one.
            if (wanted != -1 && wanted != pickup.m_nHandle) continue;
            bool passes = true;
            if (m_bWeaponTest != 0) {
                const CBaseModelInfo* info = CModelInfo::GetModelInfo(pickup.m_nModel);
                const int weapon = info != nullptr ? CModelInfo::FindWeapon(info->m_nameHash) : -1;
                // Any one of the reasons is enough: the weapon is unlocked, the ped is the player,
                // its objective wants this pickup, it already targets the object, or the model is
                // found as a weapon other than 0. A model without info fails whatever else holds.
                passes = info != nullptr &&
                         (ped->IsWeaponUnlocked(pickup.m_nModel) || ped->IsPlayer() || wanted == pickup.m_nHandle ||
                          ped->m_pTargetProp == pickup.m_pObject || (weapon != 0 && weapon != -1));
            }
            if (passes) result = pickup.m_pObject;
        }
        // Projectiles are considered only after no pickup has passed, and only for a ped whose
        // prop targeting is on.
        if (result == nullptr && ped->m_PedTarget.m_bPropTargetOn) {
            const int slot = CProjectileInfo::GetClosestProjectile(centre, m_fRadius, m_fMaxProjectileSpeed, -1,
                                                                   nullptr, true);
            // An alternate-fire projectile that has landed lies as a trap (it
            // keeps hitting those who step on it) and is not picked up.
            if (slot != -1) {
                const CProjectileInfo& info = CProjectileInfo::ms_aProjectileInfo[slot];
                if (Targetable(info.m_weaponType) && !(info.m_bAltFire && info.m_bLanded))
                    result = CProjectileInfo::GetProjectile(slot);
            }
        }
    } else {
        const uint32_t socket = m_Socket.GetValue();
        // An empty socket name or one of the sync names leads to the ped's interactive prop
        // targeting; any other name is looked for on the closest entity of the stored model.
        bool syncName = socket == 0;
        for (int i = 0; i < CPAnimModelInfo::GetNumSyncs() && !syncName; ++i)
            syncName = CPAnimModelInfo::GetSyncHashName(i) == socket;
        if (syncName) {
            // The player's target is only tested, not refreshed, here; for other peds it is
            // brought up to date first.
            if (!ped->IsPlayer())
                ped->m_PedTarget.UpdatePropTarget(m_fRadius, m_bCheckHeight != 0, m_fHeightTolerance, false);
            const bool targeted = ped->m_PedTarget.IsPropTargeted(m_Class.GetValue(), m_fRadius, model, true, false, false);
            // The targeting keeps its choice in m_ChosenProp, so that is the entity to remember,
            // not m_pTargetProp.
            if (targeted && m_bMakeEvaluated != 0) memory.m_pRememberedEntity = memory.m_ChosenProp.m_pEntity.Get();
            return targeted;
        }
        // The world search goes by model, so a custom socket name without a model cannot match.
        if (model == -1) return false;
        CEntity* near = CWorld::GetClosestEntity(model, ped->GetPosition(), 10.0f, 8);
        if (near == nullptr) return false;
        CMatrix at;
        if (!G_GetSocketMat(near, socket, &at, true)) return false;
        // The distance is measured to the socket, not to the prop's own position, and a socket
        // exactly at the radius fails. Only the closest entity is tried; a farther one of the same
        // model gets no turn.
        if ((CVector(at.pos) - CVector(ped->GetPosition())).Magnitude() >= m_fRadius) return false;
        // The hoop is aimed at from anywhere: its socket needs no walk to it.
        if (MI_PXHOOP < 0 || model != MI_PXHOOP) {
            // The query gets a copy of the path follower's cache, so whatever it writes there does
            // not reach the follower.
            NPathFinding::CWalkableMeshCache cache = ped->m_PathFollower.m_PositionCache;
            if (!NPathFinding::CWalkableMeshQueryService::CanReachPoint(ped->GetPosition(), at.pos, &cache))
                return false;
        }
        // Written only after every test has passed, so a failed search leaves the earlier target
        // and socket as they were.
        SetInteractionTarget(ped, near, socket);
        if (m_bMakeEvaluated != 0) memory.m_pRememberedEntity = near;
        return true;
    }
    // When nothing was found the entity remembered earlier stays in place.
    if (result != nullptr) memory.m_pRememberedEntity = result;
    return result != nullptr;
}

bool ConditionTargetProjectile::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->m_PedTarget.m_bPropTargetOn) return false;
    // The search is centred on the middle of the ped: a height of 1.8 raises the centre by 0.9.
    const CVector centre = CVector(ped->GetPosition()) + CVector(0.0f, 0.0f, 0.5f * ped->GetHeight());
    int model = -1;
    if (const char* name = m_Model.GetString(); name != nullptr && name[0] != '\0')
        CModelInfo::GetModelInfo(name, &model, 0, 400);
    CEntity* owner = nullptr;
    if (m_bTargetsOnly != 0) {
        owner = ped->GetTarget();
        // With the flag set only projectiles of the ped's target count. Without a target the test
        // has to stop here, since a null owner below sets no such limit.
        if (owner == nullptr) return false;
    }
    // A stored speed of zero or less selects the default limit instead of refusing everything that
    // moves.
    const float limit = m_fMaxSpeed > 0.0f ? m_fMaxSpeed : CProjectileInfo::DefaultScanningMaxSpeed;
    const int slot = CProjectileInfo::GetClosestProjectile(centre, m_fRadius, limit, model, owner, false);
    CProjectile* found = slot != -1 ? CProjectileInfo::GetProjectile(slot) : nullptr;
    if (found == nullptr) return false;
    // The projectile becomes both the interaction target and the remembered entity, so the target
    // tests and the catch test can each go on with it.
    SetInteractionTarget(ped, found, 0);
    ped->m_PedMemory.m_pRememberedEntity = found;
    return true;
}

// --- Tests of the interaction target ----------------------------------------

bool ConditionTargetMyTargetsProp::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const CPed* target = conditionpeds::TargetAsPed(ped);
    if (target == nullptr || target->m_pTargetProp == nullptr) return false;
    // When both already share the prop nothing is written, which keeps the ped's own socket name;
    // setting the target again would reset it to 0.
    if (target->m_pTargetProp != ped->m_pTargetProp) SetInteractionTarget(ped, target->m_pTargetProp, 0);
    return true;
}

bool ConditionPropTargetIsTwoHanded::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pTargetProp == nullptr) return false;
    const ObjectButes* butes = conditionpeds::TuningOf(ped->m_pTargetProp->m_nModelIndex);
    // A target whose model has no tuning counts as not two-handed.
    return butes != nullptr && butes->m_nTwoHanded != 0;
}

bool ConditionPropTargetHeight::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    const CEntity* target = ped != nullptr ? ped->m_pTargetProp : nullptr;
    if (target == nullptr) return false;
    // Two different heights can be compared. The flag takes the size of the model's box, so one
    // from -0.25 to 0.75 gives 1.0 wherever the prop is. Otherwise it is the target's position
    // above the ped's, negative when the target lies lower.
    if (m_bBoxHeight != 0) {
        const CBaseModelInfo* info = CModelInfo::GetModelInfo(target->m_nModelIndex);
        const CColModel* col = info != nullptr ? info->GetColModel() : nullptr;
        if (col == nullptr) return false;
        const float height = col->m_boundingBox.m_max.z - col->m_boundingBox.m_min.z;
        return Conditional::CompareFloat(height, m_fValue, m_Operator);
    }
    return Conditional::CompareFloat(target->GetPosition().z - ped->GetPosition().z, m_fValue, m_Operator);
}

bool ConditionPropSpecialState::Match(ActionContext* context) {
    // Only state 1 asks a question, whether the target is burning. Other values match at once,
    // even without a ped or a target.
    if (m_nState != 1) return true;
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pTargetProp == nullptr) return false;
    return CFireManager::IsEntityOnFire(ped->m_pTargetProp);
}

bool ConditionPropLifeTime::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pWeapon == nullptr) return false;
    // Both times are widened to signed 64 bits before subtracting, so a start time ahead of the
    // clock gives a negative age: 1000 - 1500 is -500, not a huge positive number.
    const float age = static_cast<float>(static_cast<int64_t>(CTimer::m_snTimeInMilliseconds) -
                                         static_cast<int64_t>(ped->m_pWeapon->m_lifeStartTime));
    return Conditional::CompareFloat(age, m_fMilliseconds, m_Operator);
}
