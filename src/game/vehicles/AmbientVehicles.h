#pragma once
// interim: ambient traffic.

class CAmbientVehicles {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
};
