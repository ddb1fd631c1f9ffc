#pragma once
// interim(game/visuals): cull zones.

class CCullZones {
public:
    static void Init();
    static void Update();
    // interim(game/visuals): no zone is without rain yet.
    static bool PlayerNoRain() { return false; }
    static bool CamNoRain() { return false; }
};
