#pragma once
// interim(game/vehicles): ambient traffic.

class CAmbientVehicles {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
};
