// Warps into, onto and out of vehicles, and holding a seated ped in place.
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "game/ai/Objective.h"
#include "game/ai/SimpleObjectives.h"
#include "game/peds/Ped.h"
#include "game/peds/PedUtil.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

// These two are compared with m_vehicleType, while the class constants below are compared with
// GetVehicleClass(); the two numberings are separate and must not be mixed.
constexpr int kWarpKindCar = 0;
constexpr int kWarpKindBike = 1;
constexpr int kWarpClassMotorcycle = 3;
constexpr int kWarpClassScooter = 8;
// Occupants of this class are not drawn.
constexpr int kWarpClassHidden = 10;
constexpr const char* kWarpActFile = "Act/Vehicles.act";
constexpr const char* kWarpCarRide = "/Global/Vehicles/Cars/Vehicles_CarRide";
// Where a player riding on a vehicle's back sits, in its frame.
const CVector kWarpBackRideOffset(0.0f, -0.95f, -0.3f);

// Both flags are written together as opposites, so the call made on leaving the vehicle undoes the
// one made on entering it.
void WarpHideInside(CPed& ped, bool hidden) {
    ped.SetFlag(EF_VISIBLE, !hidden);
    ped.SetFlag(EF_NOT_DRAWN, hidden);
}

// Puts the ped at the vehicle's transform moved by a local offset, at rest.
void WarpPlaceOn(CPed& ped, const CVehicle& vehicle, const CVector& offset) {
    CMatrix m;
    vehicle.GetTransform(&m);
    // The offset is turned by the vehicle's axes before it is added, so "behind" stays behind
    // whichever way the vehicle faces. With unturned axes at (10, 20, 5), the back-ride offset
    // gives (10, 19.05, 4.7).
    m.pos = m.pos + Multiply3x3(m, offset);
    ped.SetMatrix(m, true);
    // The push target moves along with the ped; left alone, it would still name the spot the ped
    // was warped from.
    ped.m_vecPushTarget = m.pos;
    ped.m_vecMoveSpeed = CVector();
}

}  // namespace

// A null vehicle and any kind other than a bike get the car node, so the caller has a usable path
// in every case.
const char* CPed::RideNodeFor(const CVehicle* vehicle) {
    if (vehicle == nullptr || vehicle->m_vehicleType != kWarpKindBike) return kWarpCarRide;
    switch (vehicle->GetVehicleClass()) {
    case kWarpClassMotorcycle: return "/Global/Vehicles/Motorcycle/Vehicles_Ride";
    case kWarpClassScooter: return "/Global/Vehicles/Scooter/Vehicles_Ride";
    default: return "/Global/Vehicles/Bikes/Vehicles_Ride";
    }
}

// Picks a seat and leaves the work to the overload that takes a seat number. A driver gets seat 0
// and a passenger seat 1; when that seat is taken the ped stays where it is, and the caller is not
// told.
void CPed::WarpPedIntoCar(CVehicle* vehicle, bool driver) {
    if (vehicle == nullptr) return;
    if (vehicle->m_vehicleType == kWarpKindBike) {
        WarpPedOnBike(vehicle);
        return;
    }
    if (vehicle->m_vehicleType != kWarpKindCar) return;
    VehicleSeatList& seats = vehicle->m_seatList;
    if (driver) {
        // The literal 0 is an int and so selects the seat overload; passing a bool here would call
        // this same function again.
        if (!seats.IsSeatOccupied(0, true)) WarpPedIntoCar(vehicle, 0);
    } else if (seats.GetNumPassengers() < vehicle->GetMaxPassengers() && !seats.IsSeatOccupied(1, true)) {
        WarpPedIntoCar(vehicle, 1);
    }
}

// Does not test whether the seat is free, so the caller has to. On a bike the seat argument is
// ignored and the ped becomes the driver at index 0.
void CPed::WarpPedIntoCar(CVehicle* vehicle, int seat) {
    if (vehicle == nullptr) return;
    SetVehicle(vehicle);
    SetStatus(0);
    m_PedFlags.Set(kPedFlagInAir, false);
    if (vehicle->m_vehicleType == kWarpKindBike) {
        vehicle->m_seatList.SetDriver(this);
        m_nSeatIndex = 0;
    } else {
        vehicle->m_seatList.SetOccupant(seat, this);
        m_nSeatIndex = seat;
    }
    m_bInVehicle = true;
    if (IsPlayer()) vehicle->SetStatus(0);

    // The ped leaves the world's lists before it moves and rejoins them at the seat.
    // SetPedPositionInCar reads the vehicle, the seat index and m_bInVehicle, so all three must be
    // set by now.
    CWorld::Remove(this);
    SetPedPositionInCar();
    CWorld::Add(this);

    vehicle->m_bEntered = true;
    m_PedFlags.Set(kPedFlagRidingVehicle, true);
    m_PedFlags.Set(36, false);
    // The target vehicle (the last vehicle) follows SetVehicle.

    if (ActionController* controller = GetActionController();
        controller != nullptr && !controller->IsPlaying("Vehicles", true, true)) {
        controller->Stop();
        SetActionNode(kWarpCarRide, kWarpActFile);
    }
    if (vehicle->GetVehicleClass() == kWarpClassHidden) WarpHideInside(*this, true);
}

void CPed::PutOnBike(CVehicle* bike) {
    if (HitRecord* hit = GetHitRecord()) hit->ClearHit();
    SetVehicle(bike);
    m_PedFlags.Set(kPedFlagRidingVehicle, true);
    const Objective* current = m_ObjectiveQueue.GetCurrentObjective();
    // Being on the bike already fulfils an order to enter a vehicle, so that objective is dropped;
    // any other current objective stays.
    if (current != nullptr && current->GetKind() == kObjectiveEnterVehicle) m_ObjectiveQueue.RemoveCurrentObjective();
}

void CPed::WarpPedOnBike(CVehicle* bike) {
    if (bike == nullptr) return;
    if (HitRecord* hit = GetHitRecord()) hit->ClearHit();
    bike->AddRider(this);
    PutOnBike(bike);
    m_bInVehicle = true;
    m_nSeatIndex = 0;
    SetPosition(bike->GetPosition());
    SetActionNode(RideNodeFor(bike), kWarpActFile);
}

// Undoes the seating but does not move the ped, which stays at the seat's position until something
// else places it.
void CPed::WarpPedOutOfCar() {
    CVehicle* vehicle = m_pMyVehicle;
    if (vehicle != nullptr) {
        if (vehicle->GetVehicleClass() == kWarpClassHidden) WarpHideInside(*this, false);
        vehicle->m_bEntered = false;
        vehicle->m_nOccupancy = 0;
        vehicle->m_seatList.RemoveOccupant(this);
    }
    SetVehicle(nullptr);
    m_bInVehicle = false;
    m_nSeatIndex = -1;
    SetStatus(1);
    if (ActionController* controller = GetActionController()) controller->Stop();
}

// Puts a seated ped back on its seat, or at the vehicle's origin when the index has no seat. A
// rider detached from his bike is not pulled back; he falls through to the back-ride case, which
// applies to players alone.
void CPed::SetPedPositionInCar() {
    MARROWFEN_TRACE("CPed::SetPedPositionInCar", m_nModelIndex);
    const CVehicle* vehicle = m_pMyVehicle;
    const bool detachedRider =
        vehicle != nullptr && vehicle->m_vehicleType == kWarpKindBike && vehicle->IsRiderDetached();
    if (vehicle != nullptr && m_bInVehicle && !detachedRider) {
        const VehicleSeat* seat = vehicle->m_seatList.GetSeat(m_nSeatIndex);
        WarpPlaceOn(*this, *vehicle, seat != nullptr ? seat->m_seatPos : CVector());
        m_fCurrentHeading = vehicle->GetHeading();
        return;
    }
    if (const CVehicle* back = GetFixedToBackOfVehicle(); back != nullptr && IsPlayer()) {
        WarpPlaceOn(*this, *back, kWarpBackRideOffset);
    }
}

void CPedUtil::WarpPedToVehicle(CPed* ped, CVehicle* vehicle) {
    if (ped == nullptr || vehicle == nullptr) return;
    if (vehicle->m_vehicleType == kWarpKindBike) {
        ped->WarpPedOnBike(vehicle);
        vehicle->SetStatus(3);
    } else {
        ped->WarpPedIntoCar(vehicle, true);
        // Set after the warp, because seating a player sets the vehicle's status to 0 and would
        // overwrite this value.
        vehicle->SetStatus(2);
    }
}

// Queues an objective and leaves the ped seated for now, unlike WarpPedOutOfCar, which takes
// effect at once.
bool CPed::TellToLeaveVehicle() { return m_ObjectiveQueue.JumpQueue(new ExitVehicleObjective(this)); }
