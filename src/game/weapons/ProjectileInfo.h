#pragma once
// interim(game/weapons): the projectile-info table; only the record fields
// the projectile entity and its collision report read exist yet, and
// nothing adds, moves or removes projectiles.
#include <cstdint>

#include "game/core/ProjectileTable.h"

class CColPoint;
class CVector;
class CEntity;
class CPed;

// The table's records: what the projectile entity reads of one (its owner,
// weapon, damage, timing and tuning) is ProjectileRecord; the table is
// reached below weapons through ProjectileTable().
class CProjectileInfo : public ProjectileRecord {
public:
    static constexpr int kNumProjectiles = 32;
    // interim(game/weapons): no splash is made where something falls into
    // a liquid (of that kind); the call names itself.
    static void SplashProjectileInLiquid(const CVector& at, int liquid);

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

// The table as the projectile entities reach it; the one instance
// game/flow installs.
class CProjectileTableImpl final : public IProjectileTable {
public:
    ProjectileRecord* Record(int index) override { return CProjectileInfo::GetProjectileInfo(index); }
    void CollideProjectile(CEntity* projectile, CEntity* other, CColPoint* point, bool hard) override {
        CProjectileInfo::CollideProjectile(projectile, other, point, hard);
    }
    void ProcessProjectileCollision() override { CProjectileInfo::ProcessProjectileCollision(); }
    void RemoveAllProjectiles() override { CProjectileInfo::RemoveAllProjectiles(); }
};
CProjectileTableImpl& TheProjectileTable();
