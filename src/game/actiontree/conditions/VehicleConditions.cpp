/*
 * Answers the action tree's questions about vehicles: whether a ped can get on or off, what it
 * rides, where it was hit, and which car or bike it should use next. The conditions read either
 * the vehicle ridden, m_pMyVehicle, or the objective vehicle kept in the ped's memory. The picking
 * conditions write that objective and the boarding and range conditions read it, so Match can
 * change state and a pick must come before questions about it. A bike also carries a claimer,
 * which keeps it from other peds unless a condition accepts taken bikes.
 */
#include "game/actiontree/conditions/VehicleConditions.h"

#include <cmath>
#include <iterator>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/conditions/TargetReadings.h"
#include "game/actiontree/tracks/AnimationTrack.h"
#include "game/ai/PedFindStuff.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimTrack.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/race/Race.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

namespace {

constexpr float kVehCondPi = 3.14159265358979f;
// Two scales meet in these constants: the car and bike kinds are compared with m_vehicleType,
// while the police bike value is compared with GetVehicleClass(). They must not be exchanged.
constexpr int kVehCondCar = 0;
constexpr int kVehCondBike = 1;
constexpr int kVehCondPoliceBike = 3;
// These two are compared with the creator fields, m_nCreatedBy of a ped and m_createdBy of a
// vehicle.
constexpr int kVehCondAmbient = 1;
constexpr int kVehCondMission = 2;
// Word 42: the ped may take police bikes and any car.
constexpr int kVehCondAnyVehicleFlag = 42;
// Buildings and objects; with vehicles; peds alone.
constexpr int kVehCondMaskBuildingsObjects = CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS;
// Peds are left out on purpose of this mask: the dismount test sweeps for them separately, because
// it needs a different ignored entity for that sweep.
constexpr int kVehCondMaskSolid = kVehCondMaskBuildingsObjects | CWorld::QUERY_VEHICLES;
constexpr int kVehCondMaskPeds = CWorld::QUERY_PEDS;
constexpr int kVehCondVolumeMask = 15;

// A null ped gives a null vehicle, so callers may pass the context's ped unchecked, and a non-null
// result also proves that the ped exists.
CVehicle* VehicleCondRidden(const CPed* ped) { return ped != nullptr ? ped->m_pMyVehicle.Get() : nullptr; }

// The vehicle the ped is about to use: the vehicle reference its memory
// keeps (registered, so a deleted vehicle reads as none).
CVehicle* VehicleCondObjective(const CPed* ped) {
    return ped != nullptr ? GetEntityAsVehicle(ped->m_PedMemory.m_pRememberedVehicle.Get()) : nullptr;
}

// The ped must not be null. A null vehicle clears the objective, which is how the pickers drop a
// choice that no longer holds.
void VehicleCondSetObjective(CPed* ped, CVehicle* vehicle) { ped->m_PedMemory.m_pRememberedVehicle = vehicle; }

// A null vehicle is of no kind, so a true answer also tells the caller that the pointer may be
// used.
bool VehicleCondIsKind(const CVehicle* vehicle, int kind) {
    return vehicle != nullptr && vehicle->m_vehicleType == kind;
}

// The vehicle as a bike, whose own state (padlock, claimer, pedalling,
// wheels) the conditions read; null for any other vehicle.
CBike* VehicleCondAsBike(const CVehicle* vehicle) {
    // The const is cast away so that one helper serves both the reading conditions and
    // VehicleCondClaim, which writes through the result.
    return vehicle != nullptr && vehicle->IsBike() ? dynamic_cast<CBike*>(const_cast<CVehicle*>(vehicle)) : nullptr;
}

// Null means either that the bike is unclaimed or that the vehicle is no bike; callers that care
// must check the kind as well.
const CPed* VehicleCondClaimer(const CVehicle* vehicle) {
    const CBike* bike = VehicleCondAsBike(vehicle);
    return bike != nullptr ? bike->m_pClaimer.Get() : nullptr;
}

// Overwrites an earlier claimer without asking, so whoever calls this must already have decided
// that the bike may be taken. On a vehicle that is not a bike it does nothing.
void VehicleCondClaim(CVehicle* vehicle, CPed* ped) {
    if (CBike* bike = VehicleCondAsBike(vehicle)) bike->m_pClaimer = ped;
}

CVehicle* VehicleCondSearch(CPed* ped, float range, int kind, bool emptyOnly, bool ignoreBlindSpot) {
    return GetEntityAsVehicle(PedFindStuff::FindCloseVehicle(ped, range, kind, emptyOnly, ignoreBlindSpot));
}

// Links the ped and the bike's rider as each other's grapple target. Both sides are set together
// so that neither is left holding a one-way link; an empty bike, or one the ped rides himself,
// changes nothing.
void VehicleCondPair(CPed* ped, CVehicle* bike) {
    CPed* rider = bike->m_seatList.GetOccupant(0);
    if (rider == nullptr || rider == ped) return;
    ped->SetGrappleTarget(rider);
    rider->SetGrappleTarget(ped);
}

// A point given in the vehicle's frame, in the world.
CVector VehicleCondToWorld(const CVehicle& vehicle, const CVector& local) {
    // Local x runs along the vehicle's right vector, y along its forward vector and z along its up
    // vector: (-1, 0.5, 0) is one unit to the left and half a unit ahead, whichever way the
    // vehicle is turned.
    return vehicle.GetPosition() + vehicle.GetRightVector() * local.x + vehicle.GetForwardVector() * local.y +
           vehicle.GetUpVector() * local.z;
}

bool VehicleCondSocket(const CEntity* entity, const char* socket, CMatrix* out) {
    return G_GetSocketMat(entity, HashUCstring(socket), out, false);
}

// True when a sphere of radius 0.25 moves from beside the ped to the
// boarding point of the objective vehicle's side without hitting anything.
bool VehicleCondBoardingClear(CPed* ped, int seat, const char* socket) {
    CVehicle* vehicle = VehicleCondObjective(ped);
    // With no objective the answer is true, so a tree that needs a vehicle must ask for one with
    // another condition.
    if (vehicle == nullptr) return true;
    const CVector up(0.0f, 0.0f, 1.0f);
    // Both ends are raised one unit along world z. On level ground the sphere then covers heights
    // from 0.75 to 1.25 above the two points, so lower obstacles do not count.
    const CVector start = ped->GetPosition() + up;
    CVector end;
    if (vehicle->m_vehicleType == kVehCondCar) {
        // The seat's entry position, or its seat position when there is none.
        const VehicleSeat* record = vehicle->m_seatList.GetSeat(seat);
        CVector local = record != nullptr ? record->m_entryPos : CVector(0.0f, 0.0f, 0.0f);
        // An entry position of exactly zero is read as not filled in. Without this step the sweep
        // would end at the vehicle's own origin, as it still does when the seat has no record at
        // all.
        if (record != nullptr && local.x == 0.0f && local.y == 0.0f && local.z == 0.0f) local = record->m_seatPos;
        end = VehicleCondToWorld(*vehicle, local) + up;
    } else {
        CMatrix matrix;
        // A bike without the socket has no way on: the sweep ends where it
        // starts.
        end = VehicleCondSocket(vehicle, socket, &matrix) ? matrix.pos + up : start;
    }
    CColPoint point;
    CEntity* hit = nullptr;
    // Vehicles are not in the mask, so the objective vehicle, towards which the sphere moves,
    // cannot itself block the way.
    return !CWorld::ProcessSweptSphere(start, end, 0.25f, point, hit, kVehCondMaskBuildingsObjects, kVehCondVolumeMask, true);
}

// The side is -1 for the left, +1 for the right.
bool VehicleCondDismountClear(CPed* ped, float side) {
    // Sweeps a ped-sized sphere sideways twice, first against the world and other vehicles, then
    // against peds, and answers true only if both sweeps are free. A ped on no vehicle is always
    // clear.
    CVehicle* vehicle = VehicleCondRidden(ped);
    if (vehicle == nullptr) return true;
    const float r = CTempColModels::ms_PedSphereRadius;
    const int vehicleClass = vehicle->GetVehicleClass();
    // The lift sets how far the sphere reaches below the ped's position: at 0.5r its lowest point
    // is 0.5r below it, at 1.5r it is 0.5r above it.
    const float h = (vehicleClass == 8 || vehicleClass == 3 || vehicleClass == 7) ? 1.5f * r : 0.5f * r;
    const float s = vehicle->m_vehicleType == kVehCondBike ? 1.15f : 1.45f;
    const CVector right = ped->GetRightVector();
    const CVector lift(0.0f, 0.0f, h);
    // The sweep starts one radius to the far side of the ped and crosses him. With side 1, r 0.35
    // and a bike, the centre goes from 0.35 on the left to 1.15 on the right; side -1 mirrors
    // this.
    const CVector start = ped->GetPosition() - right * (side * r) + lift;
    const CVector end = ped->GetPosition() + right * (side * s) + lift;
    CColPoint point;
    CEntity* hit = nullptr;
    // The ped is still on the vehicle, so the sweep would hit it at once if it were not ignored.
    CWorld::pIgnoreEntity = vehicle;
    const bool blocked = CWorld::ProcessSweptSphere(start, end, r, point, hit, kVehCondMaskSolid,
                                                    kVehCondVolumeMask, true);
    if (blocked) {
        // pIgnoreEntity is global to the world queries, so it has to be cleared on each way out;
        // left set, later queries would go on skipping this vehicle.
        CWorld::pIgnoreEntity = nullptr;
        return false;
    }
    // Now the ped himself must be ignored, since the sphere starts overlapping him. The vehicle
    // needs no exemption here, as the mask holds peds alone.
    CWorld::pIgnoreEntity = ped;
    const bool pedInWay = CWorld::ProcessSweptSphere(start, end, r, point, hit, kVehCondMaskPeds, kVehCondVolumeMask, true);
    CWorld::pIgnoreEntity = nullptr;
    return !pedInWay;
}

// Asks IsInVehicle alone and, unlike VehicleCondIsKind, does not look at the kind of vehicle.
bool VehicleCondInAny(const CPed* ped) { return ped != nullptr && ped->IsInVehicle(); }

}  // namespace

// Builds an array called k<Class>Fields; the AT_CONDITION_STATICS lines further down refer to the
// tables by that name, so the two must stay in step.
#define MF_FIELDS(Class, ...) const StoredField k##Class##Fields[] = {__VA_ARGS__};
namespace {
// Each entry gives a member, its byte offset in the stored condition and its stored type. The
// flags are stored as S32, four bytes each, so the offsets rise in steps of four, beginning at 4.
MF_FIELDS(ConditionVehicleHitOrientation, AT_STORED_FIELD(ConditionVehicleHitOrientation, m_fLower, 4, F32),
          AT_STORED_FIELD(ConditionVehicleHitOrientation, m_fUpper, 8, F32),
          AT_STORED_FIELD(ConditionVehicleHitOrientation, m_bVertical, 12, S32),
          AT_STORED_FIELD(ConditionVehicleHitOrientation, m_bBikeFrame, 16, S32))
#define MF_COMPARE_FIELDS(Class, T)                                                           \
    MF_FIELDS(Class, AT_STORED_FIELD(Class, m_Value, 4, T), AT_STORED_FIELD(Class, m_Operator, 8, S32))
MF_COMPARE_FIELDS(ConditionSteeringFraction, F32)
MF_COMPARE_FIELDS(ConditionSteering, F32)
MF_COMPARE_FIELDS(ConditionDriveForce, F32)
MF_COMPARE_FIELDS(ConditionRangeToObjectiveVehicle, F32)
MF_COMPARE_FIELDS(ConditionBikeSprintAmount, F32)
MF_COMPARE_FIELDS(ConditionTimeSincePedalling, S32)
#undef MF_COMPARE_FIELDS
MF_FIELDS(ConditionIsVehicleInRange, AT_STORED_FIELD(ConditionIsVehicleInRange, m_fRange, 4, F32),
          AT_STORED_FIELD(ConditionIsVehicleInRange, m_bCars, 8, S32),
          AT_STORED_FIELD(ConditionIsVehicleInRange, m_bBikes, 12, S32),
          AT_STORED_FIELD(ConditionIsVehicleInRange, m_bMakeTarget, 16, S32))
MF_FIELDS(ConditionOnVehicleOfClass, AT_STORED_FIELD(ConditionOnVehicleOfClass, m_nClass, 4, S32))
MF_FIELDS(ConditionTargetVehicleIs, AT_STORED_FIELD(ConditionTargetVehicleIs, m_nClass, 4, S32))
MF_FIELDS(ConditionVehicleWheelsOnGround, AT_STORED_FIELD(ConditionVehicleWheelsOnGround, m_nCount, 4, S32))
MF_FIELDS(ConditionTargetVehicleIsPlaying, AT_STORED_FIELD(ConditionTargetVehicleIsPlaying, m_Animation, 4, Name))
MF_FIELDS(ConditionTargetVehicleCar, AT_STORED_FIELD(ConditionTargetVehicleCar, m_fRange, 4, F32),
          AT_STORED_FIELD(ConditionTargetVehicleCar, m_bAcceptOccupied, 8, S32),
          AT_STORED_FIELD(ConditionTargetVehicleCar, m_bIgnoreBlindSpot, 12, S32))
// "TargetVehicle" shares these: the field addresses are those of the base.
MF_FIELDS(ConditionTargetVehicleBike, AT_STORED_FIELD(ConditionTargetVehicleBike, m_fRange, 4, F32),
          AT_STORED_FIELD(ConditionTargetVehicleBike, m_bAcceptTaken, 8, S32),
          AT_STORED_FIELD(ConditionTargetVehicleBike, m_bIgnoreBlindSpot, 12, S32),
          AT_STORED_FIELD(ConditionTargetVehicleBike, m_bClaim, 16, S32),
          AT_STORED_FIELD(ConditionTargetVehicleBike, m_bPairWithRider, 20, S32),
          AT_STORED_FIELD(ConditionTargetVehicleBike, m_bRefuseMission, 24, S32))
}  // namespace
#undef MF_FIELDS

// These conditions store no values of their own, so they have no field table.
AT_BARE_CONDITION_STATICS(ConditionCanGetOnVehicleRightSide);
AT_BARE_CONDITION_STATICS(ConditionCanGetOnVehicleLeftSide);
AT_BARE_CONDITION_STATICS(ConditionCanGetOnVehicleHere);
AT_BARE_CONDITION_STATICS(ConditionCanGetOffVehicleHereLeft);
AT_BARE_CONDITION_STATICS(ConditionCanGetOffVehicleHere);
AT_BARE_CONDITION_STATICS(ConditionBikeIsUpright);
AT_BARE_CONDITION_STATICS(ConditionBikeIsLocked);
AT_BARE_CONDITION_STATICS(ConditionIsPowerSliding);
AT_BARE_CONDITION_STATICS(ConditionIsObjectiveVehicleOwner);
AT_BARE_CONDITION_STATICS(ConditionIsFocusOnBike);
AT_BARE_CONDITION_STATICS(ConditionIsTargetOnBike);
AT_BARE_CONDITION_STATICS(ConditionInBikeRace);
AT_BARE_CONDITION_STATICS(ConditionOnBike);
AT_BARE_CONDITION_STATICS(ConditionInCar);
AT_BARE_CONDITION_STATICS(ConditionPedIsDriver);
AT_BARE_CONDITION_STATICS(ConditionTargetMyTargetsVehicle);
AT_BARE_CONDITION_STATICS(ConditionTargetVehicleIsAlreadyOccupied);
AT_BARE_CONDITION_STATICS(ConditionTargetVehicleOwnerDifferentFaction);
AT_BARE_CONDITION_STATICS(ConditionTargetVehicleIsLastVehicleUsed);
AT_BARE_CONDITION_STATICS(ConditionAttemptAnchorToVehicle);
// The last number is the stored size and must match the table: here the last field lies at 16 and
// takes 4 bytes, which gives 20. A new field means changing both.
AT_CONDITION_STATICS(ConditionVehicleHitOrientation, kConditionVehicleHitOrientationFields, 20);
AT_CONDITION_STATICS(ConditionSteeringFraction, kConditionSteeringFractionFields, 12);
AT_CONDITION_STATICS(ConditionSteering, kConditionSteeringFields, 12);
AT_CONDITION_STATICS(ConditionDriveForce, kConditionDriveForceFields, 12);
AT_CONDITION_STATICS(ConditionRangeToObjectiveVehicle, kConditionRangeToObjectiveVehicleFields, 12);
AT_CONDITION_STATICS(ConditionBikeSprintAmount, kConditionBikeSprintAmountFields, 12);
AT_CONDITION_STATICS(ConditionTimeSincePedalling, kConditionTimeSincePedallingFields, 12);
AT_CONDITION_STATICS(ConditionIsVehicleInRange, kConditionIsVehicleInRangeFields, 20);
AT_CONDITION_STATICS(ConditionOnVehicleOfClass, kConditionOnVehicleOfClassFields, 8);
AT_CONDITION_STATICS(ConditionTargetVehicleIs, kConditionTargetVehicleIsFields, 8);
AT_CONDITION_STATICS(ConditionVehicleWheelsOnGround, kConditionVehicleWheelsOnGroundFields, 8);
AT_CONDITION_STATICS(ConditionTargetVehicleIsPlaying, kConditionTargetVehicleIsPlayingFields, 8);
AT_CONDITION_STATICS(ConditionTargetVehicleCar, kConditionTargetVehicleCarFields, 16);
AT_CONDITION_STATICS(ConditionTargetVehicleBike, kConditionTargetVehicleBikeFields, 28);
// Uses the bike table and its size of 28, the last field being at 24, so a field added for the
// bike condition changes this one too.
AT_CONDITION_STATICS(ConditionTargetVehicle, kConditionTargetVehicleBikeFields, 28);

// --- Boarding and dismounting -------------------------------------------

bool ConditionCanGetOnVehicleRightSide::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // Seat 1 serves a car and the socket name serves a bike; VehicleCondBoardingClear uses
    // whichever fits the objective vehicle.
    return ped != nullptr && VehicleCondBoardingClear(ped, 1, "GetOnRHS");
}

bool ConditionCanGetOnVehicleLeftSide::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // The socket name must stay spelt as it is, capitals included, because it is hashed to find
    // the socket on the model.
    return ped != nullptr && VehicleCondBoardingClear(ped, 0, "GetONLHS");
}

bool ConditionCanGetOnVehicleHere::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CVehicle* vehicle = VehicleCondObjective(ped);
    // Like the two side tests, this answers true when there is no objective vehicle.
    if (vehicle == nullptr) return true;
    const CVector lift(0.0f, 0.0f, 0.5f);
    CColPoint point;
    CEntity* hit = nullptr;
    // A plain line from ped to vehicle, both ends raised half a unit. It is coarser than the side
    // tests: it has no thickness and ends at the vehicle's position, not at a boarding point.
    // Vehicles and peds are not in the mask, so they do not block it.
    return !CWorld::ProcessLineOfSight(ped->GetPosition() + lift, vehicle->GetPosition() + lift, point, hit,
                                       kVehCondMaskBuildingsObjects, false, false);
}

bool ConditionCanGetOffVehicleHereLeft::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && VehicleCondDismountClear(ped, -1.0f);
}

bool ConditionCanGetOffVehicleHere::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && VehicleCondDismountClear(ped, 1.0f);
}

// --- The objective vehicle ------------------------------------------------

bool ConditionBikeIsUpright::Match(ActionContext* context) {
    const CVehicle* bike = VehicleCondObjective(conditionpeds::Ped(context));
    // The z part of the up vector is the cosine of the lean, so the limit lies near 28 degrees: a
    // lean of 25 gives 0.91 and passes, a lean of 30 gives 0.87 and fails.
    return VehicleCondIsKind(bike, kVehCondBike) && bike->GetUpVector().z > 0.88f;
}

bool ConditionBikeIsLocked::Match(ActionContext* context) {
    const CVehicle* bike = VehicleCondObjective(conditionpeds::Ped(context));
    const CBike* locked = VehicleCondAsBike(bike);
    return VehicleCondIsKind(bike, kVehCondBike) && !(locked != nullptr && locked->IsPadlocked());
}

bool ConditionIsObjectiveVehicleOwner::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const CVehicle* vehicle = VehicleCondObjective(ped);
    // The null test on the owner comes first so that an unowned vehicle never matches.
    return vehicle != nullptr && vehicle->m_pOwner.Get() != nullptr && vehicle->m_pOwner.Get() == ped;
}

bool ConditionTargetVehicleIsAlreadyOccupied::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const CVehicle* vehicle = VehicleCondObjective(ped);
    const CPed* driver = vehicle != nullptr ? vehicle->m_seatList.GetOccupant(0) : nullptr;
    // Looks at seat 0 alone: passengers do not count, and neither does the ped himself.
    return driver != nullptr && driver != ped;
}

// Tells whether taking the objective vehicle would leave the ped's own side unharmed. Another ped
// in seat 0 decides the matter by himself; the owner is looked at only when that seat is empty or
// holds the ped. No objective vehicle answers true.
bool ConditionTargetVehicleOwnerDifferentFaction::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const CVehicle* vehicle = VehicleCondObjective(ped);
    if (vehicle == nullptr) return true;
    const CPed* driver = vehicle->m_seatList.GetOccupant(0);
    if (driver != nullptr && driver != ped) {
        constexpr int kAdore = 4;
        // Both parts are needed: the driver must be of another ped type, and the ped's attitude to
        // that type must not be kAdore.
        return driver->GetPedType() != ped->GetPedType() && ped->GetAttitudeTo(driver->GetPedType()) != kAdore;
    }
    const CPed* owner = GetEntityAsPed(vehicle->m_pOwner.Get());
    // False only for an owner who is a different ped of the same type. No owner, an owner that is
    // not a ped, and the ped's own vehicle all answer true.
    return !(owner != nullptr && owner != ped && owner->GetPedType() == ped->GetPedType());
}

bool ConditionTargetVehicleIs::Match(ActionContext* context) {
    const CVehicle* vehicle = VehicleCondObjective(conditionpeds::Ped(context));
    return vehicle != nullptr && vehicle->GetVehicleClass() == m_nClass;
}

bool ConditionRangeToObjectiveVehicle::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const CVehicle* vehicle = VehicleCondObjective(ped);
    // This check also covers a null ped, so the positions below can be read without a further
    // test.
    if (vehicle == nullptr) return false;
    return Conditional::CompareFloat(targetreadings::FlatDistance(ped->GetPosition(), vehicle->GetPosition()), m_Value, m_Operator);
}

bool ConditionTargetVehicleIsPlaying::Match(ActionContext* context) {
    CVehicle* bike = VehicleCondObjective(conditionpeds::Ped(context));
    if (!VehicleCondIsKind(bike, kVehCondBike) || bike->m_pAnimInstance == nullptr) return false;
    const AM_Hierarchy* hierarchy = bike->m_pAnimInstance->GetHierarchy();
    if (hierarchy == nullptr) return false;
    const AM_AnimTrack* track = bike->m_pAnimInstance->GetAnimTrack(0);
    if (track == nullptr) return false;
    // The stored name is looked up in the hierarchy of this very bike, because the index compared
    // with it belongs to that hierarchy. Only the first animation of track 0 is compared.
    return track->GetAnimIndex(0) == AnimationTrack::GetAnimIDFromName(m_Animation, hierarchy);
}

bool ConditionTargetMyTargetsVehicle::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const CPed* target = GetEntityAsPed(ped->GetTarget());
    CVehicle* vehicle = VehicleCondRidden(target);
    if (vehicle == nullptr) return false;
    // This condition acts as well as asks: the target's vehicle becomes the ped's objective,
    // replacing an earlier one. On failure the old objective stays.
    VehicleCondSetObjective(ped, vehicle);
    return true;
}

bool ConditionTargetVehicleIsLastVehicleUsed::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pLastVehicle.Get() == nullptr) return false;
    // The last vehicle becomes the objective wherever it stands; distance and occupants are not
    // looked at, so a tree that cares must test them afterwards.
    VehicleCondSetObjective(ped, ped->m_pLastVehicle.Get());
    return true;
}

// --- The vehicle ridden -------------------------------------------------

bool ConditionOnBike::Match(ActionContext* context) { return VehicleCondIsKind(VehicleCondRidden(conditionpeds::Ped(context)), kVehCondBike); }

bool ConditionInCar::Match(ActionContext* context) { return VehicleCondIsKind(VehicleCondRidden(conditionpeds::Ped(context)), kVehCondCar); }

bool ConditionPedIsDriver::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    const CVehicle* vehicle = VehicleCondRidden(ped);
    // The ped needs no null test here, since a vehicle was found through him.
    return vehicle != nullptr && vehicle->GetType() == ENTITY_TYPE_VEHICLE && vehicle->m_seatList.IsDriver(ped);
}

bool ConditionOnVehicleOfClass::Match(ActionContext* context) {
    const CVehicle* vehicle = VehicleCondRidden(conditionpeds::Ped(context));
    return vehicle != nullptr && vehicle->GetType() == ENTITY_TYPE_VEHICLE && vehicle->GetVehicleClass() == m_nClass;
}

// Compares the share of the possible steering now in use, so the value depends on speed through
// the bike's turn limit. Anything but a bike answers false.
bool ConditionSteeringFraction::Match(ActionContext* context) {
    CBike* bike = VehicleCondAsBike(VehicleCondRidden(conditionpeds::Ped(context)));
    if (bike == nullptr) return false;
    // The limit comes in degrees and the steering angle is in radians, hence the conversion. With
    // a limit of 30 degrees (0.524) and an angle of -0.262 the fraction is 0.5; the sign is turned
    // round.
    const float limit = bike->GetMaxTurnAngleAtCurrentSpeed() * (kVehCondPi / 180.0f);
    // A bike that cannot steer at all is held straight.
    const float fraction = limit != 0.0f ? -bike->m_steerAngle / limit : 0.0f;
    return Conditional::CompareFloat(fraction, m_Value, m_Operator);
}

bool ConditionSteering::Match(ActionContext* context) {
    const CVehicle* vehicle = VehicleCondRidden(conditionpeds::Ped(context));
    if (vehicle == nullptr) return false;
    // The sign is turned round as in the fraction above, but the result is in degrees and works
    // for any vehicle: an angle of -0.262 compares as 15.
    return Conditional::CompareFloat(-vehicle->m_steerAngle * (180.0f / kVehCondPi), m_Value, m_Operator);
}

bool ConditionDriveForce::Match(ActionContext* context) {
    const CVehicle* vehicle = VehicleCondRidden(conditionpeds::Ped(context));
    return vehicle != nullptr && Conditional::CompareFloat(vehicle->GetDriveForce(), m_Value, m_Operator);
}

bool ConditionBikeSprintAmount::Match(ActionContext* context) {
    const CVehicle* vehicle = VehicleCondRidden(conditionpeds::Ped(context));
    if (vehicle == nullptr) return false;
    const CBike* bike = VehicleCondAsBike(vehicle);
    // A vehicle that is not a bike still takes part, with a sprint amount of 0, so a test such as
    // "less than" can hold in a car.
    return Conditional::CompareFloat(bike != nullptr ? bike->m_sprintAmount : 0.0f, m_Value, m_Operator);
}

bool ConditionTimeSincePedalling::Match(ActionContext* context) {
    const CVehicle* vehicle = VehicleCondRidden(conditionpeds::Ped(context));
    if (vehicle == nullptr) return false;
    // Nothing but a bike is pedalled: for anything else it has been the
    // whole game.
    const CBike* bike = VehicleCondAsBike(vehicle);
    const uint32_t since = bike != nullptr ? bike->GetTimeSinceLastPedalling() : CTimer::m_snTimeInMilliseconds;
    return Conditional::CompareInt(static_cast<int>(since), m_Value, m_Operator);
}

// Covers sliding on a bike and sliding without one, each with a short period of grace after the
// slide ends so that the answer does not flicker.
bool ConditionIsPowerSliding::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const CVehicle* vehicle = VehicleCondRidden(ped);
    if (VehicleCondIsKind(vehicle, kVehCondBike)) {
        // The grace for a bike is 250 ms from the recorded slide time: recorded at 10000, the
        // condition holds up to 10249 and fails at 10250 unless the multiplier is above zero.
        return vehicle->GetPowerSlideMultiplier() > 0.0f || now < vehicle->GetTimeOfLastPowerSlide() + 250u;
    }
    // Reached on foot and also in a vehicle that is not a bike. The ped's own slide values are
    // used only while a locomotion track is active; the grace here is 500 ms, counted from the
    // start of the slide.
    if (ped->m_pActiveLocomotionTrack == nullptr) return false;
    return ped->m_fPowerSlide > 0.0f || now < ped->m_nPowerSlideStartTime + 500u;
}

bool ConditionVehicleWheelsOnGround::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    const CVehicle* vehicle = VehicleCondRidden(ped);
    // On foot the objective vehicle is counted instead, so the condition can ask about a bike
    // lying nearby.
    if (vehicle == nullptr) vehicle = VehicleCondObjective(ped);
    if (vehicle == nullptr) return false;
    int down = 0;
    if (vehicle->m_vehicleType == kVehCondBike) {
        // A ridden bike counts a wheel that touches at all.
        if (const CBike* bike = VehicleCondAsBike(vehicle)) {
            // A ratio below the limit counts as ground contact. A wheel at 0.9 counts while the
            // bike has its rider flag (limit 1.0) but not without it (limit 0.8).
            const float limit = (bike->m_bikeFlags & CBike::kHasRider) != 0 ? 1.0f : 0.8f;
            for (int i = 0; i < 2; ++i) down += bike->m_wheelRatio[i] < limit ? 1 : 0;
        }
    } else if (vehicle->m_vehicleType == kVehCondCar) {
        // A car counts the wheels its suspension found ground under.
        if (const auto* car = dynamic_cast<const CAutomobile*>(vehicle)) {
            for (float c : car->m_prevSuspensionCompression) down += c < 1.0f ? 1 : 0;
        }
    } else {
        return false;
    }
    // Zero means exactly no wheel down, while 1 to 4 mean at least that many. With two wheels down
    // a count of 2 or less, but not 0, holds. A bike has two wheels here, so 3 and 4 fail for it;
    // any other count fails too.
    if (m_nCount == 0) return down == 0;
    if (m_nCount >= 1 && m_nCount <= 4) return down >= m_nCount;
    return false;
}

// The defaults accept hits within a quarter turn either side of ahead, measured in the upright
// plane and in the bike's own frame.
void ConditionVehicleHitOrientation::Reset() {
    m_fLower = -kVehCondPi / 2.0f;
    m_fUpper = kVehCondPi / 2.0f;
    m_bVertical = 1;
    m_bBikeFrame = 1;
}

// Turns the last hit position into an angle seen from the vehicle's centre and tests it against
// the stored bounds, in radians. The steps are: find the centre, choose the plane and axes, take
// the angle, compare.
bool ConditionVehicleHitOrientation::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CVehicle* vehicle = VehicleCondRidden(ped);
    if (vehicle == nullptr) return false;
    const HitRecord* record = ped->GetHitRecord();
    if (record == nullptr) return false;
    const bool bike = vehicle->m_vehicleType == kVehCondBike;
    CMatrix socket;
    // A bike without its centre socket is measured from its position.
    const bool haveSocket = bike && VehicleCondSocket(vehicle, "CenterOMass", &socket);
    if (bike && !haveSocket) socket = vehicle->GetMatrix() != nullptr ? *vehicle->GetMatrix() : CMatrix();
    // Anything but a bike has its centre put half its height above its position.
    const CVector centre = bike ? (haveSocket ? socket.pos : vehicle->GetPosition())
                                : vehicle->GetPosition() + CVector(0.0f, 0.0f, 0.5f * vehicle->GetHeight());
    const CVector d = record->m_HitPosition - centre;
    float angle;
    if (m_bVertical != 0) {
        CVector forward;
        CVector up;
        // In the bike's frame the axes lean and pitch with the bike, so a hit on its front wheel
        // stays "ahead" during a wheelie. Otherwise world up and the ped's flattened forward
        // vector are used, and the tilt of the vehicle does not matter.
        if (m_bBikeFrame != 0 && bike) {
            forward = socket.forward;
            up = socket.up;
        } else {
            up = CVector(0.0f, 0.0f, 1.0f);
            forward = ped->GetForwardVector();
            forward.z = 0.0f;
            forward.Normalize();
        }
        // Measured from forward towards up: a hit straight ahead gives 0, one straight above gives
        // pi/2 and one straight below gives -pi/2. The part of the offset to the side plays no
        // role.
        angle = CGeneral::LimitRadianAngle(std::atan2(DotProduct(up, d), DotProduct(forward, d)));
    } else if (bike) {
        // Measured from forward towards the bike's right: a hit square on the right side gives
        // pi/2, one on the left -pi/2.
        angle = CGeneral::LimitRadianAngle(std::atan2(DotProduct(socket.right, d), DotProduct(socket.forward, d)));
    } else {
        angle = CGeneral::GetHeading(d) - CGeneral::GetHeading(ped->GetForwardVector());
    }
    // Bounds in rising order give a plain open range. Otherwise the range runs through the back:
    // with lower 2.5 and upper -2.5, angles 3.0 and -3.0 match and 0 does not. Equal bounds match
    // every angle.
    if (m_fLower < m_fUpper) return m_fLower < angle && angle < m_fUpper;
    return !(m_fUpper < angle && angle < m_fLower);
}

// --- Others' vehicles ------------------------------------------------------

bool ConditionIsFocusOnBike::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && VehicleCondInAny(ped->m_PedMemory.GetFocusPed());
}

bool ConditionIsTargetOnBike::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && VehicleCondInAny(GetEntityAsPed(ped->GetTarget()));
}

bool ConditionInBikeRace::Match(ActionContext* context) {
    return CRace::InRunningRace(conditionpeds::Ped(context));
}

bool ConditionAttemptAnchorToVehicle::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->AttemptAnchorToVehicle();
}

void ConditionIsVehicleInRange::Reset() {
    m_fRange = 20.0f;
    m_bCars = m_bBikes = m_bMakeTarget = 1;
}

// Walks the whole vehicle pool and keeps the nearest vehicle on the ground plane that the flags
// allow. The flags shut out cars and bikes only, so a vehicle of another kind always takes part.
bool ConditionIsVehicleInRange::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || CPools::ms_pVehiclePool == nullptr) return false;
    const CVector& at = ped->GetPosition();
    // Squared distances are compared to spare a root. A range of 20 gives 400: a vehicle 12 and 15
    // units off (369) is in, one 16 and 13 off (425) is out.
    const float limit = m_fRange * m_fRange;
    CVehicle* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < CPools::ms_pVehiclePool->GetSize(); ++i) {
        CVehicle* vehicle = CPools::ms_pVehiclePool->GetSlot(i);
        // Free pool slots read as null.
        if (vehicle == nullptr) continue;
        if (vehicle->m_vehicleType == kVehCondCar && m_bCars == 0) continue;
        if (vehicle->m_vehicleType == kVehCondBike && m_bBikes == 0) continue;
        const float dx = vehicle->GetPosition().x - at.x;
        const float dy = vehicle->GetPosition().y - at.y;
        const float distance = dx * dx + dy * dy;
        if (distance > limit) continue;
        // The strict comparison means that of two vehicles equally far away the one in the earlier
        // slot wins.
        if (best == nullptr || distance < bestDistance) {
            best = vehicle;
            bestDistance = distance;
        }
    }
    if (best == nullptr) return false;
    // This sets the ped's target, not the objective vehicle, so the boarding and objective
    // conditions do not see the vehicle found here.
    if (m_bMakeTarget != 0) ped->m_PedTarget.SetTarget(best, 0, CVector(0.0f, 0.0f, 0.0f));
    return true;
}

// --- Picking a vehicle to use ----------------------------------------------

void ConditionTargetVehicleCar::Reset() {
    m_fRange = 2.0f;
    m_bAcceptOccupied = m_bIgnoreBlindSpot = 0;
}

namespace {

// The objective is set before the answer is known, so a car that is refused by its class still
// becomes the player's objective.
bool VehicleCondPlayerTakesCar(CPed* ped, CVehicle* car) {
    VehicleCondSetObjective(ped, car);
    const int vehicleClass = car->GetVehicleClass();
    return ped->m_PedFlags.Get(kVehCondAnyVehicleFlag) || vehicleClass == 6 || vehicleClass == 10 || vehicleClass == 7;
}

// The strict test means that a car exactly at the range is out. Null and other kinds give false as
// well.
bool VehicleCondCarInRange(const CPed* ped, const CVehicle* vehicle, float range) {
    return VehicleCondIsKind(vehicle, kVehCondCar) && targetreadings::FlatDistance(ped->GetPosition(), vehicle->GetPosition()) < range;
}

// The two rules by which a found bike is not for this ped.
bool VehicleCondBikeBarred(const CPed* ped, const CVehicle* bike) {
    if (!VehicleCondIsKind(bike, kVehCondBike)) return false;
    if (ped->m_nCreatedBy == kVehCondAmbient && bike->m_createdBy == kVehCondMission) return true;
    return !ped->IsAuthority() && bike->GetVehicleClass() == kVehCondPoliceBike;
}

// A bike the ped claimed himself does not count as claimed.
bool VehicleCondClaimedByOther(const CVehicle* bike, const CPed* ped) {
    const CPed* claimer = VehicleCondClaimer(bike);
    return claimer != nullptr && claimer != ped;
}

}  // namespace

// Picks a car as the objective vehicle. The player gets a fresh search at each call; another ped
// first tries to keep the objective he has, and searches only when that one is missing or driven
// by somebody else.
bool ConditionTargetVehicleCar::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const bool accept = m_bAcceptOccupied != 0;
    if (ped->IsPlayer()) {
        // The search is asked for occupied cars too, because the use test below depends on
        // m_bAcceptOccupied. The nearest result alone is judged: if it is refused, no further car
        // is tried.
        CVehicle* car = VehicleCondSearch(ped, m_fRange, kVehCondCar, false, m_bIgnoreBlindSpot != 0);
        if (car == nullptr) return false;
        if ((car->IsInUse() && !accept) || car->GetStatus() == 2) return false;
        return VehicleCondPlayerTakesCar(ped, car);
    }
    CVehicle* objective = VehicleCondObjective(ped);
    const bool hasDriver = objective != nullptr && objective->m_seatList.GetOccupant(0) != nullptr;
    if (objective != nullptr) {
        // An objective of another kind is left in place, so this condition does not disturb a bike
        // already chosen.
        if (objective->m_vehicleType != kVehCondCar) return false;
        // Comes before the range test: a ped already at the wheel matches at any distance.
        if (objective->m_seatList.GetOccupant(0) == ped) return true;
        if (!hasDriver || accept) return VehicleCondCarInRange(ped, objective, m_fRange);
    }
    // CheckInterval limits how often the search runs. On the calls between, nothing is found, the
    // objective is cleared and the answer is false.
    CVehicle* found =
        ped->CheckInterval(8) ? VehicleCondSearch(ped, m_fRange, kVehCondCar, !accept, m_bIgnoreBlindSpot != 0) : nullptr;
    // An objective driven by someone else gets this far only when occupied cars are not accepted.
    // It is then dropped whatever the search found, and a new car can be chosen on a later call,
    // when no objective is in the way.
    if (found == nullptr || (hasDriver && !accept) || found->GetStatus() == 2) {
        VehicleCondSetObjective(ped, nullptr);
        return false;
    }
    VehicleCondSetObjective(ped, found);
    // The car stays the objective even if it fails this range test, so the next call can test it
    // again without a search.
    return VehicleCondCarInRange(ped, found, m_fRange);
}

void ConditionTargetVehicleBike::Reset() {
    m_fRange = 2.0f;
    m_bAcceptTaken = m_bIgnoreBlindSpot = m_bClaim = m_bPairWithRider = m_bRefuseMission = 0;
}

namespace {

// The player's answer for a bike found near him (the first step of both
// bike searches).
bool VehicleCondPlayerTakesBike(const ConditionTargetVehicleBike& c, CPed* ped, CVehicle* bike) {
    // The refusals in these two lines leave the old objective untouched; the one for police bikes
    // further down comes after the bike has been stored.
    if (c.m_bRefuseMission != 0 && bike->m_createdBy == kVehCondMission) return false;
    if (VehicleCondClaimedByOther(bike, ped) && c.m_bAcceptTaken == 0) return false;
    VehicleCondSetObjective(ped, bike);
    // Claiming and pairing come after this test, so a police bike refused to the player is neither
    // claimed nor linked to its rider.
    if (bike->GetVehicleClass() == kVehCondPoliceBike && !ped->m_PedFlags.Get(kVehCondAnyVehicleFlag)) return false;
    if (c.m_bClaim != 0) VehicleCondClaim(bike, ped);
    if (c.m_bPairWithRider != 0) VehicleCondPair(ped, bike);
    return true;
}

// The last step: the bike must be near enough; then it is claimed and its
// rider paired as asked.
bool VehicleCondBikeInRange(const ConditionTargetVehicleBike& c, CPed* ped, CVehicle* vehicle) {
    if (c.m_bRefuseMission != 0 && vehicle->m_createdBy == kVehCondMission) return false;
    // Written as a negated "less than", so that a distance that is not a number is refused too. A
    // vehicle of another kind fails here at whatever distance.
    if (!VehicleCondIsKind(vehicle, kVehCondBike) || !(targetreadings::FlatDistance(ped->GetPosition(), vehicle->GetPosition()) < c.m_fRange)) {
        return false;
    }
    if (c.m_bClaim != 0) VehicleCondClaim(vehicle, ped);
    if (c.m_bPairWithRider != 0) VehicleCondPair(ped, vehicle);
    return true;
}

}  // namespace

// The counterpart of the car condition for bikes, with the claimer in the place of the driver. The
// objective is kept while the ped rides or has claimed it, or while it is free and near; otherwise
// a search looks for another.
bool ConditionTargetVehicleBike::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const bool accept = m_bAcceptTaken != 0;
    if (ped->IsPlayer()) {
        // The player's search does not pass on m_bIgnoreBlindSpot; that flag counts only for other
        // peds.
        CVehicle* bike = VehicleCondSearch(ped, m_fRange, kVehCondBike, !accept, false);
        return bike != nullptr && VehicleCondPlayerTakesBike(*this, ped, bike);
    }
    // Pairing wants a bike with a rider near the ped now, so the remembered objective is passed
    // over and a search is made at each call.
    CVehicle* objective = m_bPairWithRider != 0 ? nullptr : VehicleCondObjective(ped);
    if (objective != nullptr) {
        if (objective->m_vehicleType != kVehCondBike) return VehicleCondBikeInRange(*this, ped, objective);
        if (objective->m_seatList.GetOccupant(0) == ped || VehicleCondClaimer(objective) == ped) {
            // Renews the claim for a ped who rides the bike without having claimed it. No range
            // test follows, so his own bike matches from anywhere.
            if (m_bClaim != 0) VehicleCondClaim(objective, ped);
            return true;
        }
        // An objective claimed by another ped falls through to the search unless taken bikes are
        // accepted.
        if (VehicleCondClaimer(objective) == nullptr || accept) return VehicleCondBikeInRange(*this, ped, objective);
    }
    // Pairing skips the interval, since with the objective ignored there would be nothing to
    // answer with on the calls between.
    CVehicle* found = (ped->CheckInterval(8) || m_bPairWithRider != 0)
                          ? VehicleCondSearch(ped, m_fRange, kVehCondBike, !accept, m_bIgnoreBlindSpot != 0)
                          : nullptr;
    // The bars apply to bikes newly found, not to an objective that was set earlier, for instance
    // by ConditionTargetMyTargetsVehicle.
    if (found != nullptr && VehicleCondBikeBarred(ped, found)) found = nullptr;
    if (found == nullptr || (VehicleCondClaimer(found) != nullptr && !accept)) {
        VehicleCondSetObjective(ped, nullptr);
        return false;
    }
    VehicleCondSetObjective(ped, found);
    return VehicleCondBikeInRange(*this, ped, found);
}

// Picks either a bike or a car, with the bike condition's fields. Bikes follow the claimer and
// cars the occupant of seat 0; the stages are keep or search, refuse mission vehicles, accept the
// ped's own, then test the range.
bool ConditionTargetVehicle::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const bool accept = m_bAcceptTaken != 0;
    if (ped->IsPlayer()) {
        // A bike goes before a car for the player. Once a bike is found its answer is final: if it
        // is refused, cars are not tried.
        if (CVehicle* bike = VehicleCondSearch(ped, m_fRange, kVehCondBike, !accept, false)) return VehicleCondPlayerTakesBike(*this, ped, bike);
        CVehicle* car = VehicleCondSearch(ped, m_fRange, kVehCondCar, false, m_bIgnoreBlindSpot != 0);
        if (car == nullptr) return false;
        if (m_bRefuseMission != 0 && car->m_createdBy == kVehCondMission) return false;
        if ((car->IsInUse() && !accept) || car->GetStatus() == 2) return false;
        return VehicleCondPlayerTakesCar(ped, car);
    }
    CVehicle* vehicle = VehicleCondObjective(ped);
    // The old objective is kept if taken vehicles are accepted, if it is a bike nobody else has
    // claimed, or if it is a car whose seat 0 is empty or holds the ped. A vehicle of a third kind
    // is kept only when taken ones are accepted.
    const bool keep = vehicle != nullptr &&
                      (accept ||
                       (VehicleCondIsKind(vehicle, kVehCondBike) && !VehicleCondClaimedByOther(vehicle, ped)) ||
                       (VehicleCondIsKind(vehicle, kVehCondCar) &&
                        (vehicle->m_seatList.GetOccupant(0) == nullptr || vehicle->m_seatList.GetOccupant(0) == ped)));
    if (!keep) {
        vehicle = (ped->CheckInterval(8) || m_bPairWithRider != 0)
                      ? VehicleCondSearch(ped, m_fRange, kAnyVehicleType, !accept, m_bIgnoreBlindSpot != 0)
                      : nullptr;
        if (vehicle != nullptr && VehicleCondBikeBarred(ped, vehicle)) vehicle = nullptr;
        // The same tests as for keeping, now applied to the vehicle found, so that a new choice
        // would also pass the keep test on the next call.
        const bool takenByOther =
            vehicle != nullptr && !accept &&
            ((VehicleCondIsKind(vehicle, kVehCondBike) && VehicleCondClaimedByOther(vehicle, ped)) ||
             (VehicleCondIsKind(vehicle, kVehCondCar) && vehicle->m_seatList.GetOccupant(0) != nullptr &&
              vehicle->m_seatList.GetOccupant(0) != ped));
        if (vehicle == nullptr || takenByOther) {
            VehicleCondSetObjective(ped, nullptr);
            return false;
        }
        VehicleCondSetObjective(ped, vehicle);
    }
    // Applies to a kept objective as well as to a new one. The vehicle stays the objective
    // although the answer is false.
    if (m_bRefuseMission != 0 && vehicle->m_createdBy == kVehCondMission) return false;
    // What the ped already rides, drives or has claimed matches before the range is looked at.
    if (VehicleCondIsKind(vehicle, kVehCondBike) &&
        (vehicle->m_seatList.GetOccupant(0) == ped || VehicleCondClaimer(vehicle) == ped)) {
        if (m_bClaim != 0) VehicleCondClaim(vehicle, ped);
        return true;
    }
    if (VehicleCondIsKind(vehicle, kVehCondCar) && vehicle->m_seatList.GetOccupant(0) == ped) return true;
    if (!(targetreadings::FlatDistance(ped->GetPosition(), vehicle->GetPosition()) < m_fRange)) return false;
    // Only a bike is claimed or paired; a car in range simply matches.
    if (VehicleCondIsKind(vehicle, kVehCondBike)) {
        if (m_bClaim != 0) VehicleCondClaim(vehicle, ped);
        if (m_bPairWithRider != 0) VehicleCondPair(ped, vehicle);
    }
    return true;
}
