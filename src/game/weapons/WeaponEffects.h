#pragma once
// interim(game/weapons): weapon effects.

class CWeaponEffects {
public:
    static void Init();
    static void Render();
};
