#pragma once
// interim(game/vehicles): ambient traffic.

class CAmbientVehicles {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
    // interim(game/vehicles): no ambient traffic to clear yet.
    static void ClearVehicles() {}
};
