#pragma once
// What the folders below the areas' liquids ask of them: whether a point
// lies in water, mud or acid, and where that liquid's surface is (the
// projectiles splash into it). game/flow installs the areas' answer; until
// then no point is in any liquid.
#include <cstdint>

class CVector;

class ILiquids {
public:
    virtual ~ILiquids() = default;
    // True inside a liquid, with its surface height and its kind
    // (`LiquidEnum`: 1 water, 2 mud, 3 acid).
    virtual bool PointInLiquid(const CVector& point, float* surfaceZ, int32_t* kind) {
        (void)point;
        (void)surfaceZ;
        (void)kind;
        return false;
    }
};

// Null puts the resting answer back.
void SetLiquids(ILiquids* liquids);
ILiquids& Liquids();
