#pragma once
// interim: weapon effects.

class CWeaponEffects {
public:
    static void Init();
    static void Render();
};
