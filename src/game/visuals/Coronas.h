#pragma once
// interim(game/visuals): coronas, sun and moon.

class CCoronas {
public:
    static void Init();
    static void Update();
    static void DoSunAndMoon();
    static void Render();
    // interim(game/visuals): the corona light multiplier of the scene
    // lights; nothing dims it yet.
    static inline float LightsMult = 1.0f;
};
