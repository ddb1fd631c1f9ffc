#pragma once
// interim: window glows.

class WindowGlowManager {
public:
    static void Update();
    static void Render();
};
