#pragma once
// interim: weapons.

class CWeapon {
public:
    static void InitialiseWeapons();
    static void RegisterCB();
    static void UpdateWeapons();
    static void CallbackFPRender();
};
