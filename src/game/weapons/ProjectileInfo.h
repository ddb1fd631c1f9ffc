#pragma once
// interim(game/weapons): the projectile-info table; only the records'
// weapon type, owner and the shadow values of their weapon data exist yet,
// and nothing adds, moves or removes projectiles.
#include <cstdint>

class CColPoint;
class CEntity;
class CPed;

// What a projectile's weapon data says about its shadow on the ground.
struct CProjectileWeaponData {
    float m_fShadowStrength = 0.0f;
    float m_afShadowShape[5] = {};
};

class CProjectileInfo {
public:
    static constexpr int kNumProjectiles = 32;

    int32_t m_weaponType = -1;  // the weapon's model index
    CEntity* m_pOwner = nullptr;
    CProjectileWeaponData m_weaponData;
    // interim(game/weapons): the launch time (ms) and damage of the record;
    // the tuning record's hit-reaction values are not kept yet.
    uint32_t m_nLaunchTime = 0;
    float m_fDamage = 0.0f;
    // interim(game/weapons): the weapon's tuning record, set by whoever
    // launches; null until then.
    const class ProjectileButes* m_pButes = nullptr;
    // interim(game/weapons): the projectile object will carry its record's
    // index; until then each record names the object it drives.
    CEntity* m_pInterimProjectile = nullptr;

    // The record at index, null outside the table.
    static CProjectileInfo* GetProjectileInfo(int index);
    // interim(game/weapons): the index of the record driving entity, -1 when
    // none does.
    static int InterimFindIndex(const CEntity* entity);

    // interim(game/weapons): a projectile's reaction to a contact only
    // records itself.
    static void CollideProjectile(CEntity* projectile, CEntity* other, CColPoint* point, bool hard);
    // The owner of the record at index when it is a ped, else null.
    static CPed* GetPedWhoFiredIt(int index);

    static CProjectileInfo ms_aProjectileInfo[kNumProjectiles];
};
