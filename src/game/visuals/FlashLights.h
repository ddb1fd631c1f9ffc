#pragma once
// interim(game/visuals): flashlights.

class FlashLights {
public:
    static void Init();
    static void Render();
};
