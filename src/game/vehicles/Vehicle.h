#pragma once
#include <cstddef>
#include <cstdint>

#include "game/flow/Pools.h"
#include "game/world/Physical.h"

// interim(game/vehicles): the vehicle's fields and handling; only what the pool
// set needs exists yet.
class CColPoint;

class CVehicle : public CPhysical {
public:
    CVehicle() { SetType(ENTITY_TYPE_VEHICLE); }
    static void* operator new(size_t) noexcept { return CPools::ms_pVehiclePool->New(); }
    static void operator delete(void* p) { CPools::ms_pVehiclePool->Delete(static_cast<CVehicle*>(p)); }

    int32_t m_vehicleKind = 0;  // 0 car, 1 bike
    uint8_t m_interimCVehicle[0x800] = {};

    // interim(game/vehicles): vehicle damage only records itself.
    void InflictDamage(CEntity* by, int weapon, float damage, CVector at, CColPoint* point, bool b);
    // interim(game/vehicles): no vehicle is held by a mission or a garage yet,
    // and none has seats that carry passengers.
    bool CanBeDeleted() const { return true; }
};
