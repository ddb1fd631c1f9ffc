#pragma once
// What the world's step and clear-out ask of the weapons folder above them
// (doors and explosions), as one interface: game/weapons answers;
// game/flow installs the answer once at start-up. Until then the doors
// keep no state of the world to follow and no explosion is cleared.
#include "base/Vector.h"

class IWorldWeapons {
public:
    virtual ~IWorldWeapons() = default;
    // The doors' state of the world followed once the peds, then once the
    // props, have moved in the world's step.
    virtual void DoorsAfterPeds() = 0;
    virtual void DoorsAfterProps() = 0;
    // The explosions within radius of centre ended (an area cleared).
    virtual void RemoveExplosionsInArea(const CVector& centre, float radius) = 0;
};

// The do-nothing answer.
class NoWorldWeapons : public IWorldWeapons {
public:
    void DoorsAfterPeds() override {}
    void DoorsAfterProps() override {}
    void RemoveExplosionsInArea(const CVector&, float) override {}
};

// Null puts the do-nothing answer back.
void SetWorldWeapons(IWorldWeapons* weapons);
IWorldWeapons& WorldWeapons();
