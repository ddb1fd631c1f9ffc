#pragma once
// interim: vehicle triggers.

class VehicleTriggerManager {
public:
    static void Update();
    static void Reset();
};
