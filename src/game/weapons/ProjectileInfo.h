#pragma once
// interim(game/weapons): the projectile-info table; only the record fields
// the projectile entity and its collision report read exist yet, and
// nothing adds, moves or removes projectiles.
#include <cstdint>

class CColPoint;
class CVector;
class CEntity;
class CPed;
class ProjectileButes;

// What a projectile's weapon data says about its shadow on the ground.
struct CProjectileWeaponData {
    float m_fShadowStrength = 0.0f;
    float m_afShadowShape[5] = {};
};

class CProjectileInfo {
public:
    static constexpr int kNumProjectiles = 32;
    // interim(game/weapons): no splash is made where something falls into
    // a liquid (of that kind); the call names itself.
    static void SplashProjectileInLiquid(const CVector& at, int liquid);

    int32_t m_weaponType = -1;  // the weapon's model index
    CEntity* m_pOwner = nullptr;
    CProjectileWeaponData m_weaponData;
    uint32_t m_nLaunchTime = 0;  // ms
    int32_t m_nRocketTime = 0;   // ms of thrust; 0 for no rocket
    bool m_bFrisbee = false;
    bool m_bAltFire = false;     // launched by the alternate fire
    bool m_bLanded = false;      // has come down
    float m_fDamage = 0.0f;
    ProjectileButes* m_pButes = nullptr;

    // The record at index, null outside the table.
    static CProjectileInfo* GetProjectileInfo(int index);

    // interim(game/weapons): a projectile's reaction to a contact only
    // records itself.
    static void CollideProjectile(CEntity* projectile, CEntity* other, CColPoint* point, bool hard);
    // The owner of the record at index when it is a ped, else null.
    static CPed* GetPedWhoFiredIt(int index);
    // interim(game/weapons): removing every projectile only forgets the
    // records; the collision step of the projectiles names itself.
    static void RemoveAllProjectiles();
    // interim(game/weapons): no projectile is kept yet, so none is left to
    // remove before an area change.
    static void RemoveProjectilesForAreaTransition() {}
    // interim(game/weapons): projectiles lying in the world are not added
    // from placement files yet; none comes back.
    static CEntity* AddProjectileFromIpl(int model, const CVector& position, const CVector& rotation) {
        (void)model, (void)position, (void)rotation;
        return nullptr;
    }
    static void ProcessProjectileCollision();

    static CProjectileInfo ms_aProjectileInfo[kNumProjectiles];
};
