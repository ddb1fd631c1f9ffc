#pragma once
// interim(game/visuals): cull zones.

class CCullZones {
public:
    static void Init();
    static void Update();
};
