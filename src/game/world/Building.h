#pragma once
// The static world geometry the placement files place. Buildings use
// collision and never move.
#include <cstddef>
#include <cstdint>

#include "game/core/Pools.h"
#include "game/world/Entity.h"

class CBuilding : public CEntity {
public:
    CBuilding() {
        SetType(ENTITY_TYPE_BUILDING);
        SetFlag(EF_USES_COLLISION, true);
        SetFlag(EF_STATIC, true);
        SetFlag(kEfBuildingDefault, true);
    }
    static void* operator new(size_t) noexcept { return CPools::ms_pBuildingPool->New(); }
    static void operator delete(void* p) { CPools::ms_pBuildingPool->Delete(static_cast<CBuilding*>(p)); }
    // The world's ambient colours only.
    void SetupLighting() override;
    virtual bool GetIsATreadable() const { return false; }

    static constexpr int kEfBuildingDefault = 41;
};

// Non-null, and a slot of the treadable pool (a treadable) or of the
// building pool.
bool IsBuildingPointerValid(CBuilding* building);
