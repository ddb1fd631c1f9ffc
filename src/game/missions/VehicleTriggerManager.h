#pragma once
// interim(game/missions): vehicle triggers.

class VehicleTriggerManager {
public:
    static void Update();
    static void Reset();
};
