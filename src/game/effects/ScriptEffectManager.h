#pragma once
// interim(game/effects): script effects.

class ScriptEffectManager {
public:
    static void Update();
    static void Clear();
    // interim(game/effects): no area effects exist yet; the call names itself
    // with the area.
    static void CreateAreaEffects(int area);
};
