#pragma once
// interim(game/effects): the effect system.

class EffectSystem {
public:
    static void Startup();
};
