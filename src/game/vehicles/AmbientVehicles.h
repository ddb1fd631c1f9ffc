#pragma once
// interim(game/vehicles): ambient traffic.

class CAmbientVehicles {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
    // interim(game/vehicles): no traffic to clear on a restart; the call
    // names itself.
    static void OnRestart();
    // interim(game/vehicles): no ambient traffic to clear yet.
    static void ClearVehicles() {}
};
