/*
 * Carries peds onto and off vehicles in step with their animations. Begin usually prepares the
 * vehicle and ped, and End completes the change: boarding seats the ped in End, while getting off
 * empties the seat in Begin and cuts the remaining links in End. Boarding finds its vehicle
 * through the ped's objective, getting off through the ped itself. The passenger tracks handle a
 * player riding on the back, a state kept on the ped. The last two tracks switch vehicle state for
 * an action and play an animation on the vehicle's model at a rate tied to its speed.
 */
#include "game/actiontree/tracks/VehicleEntryTracks.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/BikeRidingTracks.h"
#include "game/ai/Objective.h"
#include "game/ai/StimulusBuffer.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/SocketSearch.h"
#include "game/camera/CameraManager.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDWeapons.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"

namespace {

constexpr int kEntryAutopilotWait = 1;
constexpr int kEntryMissionMode = 11;
constexpr uint32_t kEntryWaitOnGetOnMs = 200;
constexpr uint32_t kEntryWaitOnGetOffMs = 500;
// Squared, so it stands for a flat speed of 0.04.
constexpr float kEntryStopDeadSpeedSqr = 0.0016f;
constexpr int kEntryCarTakenStimulus = 20;
constexpr int kEntryFlag41 = 41;
constexpr int8_t kEntryHeldContacts = 3;

const StoredField kEntryGetOnFields[] = {
    AT_STORED_FIELD(GetOnVehicleTrack, m_nSeat, 24, S32),
    AT_STORED_FIELD(GetOnVehicleTrack, m_nUnused, 28, S32),
};
const StoredField kEntryGetOffFields[] = {
    AT_STORED_FIELD(GetOffVehicleTrack, m_nUnused0, 24, S32),
    AT_STORED_FIELD(GetOffVehicleTrack, m_bRollOn, 28, S32),
    AT_STORED_FIELD(GetOffVehicleTrack, m_nUnused1, 32, S32),
    AT_STORED_FIELD(GetOffVehicleTrack, m_bMakeStatic, 36, S32),
    AT_STORED_FIELD(GetOffVehicleTrack, m_bCollisionOff, 40, S32),
    AT_STORED_FIELD(GetOffVehicleTrack, m_bSetFlag41, 44, S32),
    AT_STORED_FIELD(GetOffVehicleTrack, m_nExitContacts, 48, S32),
    AT_STORED_FIELD(GetOffVehicleTrack, m_bToGround, 52, S32),
};
const StoredField kEntryFlagForActionFields[] = {
    AT_STORED_FIELD(VehicleFlagForActionTrack, m_Which, 24, S32),
    AT_STORED_FIELD(VehicleFlagForActionTrack, m_Action, 28, S32),
};
const StoredField kEntryVehicleAnimationFields[] = {
    AT_STORED_FIELD(VehicleAnimationTrack, m_RateMode, 92, S32),
    AT_STORED_FIELD(VehicleAnimationTrack, m_bRateOnPed, 96, S32),
};

CPed* EntryPed(const ActionContext* context) { return conditionpeds::Ped(context); }

void EntryCollision(CEntity& entity, bool on) { entity.m_flags.Set(EF_USES_COLLISION, on); }

// The door of a seat shut.
void EntryCloseDoor(CVehicle& vehicle, int seatIndex) {
    // An index without a seat is ignored, so callers need not check it first.
    const VehicleSeat* seat = vehicle.m_seatList.GetSeat(seatIndex);
    if (seat != nullptr) vehicle.OpenDoor(seat->m_doorNode, seat->m_door, 0.0f);
}

// A player's ride on the back of a vehicle (null drops it).
void EntrySetRideOn(CPed& ped, CVehicle* vehicle) {
    // The vehicle pointer, the passenger flag and the player's own attachment are changed together
    // here, so that they do not disagree; EntryRideOn reads two of them.
    ped.m_pFPPassengerVehicle = vehicle;
    ped.m_bFPPassenger = vehicle != nullptr;
    if (auto* player = dynamic_cast<CPlayerPed*>(&ped)) player->SetFixedToBackOfVehicle(vehicle);
}

CVehicle* EntryRideOn(const CPed& ped) {
    // The attachment to the back of a vehicle takes precedence over the plain passenger pointer.
    if (CVehicle* back = ped.GetFixedToBackOfVehicle()) return back;
    return ped.m_pFPPassengerVehicle.Get();
}

void EntryFollowCamera() { g_CameraManager.SetControlMode(CAMERA_FOLLOW, 0, true, nullptr, 0); }

// The ground below a point, from the heights above it given in turn.
bool EntryGroundBelow(float x, float y, float z, float* ground) {
    // The caller's ground is written only on a hit, so a second probe can follow a failed one with
    // || and share the variable. Only buildings are asked for, so a vehicle under the point does
    // not count as ground.
    bool found = false;
    const float at = CWorld::FindGroundZForPed(x, y, z, &found, CWorld::QUERY_BUILDINGS);
    if (found) *ground = at;
    return found;
}

void EntryPlacePed(CPed& ped, const CVector& at) {
    // The position comes first, because the matrix update and the re-adding have to work from the
    // new place.
    ped.SetPosition(at);
    ped.UpdateQvlMatrix();
    ped.RemoveAndAdd();
}

}  // namespace

AT_TRACK_LAYOUT(GetOnVehicleTrack, kEntryGetOnFields);
AT_TRACK_LAYOUT(GetOffVehicleTrack, kEntryGetOffFields);
const StoredLayout FPPassengerGetOnTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                         FPPassengerGetOnTrack::kStoredSize};
const StoredLayout FPPassengerGetOffTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0,
                                                          FPPassengerGetOffTrack::kStoredSize};
AT_TRACK_LAYOUT(VehicleFlagForActionTrack, kEntryFlagForActionFields);
// This layout names AnimationTrack as its parent, so its table holds just the two fields added to
// that track.
AT_DERIVED_TRACK_LAYOUT(VehicleAnimationTrack, AnimationTrack, kEntryVehicleAnimationFields);
ActionTreeName GetOnVehicleTrack::m_MembersClassName("GetOnVehicleTrack");
ActionTreeName GetOffVehicleTrack::m_MembersClassName("GetOffVehicleTrack");
ActionTreeName FPPassengerGetOnTrack::m_MembersClassName("FPPassengerGetOnTrack");
ActionTreeName FPPassengerGetOffTrack::m_MembersClassName("FPPassengerGetOffTrack");
ActionTreeName VehicleFlagForActionTrack::m_MembersClassName("VehicleFlagForActionTrack");
ActionTreeName VehicleAnimationTrack::m_MembersClassName("VehicleAnimationTrack");

// GetOnVehicleTrack

void GetOnVehicleTrack::Reset() {
    m_nSeat = 0;
    m_nUnused = 0;
}

// Readies the vehicle for the climb without seating anyone; End does that. With no vehicle or a
// padlocked bike it changes nothing and still returns true.
bool GetOnVehicleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = EntryPed(context);
    CVehicle* vehicle = biketracks::ObjectiveVehicle(ped);
    if (vehicle == nullptr) return true;
    if (CBike* bike = biketracks::AsBike(vehicle)) {
        if ((bike->m_bikeFlags & CBike::kPadlocked) != 0) return true;
        // Marks the bike as being mounted until End has put the rider on.
        bike->m_bikeFlags |= CBike::kMounting;
        bike->SetStatus(VEHSTATUS_PICKED_UP);
        bike->SetIsStatic(false);
    } else if (vehicle->m_vehicleType == VEHICLE_TYPE_CAR) {
        vehicle->SetIsStatic(false);
        // The ped's collision goes off while it boards the car and this track does not turn it
        // back on; GetOffVehicleTrack::Begin does.
        EntryCollision(*ped, false);
        if (ped->IsPlayer()) vehicle->SetStatus(VEHSTATUS_PICKED_UP);
    }
    return true;
}

// Seats the ped once the boarding is over. Everything that could have changed since Begin is
// tested again: the vehicle, the padlock and whether the seat is still free.
bool GetOnVehicleTrack::End() {
    CPed* ped = EntryPed(m_pContext);
    CVehicle* vehicle = biketracks::ObjectiveVehicle(ped);
    if (vehicle == nullptr) return true;
    // The vehicle was fetched above, while the enter objective still stood. The objective is
    // dropped even when the seat turns out to be taken.
    const Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
    if (current != nullptr && current->GetKind() == kObjectiveEnterVehicle) ped->m_ObjectiveQueue.RemoveCurrentObjective();

    if (CBike* bike = biketracks::AsBike(vehicle)) {
        if ((bike->m_bikeFlags & CBike::kPadlocked) != 0 || bike->m_seatList.GetOccupant(0) != nullptr) return true;
        bike->SetIsStatic(false);
        bike->AddRider(ped);
        ped->PutOnBike(bike);
        // The bike starts from rest: neither gas nor a wanted speed is carried over from before
        // the mount.
        bike->SetGasPedal(0.0f);
        bike->m_desiredSpeed = 0.0f;
        bike->m_holdSpeed = 1.0f;
        // The complement is an int, so it is cast back to the width of the flags.
        bike->m_bikeFlags &= static_cast<uint8_t>(~CBike::kMounting);
        // A player who holds A as the mount ends gets the sprint boost straight away.
        if (ped->IsPlayer() && Platform_GetUserInputState(UserInput::INPUT_A, 0) > 0.0f) {
            bike->IncBoost(BikeButes::Current().m_fSprintBoost);
        }
        return true;
    }
    if (vehicle->m_vehicleType != VEHICLE_TYPE_CAR) return true;
    VehicleSeatList& seats = vehicle->m_seatList;
    // Seat 0 means the driver's seat and needs it empty; seat 1 means a passenger and needs one
    // place left. Any seat other than 0 is boarded as a passenger.
    if (m_nSeat == 0 && seats.GetOccupant(0) != nullptr) return true;
    if (m_nSeat == 1 && seats.GetNumPassengers() == vehicle->GetMaxPassengers()) return true;
    // Taken before the ped is seated: the car it used last, to tell a
    // stranger's car from its own.
    const CVehicle* usedBefore = ped->GetLastVehicle();
    vehicle->SetIsStatic(false);
    ped->WarpPedIntoCar(vehicle, m_nSeat == 0);
    vehicle->SetGasPedal(0.0f);
    if (!ped->IsPlayer()) {
        // A driver that is not the player waits before pulling off: boarding at clock 10000 holds
        // the autopilot until 10200.
        vehicle->m_autoPilot.ModifySpeed(0.0f);
        vehicle->m_autoPilot.m_nTempAction = kEntryAutopilotWait;
        vehicle->m_autoPilot.m_nTempActionEndTime = CTimer::m_snTimeInMilliseconds + kEntryWaitOnGetOnMs;
    }
    CEntity* owner = vehicle->m_pOwner.Get();
    // Read after the ped has been seated, so for a new driver the occupant of seat 0 is the ped
    // itself. No stimulus is raised when the owner sits at the wheel or when the ped gets back
    // into the car it used last.
    if (GetPedAsEntity(seats.GetOccupant(0)) != owner && usedBefore != vehicle) {
        const CVector at = ped->GetPosition();
        CStimulusBuffer::AddStimulus(kEntryCarTakenStimulus, owner, ped, &at, -1.0f, -1.0f);
    }
    EntryCloseDoor(*vehicle, m_nSeat);
    return true;
}

// GetOffVehicleTrack

void GetOffVehicleTrack::Reset() {
    // By default a bike is left parked, collisions stay on, no contact is ignored and the ped is
    // set down on the ground.
    m_nUnused0 = 0;
    m_bRollOn = 0;
    m_nUnused1 = 1;
    m_bMakeStatic = 0;
    m_bCollisionOff = 0;
    m_bSetFlag41 = 0;
    m_nExitContacts = 0;
    m_bToGround = 1;
}

// Takes the ped out of its seat and decides what the vehicle does next, while the ped still counts
// as being in it. The vehicle and seat are remembered for End.
bool GetOffVehicleTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = EntryPed(context);
    if (ped == nullptr) return true;
    EntryCollision(*ped, true);
    CVehicle* vehicle = biketracks::PedVehicle(ped);
    // Three ways to ignore contact between the two: 0 does nothing, a positive count is used as it
    // is up to 127, so 200 becomes 127, and a negative one holds the contacts off until End.
    if (vehicle != nullptr && m_nExitContacts != 0) {
        vehicle->m_pIgnorePed = ped;
        // The count is a byte: a larger stored one is held at its top.
        vehicle->m_ignorePedFrames =
            m_nExitContacts > 0 ? static_cast<int8_t>(std::min(m_nExitContacts, 127)) : kEntryHeldContacts;
    }
    // Stays -1 when the ped had no seat, which tells End that there is no door to shut.
    m_nSeat = -1;
    if (vehicle == nullptr) return true;
    m_pVehicle = vehicle;
    vehicle->m_autoPilot.m_nCruiseSpeed = 0;
    if (CBike* bike = biketracks::AsBike(vehicle)) {
        bike->m_seatList.RemoveDriver();
        // Without roll-on the bike is marked parked; with it the bike goes on at half its speed.
        if (m_bRollOn == 0) {
            bike->m_bikeFlags |= CBike::kParked;
        } else {
            bike->m_vecMoveSpeed *= 0.5f;
        }
    } else {
        if (vehicle->m_seatList.IsOccupant(ped)) {
            // The seat has to be read before the occupant is removed, since afterwards it can no
            // longer be looked up.
            m_nSeat = vehicle->m_seatList.GetOccupantSeatId(ped);
            vehicle->m_seatList.RemoveOccupant(ped);
        }
        if (!ped->IsPlayer()) {
            // The same wait as on boarding, but half a second long, so the car does not drive off
            // as its driver leaves.
            vehicle->m_autoPilot.ModifySpeed(0.0f);
            vehicle->m_autoPilot.m_nTempAction = kEntryAutopilotWait;
            vehicle->m_autoPilot.m_nTempActionEndTime = CTimer::m_snTimeInMilliseconds + kEntryWaitOnGetOffMs;
        }
        const CVector v = vehicle->m_vecMoveSpeed;
        // Only the flat speed counts. A car slower than 0.04 is stopped dead and marked abandoned,
        // while a faster one rolls on with its status unchanged.
        if (v.x * v.x + v.y * v.y < kEntryStopDeadSpeedSqr) {
            vehicle->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
            vehicle->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
            vehicle->SetStatus(VEHSTATUS_ABANDONED);
        }
    }
    // The ped does not carry over any speed from the vehicle.
    ped->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    ped->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    return true;
}

bool GetOffVehicleTrack::Update(float) {
    CPed* ped = EntryPed(m_pContext);
    if (ped == nullptr) return false;
    CVehicle* vehicle = biketracks::PedVehicle(ped);
    // For a negative setting the count is topped up to 3 on each update, so it does not run out
    // while the track lasts.
    if (vehicle != nullptr && m_nExitContacts < 0 && vehicle->m_ignorePedFrames < kEntryHeldContacts) {
        vehicle->m_ignorePedFrames = kEntryHeldContacts;
    }
    return true;
}

// Cuts the last links between ped and vehicle, applies the stored options to the vehicle and sets
// the ped down. The vehicle part runs even without a ped, and the ped part even without a vehicle.
bool GetOffVehicleTrack::End() {
    CPed* ped = EntryPed(m_pContext);
    if (CVehicle* vehicle = m_pVehicle.Get()) {
        if (vehicle->m_vehicleType == VEHICLE_TYPE_CAR) {
            if (ped != nullptr) ped->SetVehicle(nullptr);
            // Shuts the door of the seat noted in Begin, now that the ped is out.
            if (m_nSeat >= 0) EntryCloseDoor(*vehicle, m_nSeat);
        } else {
            // Begin emptied the bike's driver seat; its rider pointer is cleared only here.
            if (CBike* bike = biketracks::AsBike(vehicle)) bike->m_pRider = nullptr;
            if (m_bMakeStatic != 0) vehicle->SetIsStatic(true);
        }
        if (m_bCollisionOff != 0) EntryCollision(*vehicle, false);
        if (m_bSetFlag41 != 0) vehicle->m_flags.Set(kEntryFlag41, true);
        // Ends the hold that Update kept up. A positive count is left alone.
        if (m_nExitContacts < 0) vehicle->m_ignorePedFrames = 0;
    }
    if (ped == nullptr) return true;
    if (m_bToGround != 0) {
        const CVector at = ped->GetPosition();
        float ground = 0.0f;
        // The lower start comes first, so an overhang between 2.5 and 5 units up is not taken for
        // the ground; the higher one is tried only if that finds nothing. Ground at 10 puts the
        // ped at 10.05. With no ground found the ped stays where it is.
        if (EntryGroundBelow(at.x, at.y, at.z + 2.5f, &ground) || EntryGroundBelow(at.x, at.y, at.z + 5.0f, &ground)) {
            EntryPlacePed(*ped, CVector(at.x, at.y, ground + 0.05f));
        }
        ped->m_vecMoveSpeed.z = 0.0f;
    }
    // Cleared at the end and not in Begin, so the ped counts as in a vehicle for as long as it is
    // climbing off.
    ped->m_bInVehicle = false;
    return true;
}

// FPPassengerGetOnTrack

bool FPPassengerGetOnTrack::Begin(ActionContext* context) {
    // Starts the ride for a player only. With an objective vehicle the ped is attached and loses
    // its collision; without one any earlier ride is undone.
    m_pContext = context;
    CPed* ped = EntryPed(context);
    if (ped == nullptr || !ped->IsPlayer()) return true;
    if (CVehicle* vehicle = biketracks::ObjectiveVehicle(ped)) {
        EntrySetRideOn(*ped, vehicle);
        EntryCollision(*ped, false);
        return true;
    }
    // Nothing to ride: the ped gets back its collision, full opacity and the follow camera, and
    // its objectives are cleared. With no ride set, the first Update ends the track.
    ped->m_ObjectiveQueue.ClearObjectives();
    EntrySetRideOn(*ped, nullptr);
    EntryCollision(*ped, true);
    ped->SetAlpha(255, false);
    EntryFollowCamera();
    ped->m_PedFlags.Set(kPedFlagOnGround, false);
    return true;
}

// Lasts exactly as long as the ride, so dropping it through EntrySetRideOn, as the get-off track
// does, ends this track.
bool FPPassengerGetOnTrack::Update(float) {
    const CPed* ped = EntryPed(m_pContext);
    return ped != nullptr && ped->IsPlayer() && EntryRideOn(*ped) != nullptr;
}

bool FPPassengerGetOnTrack::End() {
    CPed* ped = EntryPed(m_pContext);
    if (ped == nullptr || !ped->IsPlayer()) return true;
    ped->SetAlpha(255, false);
    const int type = g_CameraManager.m_CurrentCameraType;
    // A cutscene or script camera is left in charge; otherwise any wanted camera change is dropped
    // before going back to following.
    if (type != CAMERA_CUTSCENE && type != CAMERA_SCRIPT) {
        g_CameraManager.m_bEnabled = true;
        g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
        EntryFollowCamera();
        g_CameraManager.ResetActiveCamera();
    }
    CVehicle* vehicle = biketracks::ObjectiveVehicle(ped);
    AM_RenObj* model = vehicle != nullptr ? vehicle->m_pAnimInstance : nullptr;
    if (model == nullptr) return true;
    CVector p;
    // A model without the GetOnRHS socket leaves the ped where it is, even if it has a RearSeat.
    // With both, RearSeat gives the place.
    if (!GetSocketPosFromHiarchy(&p, "GetOnRHS", model)) return true;
    CVector rear;
    if (GetSocketPosFromHiarchy(&rear, "RearSeat", model)) p = rear;
    float ground = 0.0f;
    // If there is no ground right below the socket, a second probe 0.01 to the side gets a chance.
    // The ped goes 0.13 above the ground found, so ground at 4 gives 4.13.
    if (EntryGroundBelow(p.x, p.y, p.z + 5.0f, &ground) || EntryGroundBelow(p.x + 0.01f, p.y + 0.01f, p.z + 5.0f, &ground)) {
        EntryPlacePed(*ped, CVector(p.x, p.y, ground + 0.13f));
    }
    ped->m_vecMoveSpeed.z = 0.0f;
    return true;
}

// FPPassengerGetOffTrack

bool FPPassengerGetOffTrack::Begin(ActionContext* context) {
    // All the work is done at once in Begin: the ride is dropped, then the player's body, camera
    // and weapon are put back to their state on foot.
    m_pContext = context;
    CPed* ped = EntryPed(context);
    if (ped == nullptr || !ped->IsPlayer()) return true;
    EntrySetRideOn(*ped, nullptr);
    ped->m_ObjectiveQueue.ClearObjectives();
    EntryCollision(*ped, true);
    ped->SetAlpha(255, false);
    EntryFollowCamera();
    // The limit is switched off and also let go of its entity, so it no longer refers to the
    // vehicle just left.
    g_CameraManager.m_RotationLimit.SetEnabled(false);
    g_CameraManager.m_RotationLimit.SetEntity(nullptr);
    ped->m_PedFlags.Set(kPedFlagOnGround, false);
    // The wanted weapon and the one on the HUD are both set to -1, so the two agree. The cast
    // gives null for an empty slot or another component, and the HUD part is then skipped.
    if (ActionIntention* intention = ped->GetActionIntention()) intention->m_DesiredWeapon = -1;
    if (auto* weapons = dynamic_cast<HUDWeapons*>(CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot])) {
        weapons->SetCurrentWeapon(-1);
    }
    return true;
}

// VehicleFlagForActionTrack

void VehicleFlagForActionTrack::Reset() {
    // With these defaults no vehicle is chosen, so Begin changes nothing until stored values say
    // otherwise.
    m_Which = kNone;
    m_Action = kNoAction;
}

// First picks the vehicle, then applies the action to it. Without a vehicle nothing happens, not
// even the ped's part of an exit.
bool VehicleFlagForActionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = EntryPed(context);
    if (ped == nullptr) return true;
    CVehicle* vehicle = nullptr;
    switch (m_Which) {
    case kMyVehicle: vehicle = biketracks::PedVehicle(ped); break;
    case kObjectiveVehicle: vehicle = biketracks::ObjectiveVehicle(ped); break;
    case kTargetVehicle: {
        const TargetingSystem* targeting = ped->GetTargetingSystem();
        // A target that is no vehicle gives null, the same as having no target.
        vehicle = targeting != nullptr ? GetEntityAsVehicle(targeting->GetTarget()) : nullptr;
        break;
    }
    default: break;
    }
    if (vehicle == nullptr) return true;
    // Entering holds the vehicle for the ped: a bike is stopped with its brake fully on, whoever
    // mounts it, while a car keeps its speed and is marked picked up for a player only. Both take
    // the same autopilot mission.
    if (m_Action == kEnter) {
        if (CBike* bike = biketracks::AsBike(vehicle)) {
            bike->SetStatus(VEHSTATUS_PICKED_UP);
            bike->SetIsStatic(false);
            bike->m_autoPilot.m_nMission = kEntryMissionMode;
            bike->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
            bike->m_brakePedal = 1.0f;
        } else if (vehicle->m_vehicleType == VEHICLE_TYPE_CAR) {
            vehicle->SetIsStatic(false);
            if (ped->IsPlayer()) vehicle->SetStatus(VEHSTATUS_PICKED_UP);
            vehicle->m_autoPilot.m_nMission = kEntryMissionMode;
        }
    } else if (m_Action == kExit) {
        // Exiting touches only the ped; the vehicle's status, mission and brake stay as they are.
        ped->m_bInVehicle = false;
        EntryCollision(*ped, true);
    }
    return true;
}

// VehicleAnimationTrack

void VehicleAnimationTrack::Reset() {
    AnimationTrack::Reset();
    m_RateMode = kRateNone;
    m_bRateOnPed = 1;
}

// Turns the bike's speed into a factor for the play rate. With a forward speed of 0.3, a desired
// speed of 0.5 and a maximum of 0.6, the speed mode gives 0.5, the desired mode about 0.83 and the
// product mode 0.25. Rolling backwards makes the forward speed negative, and the factor with it.
float VehicleAnimationTrack::RateFactor(int mode, float forwardSpeed, float desiredSpeed, float maxSpeed) {
    // Avoids dividing by zero; Update passes 0 for a bike without handling data.
    if (maxSpeed == 0.0f) return 1.0f;
    switch (mode) {
    case kRateSpeed: return forwardSpeed / maxSpeed;
    case kRateDesiredSpeed: return desiredSpeed / maxSpeed;
    case kRateSpeedTimesDesired: return forwardSpeed * desiredSpeed / maxSpeed;
    default: return 1.0f;
    }
}

// Aims the animation at the vehicle's model: the one the ped is in or, while it is still boarding,
// the one its objective names. With neither the render object is null, and Update then ends the
// track.
void VehicleAnimationTrack::initRenderObject() {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return;
    CVehicle* vehicle = biketracks::PedVehicle(ped);
    if (vehicle == nullptr) vehicle = biketracks::ObjectiveVehicle(ped);
    m_pRenderObject = vehicle != nullptr ? vehicle->m_pAnimInstance : nullptr;
}

bool VehicleAnimationTrack::Begin(ActionContext* context) { return AnimationTrack::Begin(context); }

bool VehicleAnimationTrack::Update(float dt) {
    if (m_pRenderObject == nullptr || m_pRenderObject->m_pModel == nullptr) return false;
    // The base update runs first and its result is kept as the return value; the play rate is set
    // afterwards so that it has the last word.
    const bool result = AnimationTrack::Update(dt);
    CPed* ped = OwnerPed();
    CBike* bike = biketracks::AsBike(biketracks::PedVehicle(ped));
    // Vehicles other than bikes play at the base track's rate. The render object is tested again
    // because the base update has run since the first test.
    if (bike == nullptr || m_pRenderObject == nullptr) return result;
    const float maxSpeed = bike->m_pHandling != nullptr ? bike->m_pHandling->m_transmission.m_maxVelocity : 0.0f;
    const float forward = DotProduct(bike->m_vecMoveSpeed, bike->GetForwardVector());
    // The factor scales the track's own play rate, so kRateNone leaves that rate unchanged.
    const float rate = RateFactor(m_RateMode, forward, bike->m_desiredSpeed, maxSpeed) * m_fPlayRate;
    RV_AnimationManager& manager = RV_AnimationManager::gAnimationManager;
    if (AM_AnimTrack* track = m_pRenderObject->GetAnimTrack(0)) manager.SetAnimPlayRate(m_pRenderObject, track, 0, rate);
    // The ped's first animation track gets the same rate, which keeps the rider's movement in time
    // with the bike's.
    if (m_bRateOnPed != 0 && ped->m_pAnimInstance != nullptr) {
        if (AM_AnimTrack* track = ped->m_pAnimInstance->GetAnimTrack(0)) {
            manager.SetAnimPlayRate(ped->m_pAnimInstance, track, 0, rate);
        }
    }
    return result;
}
