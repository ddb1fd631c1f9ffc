#pragma once
// interim: special effects.

class CSpecialFX {
public:
    static void Init();
    static void Shutdown();
    static void Render(bool inMirror);
};
