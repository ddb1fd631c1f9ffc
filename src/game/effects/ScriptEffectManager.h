#pragma once
// interim(game/effects): script effects.

class ScriptEffectManager {
public:
    static void Update();
    static void Clear();
    // interim(game/effects): no window glows, leaves or script effects are
    // kept per area; making an area's only names itself with the area.
    static void CreateAreaEffects(int area);
};
