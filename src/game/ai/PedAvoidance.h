#pragma once
// Which kinds of obstacle a ped is steering around.
#include <cstdint>

// interim(game/ai): the avoidance manager is not built; a ped's avoidance
// bits are a plain word that nothing sets yet.
struct PedAvoidance {
    enum : uint8_t {
        kSidePicked = 0x02,  // a side to pass on has been picked
        kDoors = 0x08,
        kObstacles = 0x10,
        kVehicles = 0x20,  // a vehicle or a ped in one
        kPeds = 0x40,      // a ped on foot
    };
    uint8_t m_nFlags = 0;
};
