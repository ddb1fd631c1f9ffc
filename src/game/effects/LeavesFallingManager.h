#pragma once
// interim: falling leaves.

class LeavesFallingManager {
public:
    static void Update();
};
