#pragma once
// interim(game/visuals): coronas, sun and moon.

class CCoronas {
public:
    static void Init();
    static void Update();
    static void DoSunAndMoon();
    static void Render();
};
