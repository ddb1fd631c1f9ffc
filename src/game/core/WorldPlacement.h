#pragma once
// What the placement store lends the world below it: its start-up with the
// world's, and the world data of every streamed placement slot dropped,
// the kept slots' aside (an area's script changes). game/flow installs the
// store's answer once at start-up; until then neither does anything.
class IWorldPlacement {
public:
    virtual ~IWorldPlacement() = default;
    virtual void InitialisePlacements() {}
    virtual void RemoveAllStreamedDats() {}
};

// Null puts the resting answer back.
void SetWorldPlacement(IWorldPlacement* placement);
IWorldPlacement& WorldPlacement();
