#pragma once
// interim(game/flow): splash images.

class CSplashScreen {
public:
    static void Render();
    static void Destroy();
};
