/*
 * Lets Lua scripts create, place, query, delete and release vehicles. Scripts hold integer
 * handles, not pointers: the bits above the low byte name a pool slot and the low byte holds its
 * reuse counter, and a command looks the vehicle up anew on each call. The creating commands go
 * through LuaCreateVehicle and then RegisterVehicle, which lists the result with the running
 * script; deleting a vehicle or handing it to ambient traffic takes it off that list again. When a
 * vehicle cannot be found, the changing commands do nothing and most queries answer with a
 * fallback value.
 */
#include "game/script/commands/VehicleCommands.h"

#include <cfloat>
#include <cmath>

#include "base/General.h"
#include "base/Matrix.h"
#include "base/Pool.h"
#include "base/Trace.h"
#include "engine/script/LuaParam.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/PlayerInfo.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/GeometryCommands.h"
#include "game/script/commands/ObjectCommands.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/CarGenerators.h"
#include "game/vehicles/PathFind.h"
#include "game/world/World.h"

namespace {

constexpr float kVehDegToRad = 3.14159265358979323846f / 180.0f;
// Minus a quarter turn in radians, the same heading PointHeading gives for a point with yaw 0.
constexpr float kCreateXYZHeading = -1.5707964f;
constexpr int kVehicleModelFlags = 0x16;
constexpr int kWheelModelFlags = 0x17;
// Size of the arrays that receive blocking entities, also passed as the search limit. The callers
// only ask whether the count is zero, so further blockers beyond eight make no difference.
constexpr int kMaxBlockers = 8;
constexpr int kCreatedCruiseSpeed = 20;
constexpr float kSpawnAhead = 95.0f;
constexpr float kSpawnDot = 0.5f;
constexpr float kSpawnClearance = 10.0f;
// Given to the script for all three coordinates when no spawn position was found.
constexpr float kNoSpawn = 9999.0f;

// Can be null, so callers test the result before using it.
CPool<CVehicle, CAutomobile>* VehiclePool() { return CPools::ms_pVehiclePool; }

// A handle is valid when its slot lies in the pool and its low byte is that
// slot's reuse counter, whether or not the slot is in use.
bool IsValidIndex(const CPool<CVehicle, CAutomobile>& pool, int handle) {
    // Handle 773 is 3 * 256 + 5: slot 3 with reuse counter 5. The bounds test must come first,
    // because the counter is read from the slot the handle names.
    if (handle < 0 || (handle >> 8) >= pool.GetSize()) return false;
    return (handle & 0xFF) == pool.GetReference(handle >> 8);
}

// Turns a script's handle into a vehicle, or null for a negative handle or when there is no pool.
// Commands that must keep the handle, for unlisting or tracing, use this with the raw number.
CVehicle* VehicleOfHandle(int handle) {
    CPool<CVehicle, CAutomobile>* pool = VehiclePool();
    return handle >= 0 && pool != nullptr ? pool->GetAt(handle) : nullptr;
}

// A model without a streaming record (or with no streaming at all) has
// nothing to load: its description is all there is.
bool ModelIsLoaded(int model) {
    if (CStreaming::ms_aStreamingInfo == nullptr) return true;
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    return info == nullptr || info->IsLoaded();
}

// Requests the model and loads it at once. Scripts run between frames, so a
// load here never waits on a fade.
void LoadNow(int model, int flags) {
    CStreaming::RequestModel(model, flags);
    CStreaming::LoadAllRequestedModels(false);
}

// Falls back to 0 when the model has no description or no collision model, which leaves searches
// with no allowance for the vehicle's size.
float ModelBoundRadius(int model) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    const CColModel* col = info != nullptr ? info->GetColModel() : nullptr;
    return col != nullptr ? col->m_boundingSphere.GetRadius() : 0.0f;
}

// How far the collision box reaches below the model's origin: a lowest z of -0.6 gives 0.6. Adding
// this to a ground height raises the origin so that the bottom of the box meets the ground. It is
// 0 without a collision model.
float ModelBaseDistance(int model) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    const CColModel* col = info != nullptr ? info->GetColModel() : nullptr;
    return col != nullptr ? -col->m_boundingBox.m_min.z : 0.0f;
}

// A bike's area code follows the interiors it can be made in.
bool IsBikeArea(int area) { return area == 31 || area == 43 || area == 62; }

// Lists a new vehicle with the running script; -1 is passed back unlisted.
int RegisterVehicle(int handle) {
    if (handle < 0) return -1;
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->AddVehicle(handle);
    return handle;
}

// Counterpart of RegisterVehicle. It touches only the list of the script now running, and does
// nothing when there is none.
void UnlistVehicle(int handle) {
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->RemoveVehicle(handle);
}

// The point a script names: argument i the list, i + 1 the point when given.
const WorldPoint* ScriptPoint(lua_State* L, int i) {
    PointList* list = g_PointListManager.GetPointList(LuaParam::GetInt(L, i, -1));
    if (list == nullptr) return nullptr;
    // Without a point argument the point numbered 1 is used. Null results mean that the list or
    // point could not be found, and callers must test for that.
    const int number = LuaParam::GetParamCount(L) > i + 1 ? LuaParam::GetInt(L, i + 1, 1) : 1;
    return PointOfList(*list, number);
}

// A point-list heading (degrees) as a vehicle heading (radians).
float PointHeading(const WorldPoint& point) { return (point.m_fYaw - 90.0f) * kVehDegToRad; }

// Returns the result count as well, so a command can end with "return PushFalse(L)".
int PushFalse(lua_State* L) {
    LuaParam::PushBool(L, false);
    return 1;
}

}  // namespace

// Builds a stopped, script-created vehicle at a position, with the heading in radians, and returns
// its pool handle or -1. The model is loaded before construction, the vehicle is placed and its
// autopilot set, and only then does it enter the world. The handle is not listed with the script
// here; callers pass it to RegisterVehicle.
int LuaCreateVehicle(lua_State* L, unsigned short model, float x, float y, float z, float heading) {
    (void)L;
    CPool<CVehicle, CAutomobile>* pool = VehiclePool();
    // A full pool is refused up front, before models are loaded or a vehicle is constructed.
    if (pool == nullptr || pool->GetNoOfUsedSpaces() >= pool->GetSize()) return -1;
    // Scripts pass any number: only a vehicle description makes a vehicle.
    const CVehicleModelInfo* info = CVehicleModelInfo::GetVehicleModelInfo(model);
    if (model >= StreamIndex::kEnd || info == nullptr) return -1;
    const bool bike = info->m_vehicleClass == 1;
    // Anything but a bike needs room: one vehicle found within the model's bounding radius refuses
    // the creation. Bikes skip this test and can be made close to others.
    if (!bike) {
        short count = 0;
        CEntity* found[kMaxBlockers] = {};
        CWorld::FindObjectsKindaColliding(CVector(x, y, z), ModelBoundRadius(model), false, &count, kMaxBlockers,
                                          found, CWorld::QUERY_VEHICLES);
        if (count > 0) return -1;
    }
    if (!ModelIsLoaded(model)) {
        // A wheel model of -1 means there is none to load. The wheels are loaded completely before
        // the vehicle's own model is requested, and both loads come before the constructor runs.
        if (info->m_wheelModel != -1) LoadNow(info->m_wheelModel, kWheelModelFlags);
        CStreaming::RequestModel(model, kVehicleModelFlags);
        // The model is recorded with the script only when it had to be loaded here; the wheel
        // model is not recorded.
        if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->AddModel(model);
        CStreaming::LoadAllRequestedModels(false);
    }
    CVehicle* vehicle = nullptr;
    if (bike) {
        auto* b = new CBike(model, CREATOR_SCRIPT);
        if (b == nullptr) return -1;
        b->m_bikeFlags |= CBike::kParked;
        // The bike takes over the current area only if that is one of the three in IsBikeArea;
        // otherwise its area code stays as constructed.
        if (IsBikeArea(CGameState::currArea)) b->m_nAreaCode = static_cast<uint8_t>(CGameState::currArea);
        vehicle = b;
    } else {
        vehicle = new CAutomobile(model, CREATOR_SCRIPT);
        if (vehicle == nullptr) return -1;
    }
    // A z at or below the world's lowest ground asks for the ground height at x, y. This must be
    // settled before the base distance is added, or the raised z could slip past the test. With
    // ground at 10 and a base distance of 0.6 the vehicle is placed at 10.6.
    if (z <= CWorld::ms_LowestGroundZ) z = CWorld::FindGroundZForCoord(x, y, 1);
    z += ModelBaseDistance(model);
    vehicle->PlaceOnGround(x, y, z, heading);
    vehicle->SetStatus(VEHSTATUS_ABANDONED);
    if (bike) {
        // Parked and still, but not static: a static bike leaves the moving
        // list, whose walk is what poses its frames, and would not be drawn.
        vehicle->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        vehicle->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    }
    vehicle->m_bKeep = true;
    bool turned = false;
    // The autopilot fields are written after the join, so the stopped mission and the speeds below
    // hold whatever the join set in them. The turned result is required by the call but not used.
    CCarCtrl::JoinCarWithRoadSystem(vehicle, &turned);
    CAutoPilot& pilot = vehicle->m_autoPilot;
    pilot.m_nMission = CARMISSION_STOPPED;
    pilot.m_nTempAction = TEMPACT_NONE;
    pilot.m_nDrivingMode = DRIVINGMODE_STOP_FOR_CARS;
    pilot.m_fSpeed = static_cast<float>(kCreatedCruiseSpeed);
    pilot.m_nCruiseSpeed = kCreatedCruiseSpeed;
    // Clears the engine bit alone and leaves the other vehicle flags as they are.
    vehicle->m_vehicleFlags &= static_cast<uint8_t>(~CVehicle::kFlagEngineOn);
    CWorld::Add(vehicle);
    return pool->GetIndex(vehicle);
}

// Takes the vehicle out of the world, clears what still points to it and then frees it; the delete
// has to stay last, since the steps before it use the pointer. The script's list is not touched,
// so the caller unlists the handle. An unknown handle does nothing.
void DeleteVehicle(unsigned short handle) {
    CVehicle* vehicle = VehicleOfHandle(handle);
    if (vehicle == nullptr) return;
    CWorld::Remove(vehicle);
    CWorld::RemoveReferencesToDeletedObject(vehicle);
    // A ped's seat is not one of the references the world clears.
    if (CPool<CPed, CPlayerPed>* peds = CPools::ms_pPedPool) {
        // The whole ped pool is walked without stopping at the first match, because several peds
        // can hold the same vehicle. A pointer left behind would refer to freed memory.
        for (int i = 0; i < peds->GetSize(); ++i) {
            CPed* ped = peds->GetSlot(i);
            if (ped != nullptr && ped->m_pMyVehicle == vehicle) ped->m_pMyVehicle = nullptr;
        }
    }
    delete vehicle;
}

// Arguments are the model and then x, y, z; the heading is fixed. A negative model is caught
// before the cast to unsigned short, which would turn -1 into 65535. The script receives -1 when
// nothing was made.
int cmdVehicleCreateXYZ(lua_State* L) {
    const CVector at = LuaParam::GetVector(L, 1);
    const int model = LuaParam::GetInt(L, 0, -1);
    const int handle =
        model < 0 ? -1 : LuaCreateVehicle(L, static_cast<unsigned short>(model), at.x, at.y, at.z, kCreateXYZHeading);
    LuaParam::PushInt(L, RegisterVehicle(handle));
    return 1;
}

int cmdVehicleDelete(lua_State* L) {
    const int handle = LuaParam::GetInt(L, 0, -1);
    const CVehicle* vehicle = VehicleOfHandle(handle);
    if (vehicle == nullptr) return 0;
    // The trace reads the model index, so it has to precede the deletion. Unlisting works on the
    // number alone and can follow it.
    MARROWFEN_TRACE("cmdVehicleDelete", static_cast<int>(vehicle->m_nModelIndex));
    DeleteVehicle(static_cast<unsigned short>(handle));
    UnlistVehicle(handle);
    return 0;
}

// Answers false for a number that is no vehicle model. A true second argument leaves the model off
// the running script's list and changes the value handed to the streaming request from 2 to 1.
int cmdVehicleRequestModel(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    if (model < 0 || model >= StreamIndex::kEnd || CVehicleModelInfo::GetVehicleModelInfo(model) == nullptr) {
        return PushFalse(L);
    }
    const bool unowned = LuaParam::GetParamCount(L) >= 2 && LuaParam::GetBool(L, 1, false);
    const bool requested = CStreaming::VehicleRequestModels(model, unowned ? 1u : 2u);
    if (!unowned) {
        if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->AddModel(model);
    }
    LuaParam::PushBool(L, requested);
    return 1;
}

// Gives up the script's claim on the vehicle without changing its driving: the creator becomes
// ambient and the handle leaves the list. cmdVehicleMakeAmbient can also put it on the road.
int cmdVehicleDontCleanup(lua_State* L) {
    const int handle = LuaParam::GetInt(L, 0, -1);
    CVehicle* vehicle = VehicleOfHandle(handle);
    if (vehicle == nullptr) return 0;
    vehicle->SetVehicleCreatedBy(CREATOR_AMBIENT);
    UnlistVehicle(handle);
    return 0;
}

// Arguments are the vehicle, the point list, the point number, an optional ground flag and an
// optional lean in degrees for bikes.
int cmdVehicleSetPosPoint(lua_State* L) {
    CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    const WorldPoint* point = vehicle != nullptr ? ScriptPoint(L, 1) : nullptr;
    if (point == nullptr) return 0;
    const int count = LuaParam::GetParamCount(L);
    const CVector& p = point->m_vecPosition;
    vehicle->SetPosition(p);
    vehicle->SetHeading(PointHeading(*point), false);
    // Placing on the ground is the default and is skipped only by an explicit false. The heading
    // was set just before, so reading it back here keeps the point's direction.
    if (count < 4 || LuaParam::GetBool(L, 3, true)) vehicle->PlaceOnGround(p.x, p.y, p.z, vehicle->GetHeading());
    // The lean comes last and multiplies the matrix left by the placement, so it adds to the pose
    // instead of replacing it.
    if (count >= 5 && vehicle->IsBike() && vehicle->GetMatrix() != nullptr) {
        CMatrix lean;
        lean.SetRotateY(LuaParam::GetFloat(L, 4) * kVehDegToRad);
        vehicle->SetMatrix(*vehicle->GetMatrix() * lean, true);
    }
    return 0;
}

// Arguments 1 to 3 are the position, 4 to 6 a point to look at and 7 an optional ground flag. By
// default only the heading towards the look point is used, and the ground placement does the rest;
// with the flag false the vehicle stays at exactly the given position.
int cmdVehicleSetPosXYZ(lua_State* L) {
    CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    if (vehicle == nullptr) return 0;
    const CVector at = LuaParam::GetVector(L, 1);
    const CVector look = LuaParam::GetVector(L, 4);
    const float heading = CGeneral::GetHeading(look - at);
    if (LuaParam::GetParamCount(L) < 8 || LuaParam::GetBool(L, 7, true)) {
        vehicle->PlaceOnGround(at.x, at.y, at.z, heading);
        return 0;
    }
    CVector forward = look - at;
    // A look point on the position gives no direction: keep the heading.
    if (forward.MagnitudeSqr() <= 0.0f) {
        vehicle->SetPosition(at);
        return 0;
    }
    forward.Normalize();
    const CVector up(0.0f, 0.0f, 1.0f);
    CMatrix m;
    m.GetForward() = forward;
    m.GetRight() = CrossProduct(forward, up);
    m.GetUp() = up;
    m.pos = at;
    vehicle->SetMatrix(m, true);
    return 0;
}

// The one radius serves as all three extents of the area. Argument 6 is an optional heading in
// degrees, converted here, so 90 becomes about 1.571; without it the area is not turned.
int cmdVehicleIsInAreaXYZ(lua_State* L) {
    const int handle = LuaParam::GetInt(L, 0, -1);
    if (VehicleOfHandle(handle) == nullptr) return PushFalse(L);
    const CVector at = LuaParam::GetVector(L, 1);
    const float radius = LuaParam::GetFloat(L, 4);
    const float heading = LuaParam::GetParamCount(L) >= 7 ? LuaParam::GetFloat(L, 6) * kVehDegToRad : 0.0f;
    LuaParam::PushBool(L, IsObjectInArea(true, static_cast<unsigned>(handle), kScriptVehicle, at.x, at.y, at.z, radius,
                                         radius, radius, LuaParam::GetInt(L, 5), CVector(0.0f, 0.0f, heading), -1, -1,
                                         false, nullptr, true));
    return 1;
}

int cmdVehicleGetPosXYZ(lua_State* L) {
    const CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    // FLT_MAX in all three coordinates stands for a missing vehicle, so the script gets three
    // numbers in either case.
    LuaParam::PushVector(L, vehicle != nullptr ? vehicle->GetPosition() : CVector(FLT_MAX, FLT_MAX, FLT_MAX));
    return 3;
}

int cmdVehicleIsInTrigger(lua_State* L) {
    const CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    const Trigger* trigger = g_TriggerManager.GetTrigger(LuaParam::GetInt(L, 1, -1));
    // The test includes height: a vehicle above or below the trigger's volume is not in it. A
    // missing vehicle or trigger gives false.
    LuaParam::PushBool(L, vehicle != nullptr && trigger != nullptr && trigger->IsPointWithin3D(vehicle->GetPosition()));
    return 1;
}

int cmdVehicleFaceHeading(lua_State* L) {
    if (CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) {
        // Whole degrees are converted without the 90-degree shift of PointHeading: 90 here is
        // about 1.571 radians, while a point's yaw of 90 gives 0.
        vehicle->SetHeading(static_cast<float>(LuaParam::GetInt(L, 1)) * kVehDegToRad, false);
    }
    return 0;
}

// Hands the vehicle to ambient traffic. Unless the second argument is false it also joins the road
// network and starts cruising; otherwise only its creator and its listing change.
int cmdVehicleMakeAmbient(lua_State* L) {
    const int handle = LuaParam::GetInt(L, 0, -1);
    CVehicle* vehicle = VehicleOfHandle(handle);
    if (vehicle == nullptr) return 0;
    MARROWFEN_TRACE("cmdVehicleMakeAmbient", handle, vehicle->GetPosition().x, vehicle->GetPosition().y);
    vehicle->SetVehicleCreatedBy(CREATOR_AMBIENT);
    if (LuaParam::GetParamCount(L) < 2 || LuaParam::GetBool(L, 1, true)) {
        bool turned = false;
        CCarCtrl::JoinCarWithRoadSystem(vehicle, &turned);
        vehicle->m_autoPilot.m_nMission = CARMISSION_CRUISE;
        vehicle->m_autoPilot.m_fSpeed = static_cast<float>(kCreatedCruiseSpeed);
        vehicle->m_autoPilot.m_nCruiseSpeed = kCreatedCruiseSpeed;
        // Cars are also set onto the link between their two path nodes; other vehicle types keep
        // their position here.
        if (vehicle->m_vehicleType == VEHICLE_TYPE_CAR) {
            const CPathFind& paths = CPathFind::getInstance();
            const CVector a = paths.GetNodePosition(vehicle->m_autoPilot.m_nOldNode);
            const CVector b = paths.GetNodePosition(vehicle->m_autoPilot.m_nNewNode);
            CVector d = b - a;
            d.z = 0.0f;
            const float length = d.Magnitude();
            float t = 0.0f;
            // Nodes on one spot give no direction: the car starts the link.
            if (length > 0.0f) {
                const CVector r = vehicle->GetPosition() - a;
                // Finds how far along the link the car is, as a fraction. With nodes at (0,0) and
                // (100,0) and a car at (30,5), the projection is 30 and t is 0.3. The clamp keeps
                // a car behind the first node at 0 and one past the second at 1. Since d is flat,
                // the car's height has no influence.
                t = std::clamp(DotProduct(r, d * (1.0f / length)) / length, 0.0f, 1.0f);
            }
            CAmbientVehicles::InitializeAmbientCarPosition(vehicle, t, 0, false);
        }
    }
    UnlistVehicle(handle);
    return 0;
}

int cmdVehicleCreatePoint(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    const WorldPoint* point = ScriptPoint(L, 1);
    int handle = -1;
    // A missing point or a negative model leaves the handle at -1, which RegisterVehicle passes
    // back unlisted.
    if (point != nullptr && model >= 0) {
        const CVector& p = point->m_vecPosition;
        handle = LuaCreateVehicle(L, static_cast<unsigned short>(model), p.x, p.y, p.z, PointHeading(*point));
    }
    LuaParam::PushInt(L, RegisterVehicle(handle));
    return 1;
}

int cmdVehicleFromDriver(lua_State* L) {
    const int id = LuaParam::GetInt(L, 0, -1);
    // Id 0 stands for the player; other ids are looked up as script peds.
    const CPed* ped = id == 0 ? FindPlayerPed() : GetPed(static_cast<unsigned>(id), kScriptPed);
    if (ped == nullptr || !ped->IsInVehicle() || ped->m_pMyVehicle == nullptr || VehiclePool() == nullptr) return 0;
    const int handle = VehiclePool()->GetIndex(ped->m_pMyVehicle);
    // When the ped has no vehicle the command returns no value at all, not -1. A handle that is
    // returned is not listed with the script, so asking for it does not claim the vehicle.
    if (handle < 0) return 0;
    LuaParam::PushInt(L, handle);
    return 1;
}

// Gives the script an array of handles, or nil when nothing matches. The table is created at the
// first match, so an empty one is never returned. The optional fifth argument limits the search to
// bikes.
int cmdVehicleFindInAreaXYZ(lua_State* L) {
    const CVector centre = LuaParam::GetVector(L, 0);
    const float radius = LuaParam::GetFloat(L, 3);
    const bool bikesOnly = LuaParam::GetParamCount(L) >= 5 && LuaParam::GetBool(L, 4, false);
    CPool<CVehicle, CAutomobile>* pool = VehiclePool();
    int found = 0;
    // Slots are walked from the highest down, which sets the order of the array. Without a pool
    // the index starts at -1 and the loop does not run.
    for (int i = pool != nullptr ? pool->GetSize() - 1 : -1; i >= 0; --i) {
        CVehicle* vehicle = pool->GetSlot(i);
        if (vehicle == nullptr || (bikesOnly && !vehicle->IsBike())) continue;
        // The distance is measured in three dimensions, and a vehicle exactly at the radius is
        // left out.
        if (!((vehicle->GetPosition() - centre).Magnitude() < radius)) continue;
        if (found == 0) LuaParam::CreateTable(L);
        LuaParam::PushInt(L, pool->GetIndex(vehicle));
        // The table lies just below the pushed handle, hence -2. Incrementing before use makes the
        // array start at 1, as Lua arrays do.
        LuaParam::SetTableArrayValue(L, -2, ++found);
    }
    if (found == 0) LuaParam::PushNil(L);
    return 1;
}

int cmdVehicleIsModel(lua_State* L) {
    const CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    LuaParam::PushBool(L, vehicle != nullptr && vehicle->m_nModelIndex == LuaParam::GetInt(L, 1, -1));
    return 1;
}

int cmdVehicleGetModelId(lua_State* L) {
    const CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    // A missing vehicle is reported as model 0.
    LuaParam::PushInt(L, vehicle != nullptr ? vehicle->m_nModelIndex : 0);
    return 1;
}

int cmdVehicleIsValid(lua_State* L) {
    // An argument that is no number, such as nil, answers false before it is read as a handle.
    if (!LuaParam::IsFloat(L, 0) && !LuaParam::IsInt(L, 0)) return PushFalse(L);
    const int handle = LuaParam::GetInt(L, 0, -1);
    CPool<CVehicle, CAutomobile>* pool = VehiclePool();
    // IsValidIndex also accepts the counter of a free slot, so the GetAt test is needed to make
    // sure a vehicle is there.
    LuaParam::PushBool(L, pool != nullptr && IsValidIndex(*pool, handle) && pool->GetAt(handle) != nullptr);
    return 1;
}

int cmdVehicleCreateCarGenerator(lua_State* L) {
    const CVector at = LuaParam::GetVector(L, 0);
    // Arguments 0 to 2 are the position and the rest follow in the order of the call. Only the
    // thirteenth is optional, and it counts as false when absent.
    const int generator = CTheCarGenerators::CreateCarGenerator(
        at.x, at.y, at.z, LuaParam::GetFloat(L, 3), LuaParam::GetInt(L, 4),
        static_cast<int16_t>(LuaParam::GetInt(L, 5)), static_cast<int16_t>(LuaParam::GetInt(L, 6)),
        LuaParam::GetBool(L, 7), LuaParam::GetBool(L, 8), LuaParam::GetBool(L, 9),
        static_cast<uint16_t>(LuaParam::GetInt(L, 10)), static_cast<uint16_t>(LuaParam::GetInt(L, 11)),
        LuaParam::GetParamCount(L) >= 13 && LuaParam::GetBool(L, 12, false));
    LuaParam::PushInt(L, generator);
    return 1;
}

int cmdVehicleBikeGeneratorToggle(lua_State* L) {
    CTheCarGenerators::BikeGenEnable(LuaParam::GetBool(L, 0, false));
    return 0;
}

int cmdVehicleModelNotNeededAmbient(lua_State* L) {
    // Acts on the model, not on this one vehicle: the vehicle serves only to name its model index,
    // and it remains in place.
    if (const CVehicle* vehicle = LuaParam::GetVehicle(L, 0)) CStreaming::SetModelIsDeletable(vehicle->m_nModelIndex);
    return 0;
}

// Looks for a free place on the road ahead of the camera, starting from the player's position, and
// returns x, y, z. Nothing is created. If any step fails, the coordinates stay at the kNoSpawn
// value.
int cmdVehicleFindRandomSpawnPosition(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    CVector spawn(kNoSpawn, kNoSpawn, kNoSpawn);
    CVector forward = CameraService().Forward();
    // Dropping z makes the search ignore how far the camera looks up or down. Normalizing has to
    // follow, because removing z shortens the vector.
    forward.z = 0.0f;
    forward.Normalize();
    CVector point;
    CPathNode* node = nullptr;
    CPathNode* next = nullptr;
    float fraction = 0.0f;
    // The order of these tests matters: the nodes are filled in by the path search, so they are
    // checked for null and read only after it has succeeded. At least one of the two must have a
    // density above or below zero.
    if (model >= 0 && CVehicleModelInfo::GetVehicleModelInfo(model) != nullptr &&
        CPathFind::getInstance().GenerateCarCreationCoors(FindPlayerCoors(), forward, kSpawnAhead, kSpawnDot, true,
                                                          &point, &node, &next, &fraction, false, false) &&
        node != nullptr && next != nullptr && std::max(node->m_nDensity, next->m_nDensity) != 0) {
        bool ground = false;
        // The probe starts 2 units above the path point, so ground lying slightly higher than the
        // node is still found.
        const float z = CWorld::FindGroundZFor3DCoord(point.x, point.y, point.z + 2.0f, &ground, 0);
        if (ground) {
            const CVector at(point.x, point.y, z + ModelBaseDistance(model));
            short count = 0;
            CEntity* found[kMaxBlockers] = {};
            // The clearance grows with the vehicle: a bounding radius of 3 gives 10 + 2 * 3 = 16.
            // Peds block the place as well as vehicles, which is stricter than the test in
            // LuaCreateVehicle.
            CWorld::FindObjectsKindaColliding(at, kSpawnClearance + 2.0f * ModelBoundRadius(model), false, &count,
                                              kMaxBlockers, found, CWorld::QUERY_VEHICLES | CWorld::QUERY_PEDS);
            if (count == 0) spawn = at;
        }
    }
    LuaParam::PushVector(L, spawn);
    return 3;
}

int cmdCanCreateVehicleNearXYZ(lua_State* L) {
    LuaParam::PushBool(L, CAmbientVehicles::CanCreateVehicleAtPos(LuaParam::GetVector(L, 0)));
    return 1;
}

int cmdGetCurrentNumOfAmbientBikes(lua_State* L) {
    LuaParam::PushInt(L, CAmbientVehicles::GetNumAmbientBikes());
    return 1;
}
