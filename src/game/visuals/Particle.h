#pragma once
// interim(game/visuals): older-style particles.

class CParticle {
public:
    static void Initialise();
    static void Update();
    static void Render();
    static void ReloadConfig();
};
