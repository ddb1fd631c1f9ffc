#pragma once
// The building kind that peds and vehicles walk and drive on.
#include <cstddef>
#include <cstdint>

#include "game/core/Pools.h"
#include "game/world/Building.h"

class CTreadable : public CBuilding {
public:
    static void* operator new(size_t) noexcept { return CPools::ms_pTreadablePool->New(); }
    static void operator delete(void* p) { CPools::ms_pTreadablePool->Delete(static_cast<CTreadable*>(p)); }
    bool GetIsATreadable() const override { return true; }
};
