#pragma once
// interim(game/visuals): special effects.

class CSpecialFX {
public:
    static void Init();
    static void Shutdown();
    static void Render(bool inMirror);
};
