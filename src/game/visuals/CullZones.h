#pragma once
// interim: cull zones.

class CCullZones {
public:
    static void Init();
    static void Update();
};
