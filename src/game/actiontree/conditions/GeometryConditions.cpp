/*
 * Answers where things stand around a ped: distance, height, bearing, facing, combat zone, reach,
 * line of fire and obstacles on a swept path. A Match that measures against another entity picks
 * it first, often through a chain of fallbacks whose order differs between conditions, and returns
 * false when the chain finds nothing. The shared combat distances are fetched anew on each call
 * and cut the space around a target into zones. The hook, zone-join and grapple-pairing conditions
 * also act on the ped when they hold, so evaluating them is not free of effects.
 */
#include "game/actiontree/conditions/GeometryConditions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "base/General.h"
#include "base/Matrix.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionFrame.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/conditions/TargetReadings.h"
#include "game/ai/PedCombatLinks.h"
#include "game/collision/ColModel.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"

#define MF_FIELD(Class, member, offset, type) AT_STORED_FIELD(Class, member, offset, type)

AT_BARE_CONDITION_STATICS(ConditionIsTargetCrouching);
AT_BARE_CONDITION_STATICS(ConditionInAttackCone);
AT_BARE_CONDITION_STATICS(ConditionInWeaponRange);
AT_VALUE_COMPARE_STATICS(ConditionHeightOfTarget);
AT_CONDITION_FIELDS_STATICS(ConditionTargetRelativeHeight, 16, MF_FIELD(ConditionTargetRelativeHeight, m_bGrapple, 4, S32),
                     MF_FIELD(ConditionTargetRelativeHeight, m_fLower, 8, F32),
                     MF_FIELD(ConditionTargetRelativeHeight, m_fUpper, 12, F32));
AT_CONDITION_FIELDS_STATICS(ConditionIsTargetInRange, 12, MF_FIELD(ConditionIsTargetInRange, m_InnerZone, 4, S32),
                     MF_FIELD(ConditionIsTargetInRange, m_OuterZone, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionIsTargetOutOfReach, 12, MF_FIELD(ConditionIsTargetOutOfReach, m_fReachA, 4, F32),
                     MF_FIELD(ConditionIsTargetOutOfReach, m_fReachB, 8, F32));
AT_CONDITION_FIELDS_STATICS(ConditionLineOfFireClear, 8, MF_FIELD(ConditionLineOfFireClear, m_bExtraCheck, 4, S32));
// Fourteen four-byte fields run from offset 4 to offset 56, so the size is 56 + 4 = 60.
AT_CONDITION_FIELDS_STATICS(ConditionHasSweptSphereCollision, 60,
                     MF_FIELD(ConditionHasSweptSphereCollision, m_fRadius, 4, F32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_fStartX, 8, F32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_fStartY, 12, F32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_fStartZ, 16, F32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_fEndX, 20, F32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_fEndY, 24, F32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_fEndZ, 28, F32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_bPeds, 32, S32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_bNoDeadPeds, 36, S32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_bNoBuildings, 40, S32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_bNoVehicles, 44, S32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_bIgnoreProjectiles, 48, S32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_bHookFrame, 52, S32),
                     MF_FIELD(ConditionHasSweptSphereCollision, m_fLengthScale, 56, F32));
AT_CONDITION_FIELDS_STATICS(ConditionDistToTarget, 8, MF_FIELD(ConditionDistToTarget, m_fDistance, 4, F32));
// Array elements are registered one by one, each as a field of its own, so the four search
// switches take offsets 12 to 24.
AT_CONDITION_FIELDS_STATICS(ConditionGrapplingHookAnchord, 28, MF_FIELD(ConditionGrapplingHookAnchord, m_fHeight, 4, F32),
                     MF_FIELD(ConditionGrapplingHookAnchord, m_Op, 8, S32),
                     MF_FIELD(ConditionGrapplingHookAnchord, m_abSearch[0], 12, S32),
                     MF_FIELD(ConditionGrapplingHookAnchord, m_abSearch[1], 16, S32),
                     MF_FIELD(ConditionGrapplingHookAnchord, m_abSearch[2], 20, S32),
                     MF_FIELD(ConditionGrapplingHookAnchord, m_abSearch[3], 24, S32));
AT_CONDITION_FIELDS_STATICS(ConditionEngageDistance, 12, MF_FIELD(ConditionEngageDistance, m_bMidpoints, 4, S32),
                     MF_FIELD(ConditionEngageDistance, m_bOuter, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionInCombatZone, 12, MF_FIELD(ConditionInCombatZone, m_Zone, 4, S32),
                     MF_FIELD(ConditionInCombatZone, m_fTolerance, 8, F32));
AT_CONDITION_FIELDS_STATICS(ConditionJoinCombatZone, 12, MF_FIELD(ConditionJoinCombatZone, m_Unused, 4, S32),
                     MF_FIELD(ConditionJoinCombatZone, m_Zone, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionTargetRelativeCharacterSize, 12,
                     MF_FIELD(ConditionTargetRelativeCharacterSize, m_Op, 4, S32),
                     MF_FIELD(ConditionTargetRelativeCharacterSize, m_Kind, 8, S32));
AT_VALUE_COMPARE_STATICS(ConditionRangeToFocus);
AT_VALUE_COMPARE_STATICS(ConditionRangeToTarget);
AT_CONDITION_FIELDS_STATICS(ConditionTargetRelativePositionInsideBox, 32,
                     MF_FIELD(ConditionTargetRelativePositionInsideBox, m_afBox[0], 4, F32),
                     MF_FIELD(ConditionTargetRelativePositionInsideBox, m_afBox[1], 8, F32),
                     MF_FIELD(ConditionTargetRelativePositionInsideBox, m_afBox[2], 12, F32),
                     MF_FIELD(ConditionTargetRelativePositionInsideBox, m_afBox[3], 16, F32),
                     MF_FIELD(ConditionTargetRelativePositionInsideBox, m_afBox[4], 20, F32),
                     MF_FIELD(ConditionTargetRelativePositionInsideBox, m_afBox[5], 24, F32),
                     MF_FIELD(ConditionTargetRelativePositionInsideBox, m_Kind, 28, S32));
AT_CONDITION_FIELDS_STATICS(ConditionTargetRelativeOrientation, 16,
                     MF_FIELD(ConditionTargetRelativeOrientation, m_bGrapple, 4, S32),
                     MF_FIELD(ConditionTargetRelativeOrientation, m_fAngle, 8, F32),
                     MF_FIELD(ConditionTargetRelativeOrientation, m_fTolerance, 12, F32));
AT_CONDITION_FIELDS_STATICS(ConditionTargetRelativePedCollisionSpheres, 16,
                     MF_FIELD(ConditionTargetRelativePedCollisionSpheres, m_fMargin, 4, F32),
                     MF_FIELD(ConditionTargetRelativePedCollisionSpheres, m_fBearing, 8, F32),
                     MF_FIELD(ConditionTargetRelativePedCollisionSpheres, m_fTolerance, 12, F32));
AT_CONDITION_FIELDS_STATICS(ConditionTargetRelativePosition, 24,
                     MF_FIELD(ConditionTargetRelativePosition, m_fMaxDistance, 4, F32),
                     MF_FIELD(ConditionTargetRelativePosition, m_fBearing, 8, F32),
                     MF_FIELD(ConditionTargetRelativePosition, m_fTolerance, 12, F32),
                     MF_FIELD(ConditionTargetRelativePosition, m_bPair, 16, S32),
                     MF_FIELD(ConditionTargetRelativePosition, m_Kind, 20, S32));
AT_CONDITION_FIELDS_STATICS(ConditionRelativePosition, 16, MF_FIELD(ConditionRelativePosition, m_Subject, 4, S32),
                     MF_FIELD(ConditionRelativePosition, m_Relation, 8, S32),
                     MF_FIELD(ConditionRelativePosition, m_Reference, 12, S32));
#undef MF_FIELD

namespace {

// This zone code means no zone: ConditionIsTargetInRange treats it as a limit that is not set, and
// ConditionEngageDistance as a ped that holds no zone.
constexpr int kGeometryNoZone = 4;

// The interactive target of the ped's memory, and the entity word kept
// beside it.
CEntity* GeometryInteractiveTarget(const CPed& ped) { return ped.m_PedMemory.m_InteractiveTarget.m_pEntity.Get(); }
CEntity* GeometryMemorySlotEntity(const CPed& ped) { return ped.m_PedMemory.m_ChosenProp.m_pEntity.Get(); }

// The target, else the interactive target, else the memory's slot entity.
CEntity* GeometryTargetOrInteractive(const CPed& ped) {
    // The first entity found wins, so a ped with a target is never measured against its prop.
    // ConditionRangeToTarget uses the opposite order and asks the memory's slot first.
    if (CEntity* target = ped.GetTarget()) return target;
    if (CEntity* prop = GeometryInteractiveTarget(ped)) return prop;
    return GeometryMemorySlotEntity(ped);
}

CMatrix GeometryTransformOf(const CEntity& entity) {
    CMatrix m;
    entity.GetTransform(&m);
    return m;
}

// The vertical span of an entity's collision box in the world; false
// without a collision model.
bool GeometryVerticalSpan(const CEntity& entity, float& bottom, float& top) {
    const CColModel* col = entity.GetColModel();
    if (col == nullptr) return false;
    const float z = entity.GetPosition().z;
    // The box limits are simply added to the height of the position, so the entity's rotation
    // plays no part. At height 10, limits of -1 and 0.8 give a span from 9 to 10.8.
    bottom = z + col->m_boundingBox.m_min.z;
    top = z + col->m_boundingBox.m_max.z;
    return true;
}

}  // namespace

bool ConditionIsTargetCrouching::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = ped != nullptr ? conditionpeds::TargetAsPed(ped) : nullptr;
    return target != nullptr && target->m_PedFlags.Get(kPedFlagCrouching);
}

bool ConditionInAttackCone::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = ped != nullptr ? conditionpeds::TargetAsPed(ped) : nullptr;
    return target != nullptr && ped->m_PedCombat.InAttackCone(target);
}

bool ConditionInWeaponRange::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->HasWeaponEquiped()) return false;
    CEntity* target = ped->GetTarget();
    // This distance includes the height difference, unlike the flat one in
    // ConditionEngageDistance, and a target at exactly the weapon's range is outside. The weapon
    // check above has to come before m_pWeapon is dereferenced.
    return target != nullptr && (target->GetPosition() - ped->GetPosition()).Magnitude() < ped->m_pWeapon->GetRange();
}

bool ConditionHeightOfTarget::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CEntity* other = ped != nullptr ? GeometryTargetOrInteractive(*ped) : nullptr;
    return other != nullptr && Conditional::CompareFloat(other->GetHeight(), m_fValue, m_Op);
}

bool ConditionTargetRelativeHeight::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // The switch only puts the grapple target first. Without one, the search goes on to the
    // current target and then the best target, as it does with the switch off.
    CEntity* other = m_bGrapple != 0 ? ped->GetGrappleTarget() : nullptr;
    if (other == nullptr) other = ped->GetTarget();
    if (other == nullptr) other = conditionpeds::BestTarget(*ped);
    float bottom = 0.0f, top = 0.0f, otherBottom = 0.0f, otherTop = 0.0f;
    if (other == nullptr || !GeometryVerticalSpan(*ped, bottom, top) || !GeometryVerticalSpan(*other, otherBottom, otherTop)) {
        return false;
    }
    // The two fields are fractions of the ped's own span, 0 at its bottom and 1 at its top. For a
    // ped from 9 to 11, the values 0.5 and 1 give a band from 10 to 11.
    const float low = bottom + m_fLower * (top - bottom);
    const float high = bottom + m_fUpper * (top - bottom);
    // Any overlap with the band is enough, touching ends included. Against a band from 10 to 11,
    // an entity from 10.5 to 12.5 holds and one that starts at 11.2 does not.
    return otherTop >= low && otherBottom <= high;
}

bool ConditionIsTargetInRange::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CEntity* target = ped != nullptr ? ped->GetTarget() : nullptr;
    if (target == nullptr) return false;
    const targetreadings::CombatDistances d = targetreadings::CombatDistancesNow();
    const float distance = (target->GetPosition() - ped->GetPosition()).Magnitude();
    if (m_InnerZone != kGeometryNoZone) {
        // The near limit is the range of the zone before the inner one, less half a unit and never
        // below zero. If that range is 3, distances from 2.5 up pass.
        const float inner = std::max(0.0f, targetreadings::ZoneRange(d, m_InnerZone - 1) - 0.5f);
        if (distance < inner) return false;
    }
    if (m_OuterZone == kGeometryNoZone) return true;
    // The far limit gets the same half unit of slack: a zone range of 6 accepts distances up to
    // 6.5.
    return distance <= 0.5f + targetreadings::ZoneRange(d, m_OuterZone);
}

bool ConditionIsTargetOutOfReach::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* target = ped != nullptr ? conditionpeds::TargetAsPed(ped) : nullptr;
    if (target == nullptr || !ped->m_PedCombat.IsOutOfReach(target, m_fReachA, m_fReachB)) return false;
    // One target out of reach is not enough. Another one is sought, with the current target passed
    // along, and if it is a ped it must be out of reach as well. Finding none, or something that
    // is not a ped, leaves the first result standing.
    CPed* another = GetEntityAsPed(ped->m_PedTarget.FindNewTarget(target));
    return another == nullptr || ped->m_PedCombat.IsOutOfReach(another, m_fReachA, m_fReachB);
}

bool ConditionLineOfFireClear::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CEntity* target = ped != nullptr ? ped->GetTarget() : nullptr;
    return target != nullptr &&
           ped->m_PedCombat.CheckLineOfFire(target, m_bExtraCheck != 0 ? PedCombat::kLofBlast : 0u);
}

bool ConditionHasSweptSphereCollision::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const CVector start(m_fStartX, m_fStartY, m_fStartZ);
    // The scale stretches the path from its start point, which stays fixed. With a start y of 0,
    // an end y of 2 and a scale of 1.5, the sweep ends at y 3.
    const CVector end = start + (CVector(m_fEndX, m_fEndY, m_fEndZ) - start) * m_fLengthScale;
    // Start and end are local coordinates, so the path moves and turns with the ped, or with its
    // hook anchor when that frame is chosen.
    const CMatrix frame = m_bHookFrame != 0 ? ped->GetGrappleHookAnchor() : GeometryTransformOf(*ped);
    const CVector from = Multiply4x3(frame, start);
    const CVector to = Multiply4x3(frame, end);
    constexpr int kBuildings = 1, kVehicles = 2, kPeds = 4, kObjects = 8;
    // Objects are included in each sweep. Buildings and vehicles are included unless switched off,
    // while peds must be asked for: with all switches at 0 the mask is 8 + 1 + 2 = 11, and m_bPeds
    // makes it 15.
    int kinds = kObjects;
    if (m_bNoBuildings == 0) kinds |= kBuildings;
    if (m_bNoVehicles == 0) kinds |= kVehicles;
    if (m_bPeds != 0) {
        kinds |= kPeds;
        // The sweep starts from the ped's own frame, so once peds are included the ped itself must
        // be left out, or it could be reported as the obstacle.
        CWorld::pIgnoreEntity = ped;
        CWorld::bIncludeDeadPeds = m_bNoDeadPeds == 0;
    }
    CWorld::bIgnoreProjectiles = m_bIgnoreProjectiles != 0;
    CColPoint point;
    CEntity* hit = nullptr;
    const bool result = CWorld::ProcessSweptSphere(from, to, m_fRadius, point, hit, kinds, 15, true);
    // These filters are globals of CWorld and would affect the next world query if left set. They
    // return to fixed neutral values, not to what they held before, so a caller cannot keep its
    // own settings across this call.
    CWorld::pIgnoreEntity = nullptr;
    CWorld::bIncludeDeadPeds = false;
    CWorld::bIgnoreProjectiles = false;
    return result;
}

bool ConditionDistToTarget::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CEntity* other = ped != nullptr ? GeometryTargetOrInteractive(*ped) : nullptr;
    return other != nullptr && other->GetDistanceFromPoint(ped->GetPosition()) < m_fDistance;
}

bool ConditionGrapplingHookAnchord::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const bool a = m_abSearch[0] != 0, b = m_abSearch[1] != 0, c = m_abSearch[2] != 0, d = m_abSearch[3] != 0;
    // The hook's matrix is obtained and tested first; AnchorGrappleHook is called only after both
    // tests pass, with the same four switches so that it searches for the same hook.
    const CMatrix hook = ped->GetGrappleHookFree(a, b, c, d);
    // The hook must stand upright enough, measured by the vertical part of its up axis. Written as
    // a negated comparison, the test also turns away a value that is not a number.
    if (!(hook.up.z > condition_frame::s_verticalGrappleThreshold)) return false;
    if (!Conditional::CompareFloat(hook.pos.z - ped->GetPosition().z, m_fHeight, m_Op)) return false;
    ped->AnchorGrappleHook(a, b, c, d);
    CMatrix& anchor = ped->m_GrappleHookAnchor;
    // The anchor is levelled while it keeps its horizontal direction. Up is made vertical first,
    // right is derived from the old forward and the new up, and forward then from up and right, so
    // this order matters. A forward of (0, 0.8, 0.6) gives a right of (1, 0, 0) and ends as (0, 1,
    // 0).
    anchor.up = CVector(0.0f, 0.0f, 1.0f);
    anchor.right = CrossProduct(anchor.forward, anchor.up);
    anchor.right.Normalize();
    anchor.forward = CrossProduct(anchor.up, anchor.right);
    anchor.forward.Normalize();
    return true;
}

bool ConditionEngageDistance::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const int zone = ped->m_PedCombat.GetMyZone();
    if (zone == kGeometryNoZone) return false;
    const bool known = zone >= 0 && zone <= 2;
    // A zone outside 0 to 2 has no entry among the distances, so it is accepted only when the
    // outer range is asked for, which does not use the zone as an index.
    if (!known && m_bOuter == 0) return false;
    const targetreadings::CombatDistances dist = targetreadings::CombatDistancesNow();
    const float* d = dist.d;
    float range = 1.0f + d[3];
    if (m_bOuter == 0) {
        // Take distances of 0, 2, 5 and 9. In zone 1 the midpoint is (2 + 5) / 2 = 3.5, and
        // without midpoints the range is 1 + 5 = 6. Zone 2 has no entry beyond d[3], so its
        // midpoint form uses 9 itself.
        if (m_bMidpoints != 0) range = zone == 2 ? d[3] : (d[zone] + d[zone + 1]) * 0.5f;
        else range = 1.0f + d[zone + 1];
    }
    PedCombatLinks& links = CombatLinks();
    CombatWeaponInfo weapon;
    // A distance weapon replaces the zone's range altogether: the memory's minimum engage distance
    // is used when it is not zero, otherwise the weapon's range. The zone tests above still apply,
    // so an armed ped without a zone gets false.
    if (ped->HasWeaponEquiped() && links.WeaponInfo(links.WeaponInHand(*ped), weapon) && weapon.distance) {
        const float minimum = ped->m_PedMemory.m_fMinEngageDistance;
        range = minimum != 0.0f ? minimum : ped->m_pWeapon->GetRange();
    }
    CEntity* target = ped->GetTarget();
    return target != nullptr && targetreadings::FlatDistance(ped->GetPosition(), target->GetPosition()) < range;
}

bool ConditionInCombatZone::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CEntity* target = ped != nullptr ? ped->GetTarget() : nullptr;
    // Only zones 0 to 2 have a span.
    if (target == nullptr || m_Zone < 0 || m_Zone > 2) return false;
    const targetreadings::CombatDistances dist = targetreadings::CombatDistancesNow();
    // The spans meet at the combat distances, and the last one ends at a fixed 100 units.
    const float spans[3][2] = {{0.0f, dist.d[1]}, {dist.d[1], dist.d[2]}, {dist.d[2], 100.0f}};
    const float distance = targetreadings::FlatDistance(ped->GetPosition(), target->GetPosition());
    // The tolerance widens both ends, so neighbouring zones overlap. With boundaries at 2 and 5
    // and a tolerance of 0.5, zone 1 runs from 1.5 to 5.5 and a distance of 1.8 fits zones 0 and 1
    // alike.
    return distance >= spans[m_Zone][0] - m_fTolerance && distance <= spans[m_Zone][1] + m_fTolerance;
}

bool ConditionJoinCombatZone::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // The target comes from the ped's memory here, not from GetTarget as in ConditionInCombatZone,
    // so the two conditions can refer to different entities.
    CPed* target = ped != nullptr ? GetEntityAsPed(ped->m_PedMemory.GetTarget()) : nullptr;
    if (target == nullptr) return false;
    // A join, not the report-only form: the condition's answer stands for
    // the ped having joined.
    if (m_Zone >= 0 && m_Zone <= 2) return ped->m_PedCombat.JoinCombatZone(target, CombatZoneEnum(m_Zone), 0);
    // A zone outside 0 to 2 means that any will do. They are tried from 0 upwards and the loop
    // stops at the first success, so it does not go on to ask for a second zone.
    for (int zone = 0; zone <= 2; ++zone) {
        if (ped->m_PedCombat.JoinCombatZone(target, CombatZoneEnum(zone), 0)) return true;
    }
    return false;
}

bool ConditionTargetRelativeCharacterSize::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // Only these six target kinds are looked up; any other gives false before GetTargetByType is
    // called.
    const bool accepted = (m_Kind >= 0 && m_Kind <= 2) || (m_Kind >= 8 && m_Kind <= 10);
    if (ped == nullptr || !accepted) return false;
    CPed* other = GetEntityAsPed(ped->GetTargetByType(m_Kind, nullptr));
    const CPedModelInfo* mine = ped->GetPedModelInfo();
    const CPedModelInfo* theirs = other != nullptr ? other->GetPedModelInfo() : nullptr;
    return mine != nullptr && theirs != nullptr &&
           Conditional::CompareInt(mine->GetPedSize(), theirs->GetPedSize(), m_Op);
}

bool ConditionRangeToFocus::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* focus = ped != nullptr ? ped->m_PedMemory.GetFocusPed() : nullptr;
    return focus != nullptr &&
           Conditional::CompareFloat(targetreadings::FlatDistance(ped->GetPosition(), focus->GetPosition()), m_fValue, m_Op);
}

bool ConditionRangeToTarget::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // The memory's slot entity comes before the current target, so while it is set the range is
    // measured to it even in a fight. The evaluated ped is the last resort, and ConditionAttacked
    // sets that to the latest hitter.
    CEntity* other = GeometryMemorySlotEntity(*ped);
    if (other == nullptr) other = ped->GetTarget();
    if (other == nullptr) other = conditionpeds::BestTarget(*ped);
    if (other == nullptr) other = ped->m_PedMemory.GetEvaluatedPed();
    return other != nullptr &&
           Conditional::CompareFloat(targetreadings::FlatDistance(ped->GetPosition(), other->GetPosition()), m_fValue, m_Op);
}

bool ConditionTargetRelativePositionInsideBox::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CEntity* other = ped != nullptr ? ped->GetTargetByType(m_Kind, nullptr) : nullptr;
    if (other == nullptr) return false;
    CBox box;
    // The six values are stored as pairs of minimum and maximum for each axis, while Set takes two
    // corners, hence the crossed indices. Values of -1, 1, 0, 3, -1, 1 give a box with x from -1
    // to 1, y from 0 to 3 and z from -1 to 1.
    box.Set(CVector(m_afBox[0], m_afBox[2], m_afBox[4]), CVector(m_afBox[1], m_afBox[3], m_afBox[5]));
    // The position is brought into the ped's own space, so the box turns with the ped. Only the
    // entity's position is tested, not its extent.
    return box.PointInBox(InverseXform(GeometryTransformOf(*ped), other->GetPosition()));
}

bool ConditionTargetRelativeOrientation::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CEntity* other = m_bGrapple != 0 ? ped->GetGrappleTarget() : nullptr;
    if (other == nullptr) other = GeometryMemorySlotEntity(*ped);
    if (other == nullptr) other = conditionpeds::BestTarget(*ped);
    if (other == nullptr) return false;
    // Rounding can push the product of two unit vectors just past 1, for which acos has no result;
    // the clamp prevents that.
    const float cosine = std::clamp(DotProduct(ped->GetForwardVector(), other->GetForwardVector()), -1.0f, 1.0f);
    // The angle is 0 when both face the same way and pi when they face opposite ways. It carries
    // no sign, so a turn to the left and one to the right look the same.
    const float angle = std::acos(cosine);
    // Doubling the difference makes the tolerance the full width of the window: a tolerance of 1
    // accepts half a radian on either side of m_fAngle.
    return 2.0f * std::fabs(CGeneral::LimitRadianAngle(angle - m_fAngle)) <= m_fTolerance;
}

bool ConditionTargetRelativePedCollisionSpheres::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CEntity* other = ped->GetTargetByType(CPed::kTargetCurrent, nullptr);
    if (other == nullptr) other = conditionpeds::BestTarget(*ped);
    if (other == nullptr) other = ped->m_PedMemory.m_pRememberedEntity.Get();
    CPed* otherPed = GetEntityAsPed(other);
    if (otherPed == nullptr) return false;
    bool close = false;
    for (int i = 0; i < CPed::kNumAttackSpheres && !close; ++i) {
        CVector centre;
        float radius = 0.0f;
        // A sphere that cannot be supplied is skipped rather than ending the search.
        if (!otherPed->GetAttackSphere(i, &centre, &radius)) continue;
        // One sphere near enough ends the loop. With a margin of 0.5 and a radius of 0.3, its
        // centre must be less than 0.8 from the ped's position.
        close = (centre - ped->GetPosition()).Magnitude() < m_fMargin + radius;
    }
    // The bearing is taken to the other ped's position, not to the sphere that was found close.
    return close && targetreadings::BearingWithin(targetreadings::Bearing(*ped, otherPed->GetPosition()),
                                                  m_fBearing, m_fTolerance);
}

bool ConditionTargetRelativePosition::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CEntity* other = ped->GetTargetByType(m_Kind, nullptr);
    CVector point;
    if (m_Kind == kKindPOI) {
        // Points of interest keep no position of their own yet: none is
        // reachable.
        return false;
    }
    // The fallbacks apply to the other kinds alike, so the entity measured can be of a different
    // kind from the one asked for.
    if (other == nullptr) other = conditionpeds::BestTarget(*ped);
    if (other == nullptr) other = ped->m_PedMemory.m_pRememberedEntity.Get();
    if (other == nullptr) return false;
    // Kinds 0 to 2 are meant for peds, and the fallbacks above may have supplied something else,
    // so the result is checked again.
    if (m_Kind >= 0 && m_Kind <= 2 && GetEntityAsPed(other) == nullptr) return false;
    point = other->GetPosition();
    if (m_Kind == CPed::kTargetProp && other->GetType() == ENTITY_TYPE_PROPANIM) {
        CMatrix socket;
        // For an animated prop the socket's position replaces that of the entity. If the socket
        // cannot be found, the entity's position set above remains.
        if (G_GetSocketMat(other, CPAnimModelInfo::GetSyncHashName(0), &socket, false)) point = socket.pos;
    }
    if ((point - ped->GetPosition()).Magnitude() > m_fMaxDistance) return false;
    const bool match = targetreadings::BearingWithin(targetreadings::Bearing(*ped, point), m_fBearing, m_fTolerance);
    // Without pairing the condition is a pure test. With it, a match also has to end with the two
    // peds grappling each other.
    if (m_bPair == 0) return match;
    CPed* partner = GetEntityAsPed(other);
    if (!match || partner == nullptr) return false;
    // A new pair is made only when both are free, and it is written on both sides so that each
    // finds the other as its grapple target. If either is taken, the answer is true only when this
    // ped already holds that partner.
    if (partner->GetGrappleTarget() == nullptr && ped->GetGrappleTarget() == nullptr) {
        ped->SetGrappleTarget(partner);
        partner->SetGrappleTarget(ped);
        return true;
    }
    return ped->GetGrappleTarget() == partner;
}

namespace {

// The subject or reference of RelativePosition by its code.
CEntity* GeometryRelativeEntity(CPed& ped, int code) {
    // Subject and reference use the same codes, so the target can be measured against the ped or
    // the ped against the target. An unknown code yields null, which makes the condition false.
    switch (code) {
        case 0: {
            const TargetingSystem* targeting = ped.GetTargetingSystem();
            if (targeting == nullptr) return nullptr;
            CEntity* current = targeting->GetTarget();
            // The best target stands in only while no current one is set.
            return current != nullptr ? current : targeting->GetBestTarget();
        }
        case 1: return ped.GetTargetByType(CPed::kTargetVehicle, nullptr);
        case 2: return &ped;
        case 3: return GeometryInteractiveTarget(ped);
        default: return nullptr;
    }
}

}  // namespace

bool ConditionRelativePosition::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CEntity* subject = GeometryRelativeEntity(*ped, m_Subject);
    CEntity* reference = GeometryRelativeEntity(*ped, m_Reference);
    if (subject == nullptr || reference == nullptr) return false;
    const CVector d = subject->GetPosition() - reference->GetPosition();
    const CVector forward = reference->GetForwardVector();
    // This is the vertical part of the cross product of the offset and the forward vector, and it
    // is positive to the reference's right. Facing along y, an offset of (2, 0) gives 2 and one of
    // (-2, 0) gives -2. Height plays no part.
    const float side = d.x * forward.y - d.y * forward.x;
    // Above is measured along the reference's own up vector, so it tilts with the reference.
    const float above = DotProduct(d, reference->GetUpVector());
    switch (m_Relation) {
        case 0: return side > 0.0f;
        // Exactly zero belongs to this side, and likewise to the lower one in case 3. When subject
        // and reference are the same entity the offset is zero, so relations 1 and 3 hold.
        case 1: return side <= 0.0f;
        case 2: return above > 0.0f;
        case 3: return above <= 0.0f;
        default: return false;
    }
}
