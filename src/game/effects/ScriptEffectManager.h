#pragma once
// interim(game/effects): script effects.

class ScriptEffectManager {
public:
    static void Update();
    static void Clear();
};
