#pragma once
// interim(game/weapons): weapons.

class CWeapon {
public:
    static void InitialiseWeapons();
    static void RegisterCB();
    static void UpdateWeapons();
    static void CallbackFPRender();
};
