#pragma once
#include <cstddef>
#include <cstdint>

#include "game/core/Pools.h"
#include "game/vehicles/Vehicle.h"

// interim(game/vehicles): the automobile's fields and handling; only what the
// pool set needs exists yet.
class CAutomobile : public CVehicle {
public:

    uint8_t m_interimCAutomobile[0x400] = {};

    // interim(game/vehicles): blowing up only records itself.
    void BlowUpCar();
};
