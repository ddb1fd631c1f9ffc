#pragma once
#include <cstddef>
#include <cstdint>

#include "game/flow/Pools.h"
#include "game/world/Entity.h"

// interim(game/world): the building's lighting set-up and its collision and
// static flags; only what the pool set needs exists yet.
class CBuilding : public CEntity {
public:
    CBuilding() { SetType(ENTITY_TYPE_BUILDING); }
    static void* operator new(size_t) noexcept { return CPools::ms_pBuildingPool->New(); }
    static void operator delete(void* p) { CPools::ms_pBuildingPool->Delete(static_cast<CBuilding*>(p)); }
    virtual bool GetIsATreadable() const { return false; }
};
