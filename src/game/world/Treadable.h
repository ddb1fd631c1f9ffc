#pragma once
#include <cstddef>
#include <cstdint>

#include "game/flow/Pools.h"
#include "game/world/Building.h"

// interim(game/world): the treadable's own lighting; only what the pool set
// needs exists yet.
class CTreadable : public CBuilding {
public:
    static void* operator new(size_t) noexcept { return CPools::ms_pTreadablePool->New(); }
    static void operator delete(void* p) { CPools::ms_pTreadablePool->Delete(static_cast<CTreadable*>(p)); }
    bool GetIsATreadable() const override { return true; }
};
