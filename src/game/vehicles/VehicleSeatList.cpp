/*
 * Keeps the link between a vehicle's seats and the peds in them. InitSeatList empties the seats
 * and lays them out by vehicle type, with positions read from the model's description. After that,
 * SetOccupant and ClearOccupant change the seat's pointer and the ped's own seat index together,
 * and the other removal methods build on ClearOccupant. Lookups compare entity pointers, so they
 * need no valid index on the ped's side.
 */
#include "game/vehicles/VehicleSeatList.h"

#include "game/anim/AnimationManager.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Vehicle.h"

namespace {

// The positions the seats take from the model description.
constexpr int kFrontSeatPosition = 2, kBackSeatPosition = 3, kEntryPosition = 4;

// Flips a point to the other side of the vehicle: (0.5, 0.2, 0.1) becomes (-0.5, 0.2, 0.1). The
// model holds one side only, and seats 0 and 2 take the flipped copy.
CVector Mirrored(const CVector& v) { return CVector(-v.x, v.y, v.z); }

}  // namespace

// Resets the seat's side alone; a ped still linked here keeps its own seat index.
void VehicleSeat::Purge() {
    m_present = false;
    m_doorNode = 0;
    m_door = DOOR_NONE;
    m_pOccupant = nullptr;
    m_seatPos = CVector(0.0f, 0.0f, 0.0f);
    m_entryPos = CVector(0.0f, 0.0f, 0.0f);
}

// Purges first so a seat laid out again carries nothing over. Both positions stay zero until
// InitSeatLayout fills them in.
void VehicleSeat::Init(int doorNode, VehicleDoorsEnum door) {
    Purge();
    m_present = true;
    m_doorNode = doorNode;
    m_door = door;
}

VehicleSeatList::VehicleSeatList() {
    for (VehicleSeat& seat : m_seats) seat.Purge();
    m_numSeats = 1;
}

void VehicleSeatList::InitSeatList(CVehicle* vehicle) {
    if (vehicle == nullptr) return;
    m_pVehicle = vehicle;
    m_vehicleType = vehicle->m_vehicleType;
    for (VehicleSeat& seat : m_seats) seat.Purge();
    // Without handling data the seats stay absent, so GetSeat returns null for each of them.
    if (vehicle->m_pHandling != nullptr) InitSeatLayout();
}

void VehicleSeatList::InitSeatLayout() {
    if (m_vehicleType == VEHICLE_TYPE_BIKE) {
        m_seats[0].Init(kDoorNodeLeftFront, DOOR_FRONT_LEFT);
    } else {
        m_seats[0].Init(kDoorNodeLeftFront, DOOR_FRONT_LEFT);
        m_seats[1].Init(kDoorNodeRightFront, DOOR_FRONT_RIGHT);
        m_seats[2].Init(kDoorNodeLeftRear, DOOR_REAR_LEFT);
        m_seats[3].Init(kDoorNodeRightRear, DOOR_REAR_RIGHT);
    }
    const CVehicleModelInfo* mi =
        m_pVehicle != nullptr ? CVehicleModelInfo::GetVehicleModelInfo(m_pVehicle->m_nModelIndex) : nullptr;
    // Without a model description the seats are present but keep their zero positions.
    if (mi == nullptr) return;
    const CVector& front = mi->m_dummyPos[kFrontSeatPosition];
    const CVector& back = mi->m_dummyPos[kBackSeatPosition];
    const CVector& entry = mi->m_dummyPos[kEntryPosition];
    const CVector& rearEntry = mi->m_dummyPos[kRearEntryPosition];
    m_seats[0].m_seatPos = Mirrored(front);
    m_seats[0].m_entryPos = Mirrored(entry);
    if (m_vehicleType != VEHICLE_TYPE_BIKE) {
        m_seats[1].m_seatPos = front;
        m_seats[1].m_entryPos = entry;
        m_seats[2].m_seatPos = Mirrored(back);
        m_seats[2].m_entryPos = Mirrored(rearEntry);
        m_seats[3].m_seatPos = back;
        m_seats[3].m_entryPos = rearEntry;
    }
    m_numSeats = 0;
    for (const VehicleSeat& seat : m_seats) m_numSeats += seat.m_present ? 1 : 0;
}

// The type plays no part: index 1 passes for a bike too. Callers that need a real seat must also
// check m_present, as GetSeat and HasSeat do.
SEAT VehicleSeatList::ValidateSeat(VehicleType, SEAT seat) { return seat >= 0 && seat < kNumSeats ? seat : -1; }

VehicleSeat* VehicleSeatList::GetSeat(SEAT seat) {
    const SEAT s = ValidateSeat(m_vehicleType, seat);
    return s >= 0 && m_seats[s].m_present ? &m_seats[s] : nullptr;
}

const VehicleSeat* VehicleSeatList::GetSeat(SEAT seat) const {
    const SEAT s = ValidateSeat(m_vehicleType, seat);
    return s >= 0 && m_seats[s].m_present ? &m_seats[s] : nullptr;
}

bool VehicleSeatList::HasSeat(SEAT seat) const {
    const SEAT s = ValidateSeat(m_vehicleType, seat);
    return s >= 0 && m_seats[s].m_present;
}

CEntity* VehicleSeatList::GetOccupantEntity(SEAT seat) const {
    const VehicleSeat* record = GetSeat(seat);
    return record != nullptr ? record->m_pOccupant.Get() : nullptr;
}

CPed* VehicleSeatList::GetOccupant(SEAT seat) const { return GetEntityAsPed(GetOccupantEntity(seat)); }

bool VehicleSeatList::IsOccupied(SEAT seat) const {
    const SEAT s = ValidateSeat(m_vehicleType, seat);
    return s >= 0 && m_seats[s].m_pOccupant.Get() != nullptr;
}

bool VehicleSeatList::IsOccupied() const {
    for (const VehicleSeat& seat : m_seats)
        if (seat.m_pOccupant.Get() != nullptr) return true;
    return false;
}

// Goes through GetSeat, so an absent seat counts as free here, while IsOccupied looks at the
// pointer whether or not the seat is present.
bool VehicleSeatList::IsSeatOccupied(SEAT seat, bool) const { return GetOccupant(seat) != nullptr; }

SEAT VehicleSeatList::GetOccupantSeatId(const CPed* ped) const {
    // Null has to be turned away first, or it could match the empty pointer of a free seat.
    if (ped == nullptr) return -1;
    const CEntity* entity = GetPedAsEntity(ped);
    for (int s = 0; s < kNumSeats; ++s)
        if (m_seats[s].m_pOccupant.Get() == entity) return s;
    return -1;
}

VehicleSeat* VehicleSeatList::GetOccupantSeat(const CPed* ped) {
    const SEAT s = GetOccupantSeatId(ped);
    return s >= 0 ? &m_seats[s] : nullptr;
}

bool VehicleSeatList::IsDriver(const CPed* ped) const {
    return ped != nullptr && m_seats[0].m_pOccupant.Get() == GetPedAsEntity(ped);
}

int VehicleSeatList::GetNumPassengers() const { return m_seats[1].m_pOccupant.Get() != nullptr ? 1 : 0; }

void VehicleSeatList::SetOccupant(SEAT seat, CPed* ped) {
    VehicleSeat* record = GetSeat(seat);
    if (record == nullptr) return;
    // The pointer registers itself with the ped, so it reads null once the
    // ped is gone.
    CEntity* entity = GetPedAsEntity(ped);
    // A null ped simply empties the seat. The seat index of whoever sat here before isn't touched;
    // resetting it is the work of ClearOccupant.
    record->m_pOccupant = entity;
    if (entity == nullptr) return;
    entity->SetSeatIndex(seat);
}

// Each side is cleared only if it still refers to the other. If seat 1 already holds another ped,
// that ped stays, while the given ped's index of 1 still becomes -1.
void VehicleSeatList::ClearOccupant(SEAT seat, CPed* ped) {
    const SEAT s = ValidateSeat(m_vehicleType, seat);
    if (s < 0) return;
    CEntity* entity = GetPedAsEntity(ped);
    if (m_seats[s].m_pOccupant.Get() == entity) m_seats[s].m_pOccupant = nullptr;
    if (entity != nullptr && entity->GetSeatIndex() == s) entity->SetSeatIndex(-1);
}

void VehicleSeatList::ClearPed(SEAT seat, CPed* ped) { ClearOccupant(seat, ped); }

// Tries the seat named by the ped's own index first, which clears both sides. If that index
// doesn't lead to the ped, the scan empties whichever seats point at it and leaves the index
// alone.
void VehicleSeatList::RemoveOccupant(CPed* ped) {
    CEntity* entity = GetPedAsEntity(ped);
    if (entity != nullptr) {
        const SEAT s = ValidateSeat(m_vehicleType, entity->GetSeatIndex());
        if (s >= 0 && m_seats[s].m_pOccupant.Get() == entity) {
            ClearOccupant(s, ped);
            return;
        }
    }
    for (VehicleSeat& seat : m_seats)
        if (seat.m_pOccupant.Get() == entity) seat.m_pOccupant = nullptr;
}

void VehicleSeatList::RemoveDriver() {
    CVehicle* vehicle = m_pVehicle;
    // Read before the status is changed below, so a wrecked vehicle stays wrecked throughout.
    const bool wrecked = vehicle != nullptr && vehicle->GetStatus() == VEHSTATUS_WRECKED;
    if (vehicle != nullptr && !wrecked) vehicle->SetStatus(VEHSTATUS_ABANDONED);
    if (CEntity* driver = m_seats[0].m_pOccupant.Get()) {
        // The driver drops the vehicle while still linked to the seat; only then is the seat
        // cleared.
        driver->DropVehicle();
        ClearPed(0, GetEntityAsPed(driver));
    }
    // Runs even when seat 0 was empty, so a leftover attachment goes too. Nulling the pointer
    // keeps it from being removed twice.
    if (vehicle != nullptr && vehicle->m_pDriverAttachment != nullptr) {
        RV_AnimationManager::gAnimationManager.RemoveAttachment(vehicle->m_pAnimInstance, vehicle->m_pDriverAttachment);
        vehicle->m_pDriverAttachment = nullptr;
    }
    if (!IsOccupied() && vehicle != nullptr && !wrecked) vehicle->SetStatus(VEHSTATUS_ABANDONED);
}
