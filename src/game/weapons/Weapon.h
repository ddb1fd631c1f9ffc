#pragma once
// interim(game/weapons): weapons.

class CEntity;
class CPed;

class CWeapon {
public:
    // interim(game/weapons): a held weapon has no model or object of its
    // own yet (no model, -1; no object, null).
    int GetModelIndex() const { return -1; }
    CEntity* GetObject() const { return nullptr; }
    static void InitialiseWeapons();
    static void RegisterCB();
    static void UpdateWeapons();
    static void CallbackFPRender();
    // interim(game/weapons): the weapon system keeps no mission requests of
    // its own yet; a weapon model is released through streaming.
    static void SetMissionDoesntRequireWeapon(int model);
    // interim(game/weapons): whether the weapon the ped holds may damage
    // objects that only such weapons can; no ped holds a weapon yet, so
    // none does.
    static bool HeldWeaponDamagesProps(const CPed* ped) {
        (void)ped;
        return false;
    }
};
