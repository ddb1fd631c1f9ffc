#pragma once
// The doors and explosions the world's step and clear-out reach.
#include "game/core/WorldWeapons.h"

class CWorldWeaponsImpl final : public IWorldWeapons {
public:
    void DoorsAfterPeds() override;
    void DoorsAfterProps() override;
    void RemoveExplosionsInArea(const CVector& centre, float radius) override;
};

// The one instance game/flow installs.
CWorldWeaponsImpl& TheWorldWeapons();
