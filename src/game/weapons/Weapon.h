#pragma once
// interim(game/weapons): weapons.

class CEntity;
class CPed;

class CWeapon {
public:
    // interim(game/weapons): a held weapon has no object of its own yet.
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
    // interim(game/weapons): the model of the weapon held, -1 none; no
    // weapon is handed out yet.
    int GetModelIndex() const { return m_nModelIndex; }
    void SetModelIndex(int model) { m_nModelIndex = model; }
    // interim(game/weapons): the charge timer is only a value the holder's
    // hit reaction resets (-100); nothing charges a weapon yet.
    float m_fChargeTime = 0.0f;
    // interim(game/weapons): a shut-down weapon only forgets its charge; the
    // held weapon has no object to put away yet.
    void Shutdown() { m_fChargeTime = 0.0f; }

    // interim(game/weapons): a weapon's range and charge come with the
    // weapon records; none has either yet.
    float GetRange() const { return 0.0f; }
    float GetCharge() const { return 0.0f; }

private:
    int m_nModelIndex = -1;
};
