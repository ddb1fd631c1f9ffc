#pragma once
#include "base/Vector.h"

class CPed;

// interim(game/vehicles): the seats are four records with their position
// offsets and the occupant of each; seat 0 is the vehicle's driver link.
// The seat list leaves the ped's own seat fields to the ped.
class VehicleSeatList {
public:
    static constexpr int kNumSeats = 4;
    struct Seat {
        CVector position;  // in the vehicle's frame
    };

    explicit VehicleSeatList(CPed*& driver) : m_rDriver(driver) {}
    VehicleSeatList(const VehicleSeatList&) = delete;
    VehicleSeatList& operator=(const VehicleSeatList&) = delete;

    // Null for an empty seat or one outside the list.
    CPed* GetOccupant(int seat) const;
    bool IsDriver(const CPed* ped) const { return ped != nullptr && m_rDriver == ped; }
    // The second argument (whether a ped on its way in counts) has nothing
    // to tell apart yet.
    bool IsSeatOccupied(int seat, bool) const { return GetOccupant(seat) != nullptr; }
    // Occupants other than the driver.
    int GetNumPassengers() const;
    // Anyone in any seat, the driver's included.
    bool IsOccupied() const { return m_rDriver != nullptr || GetNumPassengers() > 0; }
    void SetDriver(CPed* ped) { m_rDriver = ped; }
    // A seat outside the list is ignored.
    void SetOccupant(int seat, CPed* ped);
    // Empties every seat the ped holds.
    void RemoveOccupant(const CPed* ped);
    void RemoveDriver() { m_rDriver = nullptr; }
    // Null outside the list.
    Seat* GetSeat(int seat);
    const Seat* GetSeat(int seat) const;

private:
    CPed*& m_rDriver;
    CPed* m_apPassengers[kNumSeats] = {};  // [0] unused: the driver link
    Seat m_aSeats[kNumSeats];
};
