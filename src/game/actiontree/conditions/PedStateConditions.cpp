/*
 * Compares the state of a ped, such as its health, type, flags, speed and last hit, with values
 * stored in the tree. Macros build the field tables for two common shapes, a value with an
 * operator and a value alone, and a third macro generates the one-expression Match methods; tests
 * that need several steps are written out. Tests about a ped answer false without one, while the
 * tired and fatigued tests ask about the player whatever the context. ConditionDamage and
 * ConditionSetPedFlags change the ped when they hold, so the order and number of their matches
 * matter.
 */
#include "game/actiontree/conditions/PedStateConditions.h"

#include <atomic>
#include <iterator>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionFrame.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "game/collision/ColModel.h"
#include "game/core/EntityTypes.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/PlayerInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace {

// The last model the player's weapon count scans.
constexpr int kModelScanEnd = 12199;
// Flag numbers a ped holds.
constexpr int32_t kNumPedFlags = CPedFlags::kNumFlags;

// Each of the two flag conditions hands its own atomic to IndexInRange together with its own
// message, so they share no state.
std::atomic<bool> s_SaidPedFlags{false};
std::atomic<bool> s_SaidSetPedFlags{false};

// Works for classes that name their members m_Value and m_Operator. The type argument must fit the
// member, because the bits of a stored integer read as a float are a different number; the
// operator is an S32 in each case. Words at 4 and 8 make the size of 12 given in the statics
// below.
#define MF_COMPARE_FIELDS(Class, type)                   \
    const StoredField k##Class##Fields[] = {             \
        AT_STORED_FIELD(Class, m_Value, 4, type),        \
        AT_STORED_FIELD(Class, m_Operator, 8, S32),      \
    }
MF_COMPARE_FIELDS(ConditionNumWeapons, S32);
MF_COMPARE_FIELDS(PedGroundDistCond, F32);
MF_COMPARE_FIELDS(ConditionBalanceMeterPosition, F32);
MF_COMPARE_FIELDS(ConditionIsKissCount, S32);
MF_COMPARE_FIELDS(ConditionDistToGround, F32);
MF_COMPARE_FIELDS(ConditionSpecialPoints, S32);
MF_COMPARE_FIELDS(ConditionSprint, F32);
MF_COMPARE_FIELDS(ConditionSpecial, F32);
MF_COMPARE_FIELDS(ConditionDamagePending, F32);
MF_COMPARE_FIELDS(ConditionPercentageSpecial, F32);
MF_COMPARE_FIELDS(ConditionPercentageHealth, F32);
MF_COMPARE_FIELDS(ConditionHealth, F32);
#undef MF_COMPARE_FIELDS

// One word at offset 4, hence the size of 8 in the statics for these classes.
#define MF_VALUE_FIELDS(Class) const StoredField k##Class##Fields[] = {AT_STORED_FIELD(Class, m_Value, 4, S32)}
MF_VALUE_FIELDS(ConditionCharacterSize);
MF_VALUE_FIELDS(ConditionPedType);
MF_VALUE_FIELDS(ConditionPedFightingSystem);
MF_VALUE_FIELDS(ConditionPedFlags);
#undef MF_VALUE_FIELDS

// Five words at offsets 4 to 20 end at 24, which is the size given in the statics; the velocity
// table below has the same extent.
const StoredField kConditionIsAvoidingFields[] = {
    AT_STORED_FIELD(ConditionIsAvoiding, m_bPeds, 4, S32),
    AT_STORED_FIELD(ConditionIsAvoiding, m_bVehicles, 8, S32),
    AT_STORED_FIELD(ConditionIsAvoiding, m_bObstacles, 12, S32),
    AT_STORED_FIELD(ConditionIsAvoiding, m_bDoors, 16, S32),
    AT_STORED_FIELD(ConditionIsAvoiding, m_bSidePicked, 20, S32),
};
const StoredField kPedVelocityCondFields[] = {
    AT_STORED_FIELD(PedVelocityCond, m_fValue, 4, F32),   AT_STORED_FIELD(PedVelocityCond, m_Operator, 8, S32),
    AT_STORED_FIELD(PedVelocityCond, m_bMeasure, 12, S32), AT_STORED_FIELD(PedVelocityCond, m_bThreeD, 16, S32),
    AT_STORED_FIELD(PedVelocityCond, m_bForward, 20, S32),
};
// The weapon is stored as a name value and later matched by hash, while the model below is stored
// as a string and matched by its text.
const StoredField kConditionWeaponLastHitByFields[] = {AT_STORED_FIELD(ConditionWeaponLastHitBy, m_Weapon, 4, Name)};
const StoredField kConditionPedModelIDFields[] = {AT_STORED_FIELD(ConditionPedModelID, m_Model, 4, String)};
const StoredField kConditionDamageFields[] = {AT_STORED_FIELD(ConditionDamage, m_fAmount, 4, F32)};
const StoredField kConditionSetPedFlagsFields[] = {
    AT_STORED_FIELD(ConditionSetPedFlags, m_bValue, 4, S32),
    AT_STORED_FIELD(ConditionSetPedFlags, m_Flag, 8, S32),
};

// The player's physical state; -1 before there is a player.
int PlayerPhysicalState() { return CWorld::Player.m_pPed != nullptr ? CWorld::Player.GetPhysicalState() : -1; }

}  // namespace

AT_BARE_CONDITION_STATICS(ConditionIsUsingDoor);
AT_BARE_CONDITION_STATICS(ConditionIsRegisteredAsGirlfriend);
AT_BARE_CONDITION_STATICS(ConditionIsElderly);
AT_BARE_CONDITION_STATICS(ConditionHasRangedWeapon);
AT_BARE_CONDITION_STATICS(ConditionIsStrafing);
AT_BARE_CONDITION_STATICS(ConditionIsHungUp);
AT_BARE_CONDITION_STATICS(ConditionIsStationary);
AT_BARE_CONDITION_STATICS(ConditionIsPatrolPed);
AT_BARE_CONDITION_STATICS(ConditionIsPlayerTired);
AT_BARE_CONDITION_STATICS(ConditionIsPlayerFatigued);
AT_BARE_CONDITION_STATICS(ConditionIsPlayer);
AT_BARE_CONDITION_STATICS(ConditionIsFemale);
AT_BARE_CONDITION_STATICS(ConditionIsAuthority);
AT_CONDITION_STATICS(ConditionNumWeapons, kConditionNumWeaponsFields, 12);
AT_CONDITION_STATICS(PedGroundDistCond, kPedGroundDistCondFields, 12);
AT_CONDITION_STATICS(ConditionBalanceMeterPosition, kConditionBalanceMeterPositionFields, 12);
AT_CONDITION_STATICS(ConditionIsKissCount, kConditionIsKissCountFields, 12);
AT_CONDITION_STATICS(ConditionDistToGround, kConditionDistToGroundFields, 12);
AT_CONDITION_STATICS(ConditionSpecialPoints, kConditionSpecialPointsFields, 12);
AT_CONDITION_STATICS(ConditionSprint, kConditionSprintFields, 12);
AT_CONDITION_STATICS(ConditionSpecial, kConditionSpecialFields, 12);
AT_CONDITION_STATICS(ConditionDamagePending, kConditionDamagePendingFields, 12);
AT_CONDITION_STATICS(ConditionPercentageSpecial, kConditionPercentageSpecialFields, 12);
AT_CONDITION_STATICS(ConditionPercentageHealth, kConditionPercentageHealthFields, 12);
AT_CONDITION_STATICS(ConditionHealth, kConditionHealthFields, 12);
AT_CONDITION_STATICS(ConditionCharacterSize, kConditionCharacterSizeFields, 8);
AT_CONDITION_STATICS(ConditionPedType, kConditionPedTypeFields, 8);
AT_CONDITION_STATICS(ConditionPedFightingSystem, kConditionPedFightingSystemFields, 8);
AT_CONDITION_STATICS(ConditionPedFlags, kConditionPedFlagsFields, 8);
AT_CONDITION_STATICS(ConditionIsAvoiding, kConditionIsAvoidingFields, 24);
AT_CONDITION_STATICS(PedVelocityCond, kPedVelocityCondFields, 24);
AT_CONDITION_STATICS(ConditionWeaponLastHitBy, kConditionWeaponLastHitByFields, 8);
AT_CONDITION_STATICS(ConditionPedModelID, kConditionPedModelIDFields, 8);
// The size is 12 although the table maps only the word at 4, so the word at 8 is loaded into no
// member.
AT_CONDITION_STATICS(ConditionDamage, kConditionDamageFields, 12);
AT_CONDITION_STATICS(ConditionSetPedFlags, kConditionSetPedFlagsFields, 12);

// The bool questions of the ped.
#define MF_PED_QUESTION(Class, expr)                 \
    bool Class::Match(ActionContext* context) {      \
        const CPed* ped = conditionpeds::Ped(context);            \
        return ped != nullptr && (expr);             \
    }
// Each use becomes a whole Match method. The null test runs before the expression, so an
// expression can read ped directly, but it must test further pointers itself, as those on the
// model info do. The ped is a pointer to const here, so a test that changes the ped cannot be
// written this way. The kiss count is compared as a float, which is exact up to 16777216, while
// special points are compared as integers.
MF_PED_QUESTION(ConditionIsRegisteredAsGirlfriend, ped->IsRegisteredAsPlayersGirlfriend())
MF_PED_QUESTION(ConditionIsElderly, ped->IsElderly())
MF_PED_QUESTION(ConditionIsStrafing, ped->IsStrafing())
MF_PED_QUESTION(ConditionIsHungUp, ped->IsHungUp())
MF_PED_QUESTION(ConditionIsStationary, ped->m_pPedActionTree != nullptr && ped->m_pPedActionTree->m_bStationary)
MF_PED_QUESTION(ConditionIsPatrolPed, ped->m_nCreatedBy == 4)
MF_PED_QUESTION(ConditionIsPlayer, ped->IsPlayer())
MF_PED_QUESTION(ConditionIsFemale, ped->GetPedModelInfo() != nullptr && ped->GetPedModelInfo()->IsFemale())
MF_PED_QUESTION(ConditionIsAuthority, ped->IsAuthority())
MF_PED_QUESTION(ConditionCharacterSize,
                ped->GetPedModelInfo() != nullptr && ped->GetPedModelInfo()->GetPedSize() == m_Value)
MF_PED_QUESTION(ConditionPedType, ped->GetPedType() == m_Value)
MF_PED_QUESTION(ConditionPedFightingSystem, ped->m_nFightingSystem == m_Value)
MF_PED_QUESTION(ConditionIsKissCount, Conditional::CompareFloat(static_cast<float>(ped->m_PedSocial.m_nKissCount),
                                                               static_cast<float>(m_Value), m_Operator))
MF_PED_QUESTION(ConditionSpecialPoints, Conditional::CompareInt(ped->m_nSpecialPoints, m_Value, m_Operator))
MF_PED_QUESTION(ConditionSprint, Conditional::CompareFloat(ped->m_fSprint, m_Value, m_Operator))
MF_PED_QUESTION(ConditionSpecial, Conditional::CompareFloat(ped->m_fSpecialCharge, m_Value, m_Operator))
MF_PED_QUESTION(ConditionHealth, Conditional::CompareFloat(ped->m_fHealth, m_Value, m_Operator))
#undef MF_PED_QUESTION

bool ConditionHasRangedWeapon::Match(ActionContext* context) {
    // Fetched as a non-const ped, which the macro above does not offer.
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_PedCombat.HasRangedWeapon();
}

bool ConditionIsUsingDoor::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    const CEntity* door = ped != nullptr ? ped->m_pDoorRef.Get() : nullptr;
    // The type must be tested before the cast, as reading another kind of entity as a CPropAnim
    // would be undefined. A door that is referenced but lacks the open flag answers false.
    return door != nullptr && door->GetType() == ENTITY_TYPE_PROPANIM &&
           static_cast<const CPropAnim*>(door)->GetPropFlag(PropFlag::kOpen);
}

// The player's state is asked from any tree, a ped's or not.
bool ConditionIsPlayerTired::Match(ActionContext*) { return PlayerPhysicalState() == CPlayerInfo::kStateTired; }
// Tired and fatigued are separate values of one state and are compared for equality, so neither
// test covers the other.
bool ConditionIsPlayerFatigued::Match(ActionContext*) {
    return PlayerPhysicalState() == CPlayerInfo::kStateFatigued;
}

bool ConditionIsAvoiding::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const uint8_t bits = ped->m_PathFollower.GetAvoidance().GetFlags();
    // The stored switches choose which avoidance bits matter and one chosen bit that is set is
    // enough. With only m_bPeds and m_bDoors on, a ped avoiding just a vehicle answers false; with
    // all switches off the answer is false. The fifth switch, m_bSidePicked, tests the
    // kNoWayThrough bit.
    return (m_bPeds != 0 && (bits & NPathFinding::CAvoidanceManager::kAvoidingPed) != 0) ||
           (m_bVehicles != 0 && (bits & NPathFinding::CAvoidanceManager::kAvoidingVehicle) != 0) ||
           (m_bObstacles != 0 && (bits & NPathFinding::CAvoidanceManager::kAvoidingObstacle) != 0) ||
           (m_bDoors != 0 && (bits & NPathFinding::CAvoidanceManager::kAvoidingDoor) != 0) ||
           (m_bSidePicked != 0 && (bits & NPathFinding::CAvoidanceManager::kNoWayThrough) != 0);
}

bool ConditionNumWeapons::Match(ActionContext* context) {
    if (conditionpeds::Ped(context) == nullptr) return false;
    // The context must have a ped, but the inventory counted is the player's, whoever that ped is.
    const CPed* player = CWorld::Player.m_pPed;
    if (player == nullptr || player->m_pWeaponInventory == nullptr) return false;
    int count = 0;
    // Counts kinds of weapon and not pieces: a model held 20 times adds 1. Both ends of the range
    // are included, and the two marble models are left out.
    for (int model = MI_FIRSTWEAPON; model <= MI_LASTWEAPON; ++model) {
        if (model == MI_MARBLE || model == MI_SUPERMARBLE) continue;
        if (player->m_pWeaponInventory->FindGetCount(model) > 0) ++count;
    }
    return Conditional::CompareInt(count, m_Value, m_Operator);
}

bool PedVelocityCond::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // With m_bMeasure off the speed stays 0 and is still compared, so the answer then depends only
    // on the stored value and operator.
    float measured = 0.0f;
    if (m_bMeasure != 0) {
        const CVehicle* vehicle = ped->m_pMyVehicle;
        // A ped with a vehicle is measured by the vehicle's speed, since its own would not
        // describe the ride.
        const CVector& velocity = vehicle != nullptr ? vehicle->m_vecMoveSpeed : ped->m_vecMoveSpeed;
        // The forward measure is signed and uses the ped's facing even in a vehicle: moving
        // against that facing gives a negative number. It takes precedence over m_bThreeD, which
        // only chooses whether height counts in the plain speed.
        if (m_bForward != 0) measured = DotProduct(ped->GetForwardVector(), velocity);
        else measured = m_bThreeD != 0 ? velocity.Magnitude() : velocity.Magnitude2D();
        // A magnitude has no direction, so a reversing vehicle gets a minus sign. Facing (0, 1, 0)
        // with a velocity of (0, -5, 0) measures -5, while a ped walking backwards on foot
        // measures a positive speed. The forward measure is left out because it is signed already.
        if (vehicle != nullptr && m_bForward == 0 && DotProduct(vehicle->GetForwardVector(), velocity) < 0.0f)
            measured = -measured;
    }
    return Conditional::CompareFloat(measured, m_fValue, m_Operator);
}

bool PedGroundDistCond::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // Stays at 1000 when no ground is found, so a ped with nothing under it counts as far above
    // the ground instead of answering false.
    float measured = 1000.0f;
    // A player seen through camera type 1 uses the distance the follow controller holds. If that
    // controller is missing, the probe below is used as for other peds.
    const FollowCameraController3* follow =
        ped->IsPlayer() && g_CameraManager.m_CurrentCameraType == 1 ? g_CameraManager.GetFollowController() : nullptr;
    if (follow != nullptr) {
        measured = follow->GetGroundDist();
    } else if (ped->m_pAnimInstance != nullptr) {
        if (const CMatrix* bone = ped->m_pAnimInstance->GetJointMatrix(5)) {
            bool found = false;
            // The search starts one unit above the joint so that a joint dipping slightly into the
            // ground still finds it. A joint at 5.0 over ground at 4.2 measures 0.8, and over
            // ground at 5.3 it measures -0.3.
            const float ground = CWorld::FindGroundZFor3DCoord(bone->pos.x, bone->pos.y, bone->pos.z + 1.0f, &found, 11);
            if (found) measured = bone->pos.z - ground;
        }
    }
    return Conditional::CompareFloat(measured, m_Value, m_Operator);
}

bool ConditionBalanceMeterPosition::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->IsPlayer()) return false;
    // The meter belongs to CPlayerPed, so the object's real class is checked as well; a ped that
    // answers IsPlayer but is of another class gives false.
    const auto* player = dynamic_cast<const CPlayerPed*>(ped);
    if (player == nullptr) return false;
    return Conditional::CompareFloat(player->m_BalanceMeter.GetBalance(), m_Value, m_Operator);
}

bool ConditionWeaponLastHitBy::Match(ActionContext* context) {
    if (conditionpeds::Ped(context) == nullptr) return false;
    const HitRecord* record = condition_frame::HitRecordOf(context);
    if (record == nullptr) return false;
    // The name is turned into a model index because the hit record's damage type is compared as
    // one. The search runs on each match, as nothing is cached.
    const int model = CModelInfo::GetModelIndexGivenNameHash(m_Weapon.m_Value, 0, kModelScanEnd);
    return model == record->m_DamageType;
}

bool ConditionDistToGround::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // Both are outputs of the probe. Only the point is used afterwards; the entity that was hit is
    // not looked at.
    CColPoint point;
    CEntity* hit = nullptr;
    // Nothing hit leaves the point at its zero default.
    CWorld::ProcessVerticalLine(ped->GetPosition(), -100.0f, point, hit, CWorld::QUERY_BUILDINGS, nullptr);
    // The height is taken from the ped's position, not its feet: a ped at 4 above a building
    // surface at 3 measures 1. With nothing hit, the point's height of 0 is subtracted, so a ped
    // at 12 measures 12.
    return Conditional::CompareFloat(ped->GetPosition().z - point.m_point.z, m_Value, m_Operator);
}

bool ConditionPedModelID::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    // A missing ped becomes a missing model, so the single null test below covers both.
    const CBaseModelInfo* model = ped != nullptr ? CModelInfo::GetModelInfo(ped->m_nModelIndex) : nullptr;
    return model != nullptr && model->IsModelName(m_Model.GetString());
}

bool ConditionDamagePending::Match(ActionContext* context) {
    // The ped is required although the damage comes from the hit record. A missing record answers
    // false and is not compared as 0, so a less-than test cannot hold without a hit.
    const HitRecord* record = conditionpeds::Ped(context) != nullptr ? condition_frame::HitRecordOf(context) : nullptr;
    return record != nullptr && Conditional::CompareFloat(record->m_fDamagePending, m_Value, m_Operator);
}

bool ConditionPercentageSpecial::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const float max = ped->GetSpecialMax();
    // A ped without a meter has no fraction of one.
    if (!(max > 0.0f)) return false;
    // Each special point stands for one full meter, and the whole is six meters. With a maximum of
    // 100, a charge of 50 and 2 points, (50 + 200) / 600 is about 0.417; 5 points and a full
    // charge give 1. Nothing is clamped, so more points give a fraction above 1.
    const float fraction = (ped->m_fSpecialCharge + max * static_cast<float>(ped->m_nSpecialPoints)) / (6.0f * max);
    return Conditional::CompareFloat(fraction, m_Value, m_Operator);
}

bool ConditionPercentageHealth::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    // A maximum of 0, below 0 or NaN is refused before the division.
    if (ped == nullptr || !(ped->m_fMaxHealth > 0.0f)) return false;
    // The stored value is a fraction and not a percentage: 30 health of 120 compares as 0.25.
    return Conditional::CompareFloat(ped->m_fHealth / ped->m_fMaxHealth, m_Value, m_Operator);
}

bool ConditionDamage::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // The mark is the health from which damage is measured. With a mark of 100, health of 70 and
    // an amount of 25, the loss of 30 is above 25 and the test holds. A loss exactly equal to the
    // amount does not hold.
    if (!(m_fAmount < ped->m_fDamageMark - ped->m_fHealth)) return false;
    // Moving the mark makes the same loss count once: after the example above it is 70, so the
    // next match needs health below 45. The mark moves only when the test holds, so smaller losses
    // add up until they pass the amount. Conditions of this kind on the same ped share the one
    // mark.
    ped->m_fDamageMark = ped->m_fHealth;
    return true;
}

bool ConditionPedFlags::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // The number comes from stored data, so it is checked before it reaches the flag set. The
    // range in the message is plain text and must be changed by hand if the number of flags
    // changes.
    if (!condition_frame::IndexInRange(m_Value, kNumPedFlags, s_SaidPedFlags,
                                       "PedFlags: a flag number outside 0..143 answers false"))
        return false;
    return ped->m_PedFlags.Get(m_Value);
}

bool ConditionSetPedFlags::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // Checked before the write, because a number outside the range must not change anything in the
    // ped.
    if (!condition_frame::IndexInRange(m_Flag, kNumPedFlags, s_SaidSetPedFlags,
                                       "SetPedFlags: a flag number outside 0..143 answers false"))
        return false;
    // The write happens while matching, and the answer is true whether the flag is set or cleared.
    // The result therefore says that the flag number was valid, not what the flag held before.
    ped->m_PedFlags.Set(m_Flag, m_bValue != 0);
    return true;
}
