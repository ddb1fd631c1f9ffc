#pragma once
// interim(game/effects): running effects; none run yet.

class EffectManager {
public:
    static void Update();
    static void Render(bool overlay);
    static void KillAllEffects();
};
