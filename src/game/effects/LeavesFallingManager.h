#pragma once
// interim(game/effects): falling leaves.

class LeavesFallingManager {
public:
    static void Update();
};
