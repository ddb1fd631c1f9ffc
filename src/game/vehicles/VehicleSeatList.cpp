#include "game/vehicles/VehicleSeatList.h"

CPed* VehicleSeatList::GetOccupant(int seat) const {
    if (seat == 0) return m_rDriver;
    return seat > 0 && seat < kNumSeats ? m_apPassengers[seat] : nullptr;
}

int VehicleSeatList::GetNumPassengers() const {
    int n = 0;
    for (int s = 1; s < kNumSeats; ++s) n += m_apPassengers[s] != nullptr ? 1 : 0;
    return n;
}

void VehicleSeatList::SetOccupant(int seat, CPed* ped) {
    if (seat == 0) m_rDriver = ped;
    else if (seat > 0 && seat < kNumSeats) m_apPassengers[seat] = ped;
}

void VehicleSeatList::RemoveOccupant(const CPed* ped) {
    if (ped == nullptr) return;
    if (m_rDriver == ped) m_rDriver = nullptr;
    for (int s = 1; s < kNumSeats; ++s)
        if (m_apPassengers[s] == ped) m_apPassengers[s] = nullptr;
}

VehicleSeatList::Seat* VehicleSeatList::GetSeat(int seat) {
    return seat >= 0 && seat < kNumSeats ? &m_aSeats[seat] : nullptr;
}

const VehicleSeatList::Seat* VehicleSeatList::GetSeat(int seat) const {
    return seat >= 0 && seat < kNumSeats ? &m_aSeats[seat] : nullptr;
}
