#pragma once
// What the projectile entities read of the weapons' projectile table and
// tell it, as one interface: game/weapons answers; game/flow installs the
// answer once at start-up. Until then no projectile has a record and a
// projectile's contacts reach no record.
#include <cstdint>

#include "game/core/RefPtr.h"

class CColPoint;
class CEntity;
class ProjectileButes;

// What a projectile's weapon data says about its shadow on the ground.
struct CProjectileWeaponData {
    float m_fShadowStrength = 0.0f;
    float m_afShadowShape[5] = {};
};

// One record of the projectile table, as the projectile it drives reads it.
struct ProjectileRecord {
    int32_t m_weaponType = -1;  // the weapon's model index
    CEntityPtr m_pOwner;  // registered: the owner may die first
    CProjectileWeaponData m_weaponData;
    uint32_t m_nLaunchTime = 0;  // ms
    int32_t m_nRocketTime = 0;   // ms of thrust; 0 for no rocket
    bool m_bFrisbee = false;
    bool m_bAltFire = false;     // launched by the alternate fire
    bool m_bLanded = false;      // has come down
    float m_fDamage = 0.0f;
    ProjectileButes* m_pButes = nullptr;
};

class IProjectileTable {
public:
    virtual ~IProjectileTable() = default;
    // The record at index, null when there is none.
    virtual ProjectileRecord* Record(int index) = 0;
    // The record's own reaction to its projectile meeting another entity.
    virtual void CollideProjectile(CEntity* projectile, CEntity* other, CColPoint* point, bool hard) = 0;
    // The world step's collision pass of the projectiles, and every record
    // forgotten (the world cleared).
    virtual void ProcessProjectileCollision() = 0;
    virtual void RemoveAllProjectiles() = 0;
};

// The empty table: no record, no reaction.
class NoProjectileTable : public IProjectileTable {
public:
    ProjectileRecord* Record(int) override { return nullptr; }
    void CollideProjectile(CEntity*, CEntity*, CColPoint*, bool) override {}
    void ProcessProjectileCollision() override {}
    void RemoveAllProjectiles() override {}
};

// Null puts the empty table back.
void SetProjectileTable(IProjectileTable* table);
IProjectileTable& ProjectileTable();
