#pragma once
// A vehicle's four seats and their occupants: the one place where vehicle
// and ped are linked both ways. Setting an occupant also writes the ped's
// seat index and in-vehicle flag; removing the driver also clears the ped's
// vehicle and the driver's attachment and abandons the vehicle. The seats
// know their peds as entities (the ped's side goes through the entity's
// vehicle links), so the vehicles need nothing of the peds' folder. Seat 0 is
// the driver's; a bike has only seat 0, a car four, of which the game seats
// passengers in seat 1 only.
#include <cstdint>

#include "base/Vector.h"
#include "game/world/References.h"

class CPed;
class CVehicle;

enum VehicleType : int32_t {
    VEHICLE_TYPE_CAR = 0,
    VEHICLE_TYPE_BIKE = 1,
};

// A seat's index: 0 the driver, 1-3 passengers, -1 none.
using SEAT = int;

// The door a seat is entered by.
enum VehicleDoorsEnum : int32_t {
    DOOR_FRONT_LEFT = 2,
    DOOR_FRONT_RIGHT = 3,
    DOOR_REAR_LEFT = 4,
    DOOR_REAR_RIGHT = 5,
    DOOR_NONE = 6,
};

class VehicleSeat {
public:
    // Not present, node 0, no door, nobody, both positions zero.
    void Purge();
    void Init(int doorNode, VehicleDoorsEnum door);

    bool m_present = false;
    int32_t m_doorNode = 0;
    VehicleDoorsEnum m_door = DOOR_NONE;
    CEntityPtr m_pOccupant;  // a ped; reads null once the ped is gone
    CVector m_seatPos;    // model space
    CVector m_entryPos;
};

class VehicleSeatList {
public:
    static constexpr int kNumSeats = 4;
    // The car model's door nodes.
    static constexpr int kDoorNodeLeftFront = 15, kDoorNodeRightFront = 11;
    static constexpr int kDoorNodeLeftRear = 16, kDoorNodeRightRear = 12;
    // The model description's position slot of the rear seats' entry point.
    static constexpr int kRearEntryPosition = 5;

    VehicleSeatList();
    VehicleSeatList(const VehicleSeatList&) = delete;
    VehicleSeatList& operator=(const VehicleSeatList&) = delete;

    // Lays the seats out for the vehicle (null does nothing); the vehicle
    // classes call it last in their constructors.
    void InitSeatList(CVehicle* vehicle);
    void InitSeatLayout();

    // The seat when it lies in 0..3, else -1.
    static SEAT ValidateSeat(VehicleType type, SEAT seat);
    // Null for an invalid index or an absent seat.
    VehicleSeat* GetSeat(SEAT seat);
    const VehicleSeat* GetSeat(SEAT seat) const;
    bool HasSeat(SEAT seat) const;
    CPed* GetOccupant(SEAT seat) const;
    // The occupant as an entity, for the vehicle's own use of its riders.
    CEntity* GetOccupantEntity(SEAT seat) const;
    // Whether the seat (present or not) has an occupant.
    bool IsOccupied(SEAT seat) const;
    bool IsOccupied() const;
    bool IsSeatOccupied(SEAT seat, bool) const;
    SEAT GetOccupantSeatId(const CPed* ped) const;
    VehicleSeat* GetOccupantSeat(const CPed* ped);
    bool IsOccupant(const CPed* ped) const { return GetOccupantSeatId(ped) != -1; }
    bool IsDriver(const CPed* ped) const;
    // Only seat 1 carries passengers: 1 when it is taken, else 0.
    int GetNumPassengers() const;

    void SetOccupant(SEAT seat, CPed* ped);
    void SetDriver(CPed* ped) { SetOccupant(0, ped); }
    void ClearOccupant(SEAT seat, CPed* ped);
    void ClearPed(SEAT seat, CPed* ped);
    void RemoveOccupant(CPed* ped);
    void RemovePassenger(CPed* ped) { RemoveOccupant(ped); }
    void RemoveDriver();

    CVehicle* m_pVehicle = nullptr;
    VehicleType m_vehicleType = VEHICLE_TYPE_CAR;
    VehicleSeat m_seats[kNumSeats];
    int32_t m_numSeats = 1;
};
