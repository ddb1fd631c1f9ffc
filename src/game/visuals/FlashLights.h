#pragma once
// interim: flashlights.

class FlashLights {
public:
    static void Init();
    static void Render();
};
