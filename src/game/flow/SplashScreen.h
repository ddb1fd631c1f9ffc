#pragma once
// interim: splash images.

class CSplashScreen {
public:
    static void Render();
    static void Destroy();
};
