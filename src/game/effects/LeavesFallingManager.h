#pragma once
// interim(game/effects): falling leaves: none fall yet.

class LeavesFallingManager {
public:
    static void Update();
};
