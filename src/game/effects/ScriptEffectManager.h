#pragma once
// interim(game/effects): script and area effects: none is kept or updated yet.

class ScriptEffectManager {
public:
    static void Update();
    static void Clear();
    // interim(game/effects): no window glows, leaves or script effects are
    // kept per area; making an area's only names itself with the area.
    static void CreateAreaEffects(int area);
};
