#pragma once
// interim(game/script): vehicle triggers.

class VehicleTriggerManager {
public:
    static void Update();
    static void Reset();
};
