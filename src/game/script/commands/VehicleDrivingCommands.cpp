/*
 * Carries out a script's orders to a vehicle and changes to its single settings. Arguments are
 * read by position, counted from 0, and each command returns how many values it pushed: 1 for the
 * damage and health queries, 0 for the rest. A handle that yields no vehicle makes an order do
 * nothing and a query push 0. Driving orders go to the rider's objective queue for a bike, to
 * CCarAI or the vehicle's own route call, or straight into m_autoPilot. The ambient commands name
 * no vehicle and change what CAmbientVehicles holds for the traffic.
 */
#include "game/script/commands/VehicleDrivingCommands.h"

#include "engine/script/LuaParam.h"
#include "game/ai/MoveObjectives.h"
#include "game/peds/Ped.h"
#include "game/script/ScriptEntities.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/CarAI.h"
#include "game/vehicles/Vehicle.h"

namespace {

constexpr float kDefaultMoveSpeed = 0.5f;
constexpr float kRiderArrival = 0.3f;
constexpr float kFollowCruiseSpeed = 15.0f;
constexpr float kHopPerStrength = 0.21f;
// Counts the total as well as the three kinds, so it is the length of the array that Override is
// given.
constexpr int kAmbientOverrideModels = 4;

// The kind is tested before the cast because static_cast checks nothing itself. A missing vehicle
// and one that is not a bike both come back as null, so callers need a single test.
CBike* BikeArg(lua_State* L, int i) {
    CVehicle* vehicle = LuaParam::GetVehicle(L, i);
    return vehicle != nullptr && vehicle->IsBike() ? static_cast<CBike*>(vehicle) : nullptr;
}

// Takes a mask, not a bit number, and leaves the other bits alone: flags 0x05 with bit 0x04
// switched off become 0x01.
void SetBit(uint8_t& flags, uint8_t bit, bool on) {
    flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
}

// Shared by the two spellings of the colour command. Each colour keeps its low 8 bits, so 256 is
// stored as 0.
int SetColours(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) {
        vehicle->m_primaryColour = static_cast<uint8_t>(LuaParam::GetInt(L, 1));
        vehicle->m_secondaryColour = static_cast<uint8_t>(LuaParam::GetInt(L, 2));
    }
    return 0;
}

}  // namespace

int cmdVehicleMoveToXYZ(lua_State* L) {
    CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    if (vehicle == nullptr) return 0;
    CVector target = LuaParam::GetVector(L, 1);
    if (vehicle->IsBike()) {
        // A bike goes where its rider takes it, so the order is given to the ped in seat 0; with
        // that seat empty the order is dropped.
        CPed* rider = vehicle->m_seatList.GetOccupant(0);
        if (rider == nullptr) return 0;
        auto* objective = new MoveToPosObjective(rider, target, kRiderArrival, kRiderArrival, false, false);
        if (objective == nullptr) return 0;
        // The speed counts only when there are exactly five arguments: the vehicle, three
        // coordinates and the speed. Four or six arguments give 0.5.
        objective->m_fSpeed = LuaParam::GetParamCount(L) == 5 ? LuaParam::GetFloat(L, 4) : kDefaultMoveSpeed;
        rider->m_ObjectiveQueue.AddObjective(objective);
        return 0;
    }
    // No speed is read on this path, so a fifth argument has no effect on a vehicle that is not a
    // bike.
    CCarAI::GetCarToGoToCoors(vehicle, &target);
    return 0;
}

int cmdVehicleFollowPath(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) {
        // One optional argument fills both of FollowRoute's flags, so a script cannot set them
        // apart; without it both are false.
        const bool flag = LuaParam::GetParamCount(L) >= 3 && LuaParam::GetBool(L, 2, false);
        vehicle->FollowRoute(LuaParam::GetInt(L, 1, -1), flag, flag);
    }
    return 0;
}

int cmdVehicleSetCruiseSpeed(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) {
        // Keeps the low byte and reads it as signed: 0 to 127 are stored as given, while 200
        // becomes -56.
        vehicle->m_autoPilot.m_nCruiseSpeed = static_cast<int8_t>(LuaParam::GetInt(L, 1) & 0xFF);
    }
    return 0;
}

int cmdVehicleOverrideAmbientCruiseSpeed(lua_State* L) {
    CAmbientVehicles::SetOverrideCruiseSpeed(LuaParam::GetFloat(L, 0));
    return 0;
}

int cmdVehicleOverrideAmbient(lua_State* L) {
    // The total wanted, then the numbers of cars, bikes and police cars.
    int numbers[kAmbientOverrideModels] = {};
    const int count = LuaParam::GetParamCount(L);
    // Numbers left out count as 0, so a call with 10 and 4 hands over 10, 4, 0, 0. Arguments past
    // the fourth are not read.
    for (int i = 0; i < kAmbientOverrideModels; ++i) numbers[i] = i < count ? LuaParam::GetInt(L, i) : 0;
    CAmbientVehicles::Override(numbers);
    return 0;
}

int cmdVehicleRevertToDefaultAmbient(lua_State*) {
    CAmbientVehicles::DisableOverride();
    return 0;
}

int cmdVehicleStop(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) {
        // The temporary action is cleared along with the mission, so one that was under way does
        // not stay set on a stopped vehicle.
        vehicle->m_autoPilot.m_nMission = CARMISSION_STOPPED;
        vehicle->m_autoPilot.m_nTempAction = TEMPACT_NONE;
    }
    return 0;
}

int cmdSetVehicleController(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) vehicle->m_controllerPad = LuaParam::GetInt(L, 1);
    return 0;
}

int cmdVehicleSetColours(lua_State* L) { return SetColours(L); }
int cmdVehicleSetColor(lua_State* L) { return SetColours(L); }

int cmdVehicleSetOwner(lua_State* L) {
    CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    CPed* ped = GetPed(L, 1, nullptr);
    // Both must be found, so naming a ped that does not exist keeps the present owner rather than
    // clearing it.
    if (vehicle != nullptr && ped != nullptr) vehicle->m_pOwner = ped;
    return 0;
}

int cmdVehicleSetAccelerationMult(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) vehicle->m_accelerationMult = LuaParam::GetFloat(L, 1);
    return 0;
}

// An attachment made and dropped again leaves the bike as it was.
int cmdBikeAddAttachment(lua_State*) { return 0; }

// Numbers the autopilot has no meaning for are refused, so the car AI never
// looks up a mission or mode beyond its tables.
int cmdVehicleSetDrivingMode(lua_State* L) {
    // The mask comes before the check, so SetDrivingMode judges the low byte only: 256 arrives as
    // 0 and -1 as 255.
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) {
        vehicle->m_autoPilot.SetDrivingMode(LuaParam::GetInt(L, 1) & 0xFF);
    }
    return 0;
}

int cmdVehicleSetMission(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) {
        vehicle->m_autoPilot.SetMission(LuaParam::GetInt(L, 1) & 0xFF);
    }
    return 0;
}

int cmdVehicleSetStatus(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) vehicle->SetStatus(LuaParam::GetInt(L, 1));
    return 0;
}

int cmdVehicleFollowEntity(lua_State* L) {
    CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    if (vehicle == nullptr) return 0;
    CEntity* target = GetEntity(static_cast<unsigned>(LuaParam::GetInt(L, 1, -1)),
                                static_cast<EntityTypeEnum>(LuaParam::GetInt(L, 2, -1)), false, false);
    // The target takes two arguments, its handle and its type, which puts this float at index 3.
    // The speed is fixed at 15 and the script cannot choose it.
    CCarAI::GetCarToFollowEntity(vehicle, target, LuaParam::GetFloat(L, 3), kFollowCruiseSpeed);
    return 0;
}

int cmdBikeSetPadlock(lua_State* L) {
    if (CBike* bike = BikeArg(L, 0)) SetBit(bike->m_bikeFlags, CBike::kPadlocked, LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdVehicleEnableSiren(lua_State* L) {
    CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    if (vehicle != nullptr && vehicle->UsesSiren()) vehicle->m_sirenOn = LuaParam::GetBool(L, 1, false) ? 1 : 0;
    return 0;
}

int cmdCarGetDamageNumber(lua_State* L) {
    const CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    // GetDamagedNumber belongs to CAutomobile, so the type is tested before the cast. Other
    // vehicles and missing ones report 0, and the script gets a value either way.
    const bool car = vehicle != nullptr && vehicle->m_vehicleType == VEHICLE_TYPE_CAR;
    LuaParam::PushInt(L, car ? static_cast<const CAutomobile*>(vehicle)->GetDamagedNumber() : 0);
    return 1;
}

int cmdBikeJump(lua_State* L) {
    // The hop grows in proportion to the strength: 2 gives 0.42.
    if (CBike* bike = BikeArg(L, 0)) bike->SetHop(kHopPerStrength * LuaParam::GetFloat(L, 1));
    return 0;
}

int cmdVehicleEnableEngine(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) {
        // Naming the vehicle alone switches the engine on; switching it off takes an explicit
        // second argument.
        const bool on = LuaParam::GetParamCount(L) < 2 || LuaParam::GetBool(L, 1, true);
        SetBit(vehicle->m_vehicleFlags, CVehicle::kFlagEngineOn, on);
    }
    return 0;
}

int cmdVehicleGetHealth(lua_State* L) {
    const CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    // A missing vehicle reads as health 0, so a script cannot tell the two apart by this value.
    LuaParam::PushFloat(L, vehicle != nullptr ? vehicle->m_health : 0.0f);
    return 1;
}

int cmdVehicleSetStatic(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) {
        vehicle->SetIsStatic(LuaParam::GetBool(L, 1, false));
        // Both speeds are cleared whichever way the switch goes, so a vehicle let loose again
        // starts from rest instead of resuming its old motion.
        vehicle->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        vehicle->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    }
    return 0;
}

int cmdVehicleSetNISSafe(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) {
        SetBit(vehicle->m_vehicleFlags3, CVehicle::kFlag3CutsceneSafe, LuaParam::GetBool(L, 1, false));
    }
    return 0;
}

// A flag number outside the entity's words is ignored.
int cmdVehicleSetEntityFlag(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) {
        vehicle->m_flags.Set(LuaParam::GetInt(L, 1, -1), LuaParam::GetBool(L, 2, false));
    }
    return 0;
}

int cmdVehicleSirenAllwaysOn(lua_State* L) {
    CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    if (vehicle != nullptr && vehicle->UsesSiren()) {
        // This bit is separate from m_sirenOn, which cmdVehicleEnableSiren sets; changing one here
        // leaves the other as it was.
        SetBit(vehicle->m_vehicleFlags3, CVehicle::kFlag3SirenAlwaysOn, LuaParam::GetBool(L, 1, false));
    }
    return 0;
}

int cmdVehicleBikeForceBoundingSphereUpdate(lua_State* L) {
    if (CBike* bike = BikeArg(L, 0)) {
        SetBit(bike->m_bikeFlags2, CBike::kForceSphereUpdate, LuaParam::GetBool(L, 1, false));
    }
    return 0;
}
