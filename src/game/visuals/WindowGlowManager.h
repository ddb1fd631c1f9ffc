#pragma once
// interim(game/visuals): window glows.

class WindowGlowManager {
public:
    static void Update();
    static void Render();
};
