#pragma once
// interim: the effect system.

class EffectSystem {
public:
    static void Startup();
};
