#pragma once
// The projectile table: 32 records, each driving one projectile entity
// (anything thrown or fired that flies on its own). It launches them with
// their orientation, speed, streak, sound and stimuli, moves and collides
// them each frame, decides on contact whether they bounce, land or
// explode, splashes, fades and expires them, and answers the queries of
// the weapons, the AI and the minigames.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "game/core/ProjectileTable.h"
#include "game/effects/EffectProxy.h"

class CColPoint;
class CEntity;
class CObject;
class CPed;
class CProjectile;
class ProjectileButes;

class CProjectileInfo : public ProjectileRecord {
public:
    static constexpr int kNumProjectiles = 32;
    static constexpr int kNumDelayedKills = 32;
    // The world's box: a projectile at or beyond it is removed.
    static constexpr float kWorldEdge = 900.0f;
    static constexpr float kWorldFloor = -30.0f;
    static constexpr float DefaultScanningMaxSpeed = 2.0f;

    static void Initialise();
    static CProjectile* AddProjectile(CEntity* owner, int weaponType, CVector position, CVector velocity,
                                      const ProjectileButes* butes, float damage, float charge, EffectProxy* effect,
                                      unsigned elapsedMs, unsigned lifeMs, CVector frisbeeRotation, CVector turnSpeed,
                                      CEntity* target, bool altFire);
    static CEntity* AddProjectileFromIpl(int model, const CVector& position, const CVector& rotation);
    static void Update();
    static void ProcessProjectileCollision();
    static void CollideProjectile(CEntity* projectile, CEntity* other, CColPoint* point, bool playSound);
    static void Explode(int slot, bool hasSurface, int surface, CVector position, CVector direction);

    static void RemoveProjectile(int slot, bool explode);
    static int RemoveOldestProjectile();
    static int FindFreeProjectile();
    static void ExpireProjectile(int slot);
    static int RemoveIfThisIsAProjectile(CObject* object);
    static void RemoveAllProjectiles();
    static void RemoveAllProjectilesOfType(int model);
    static void RemoveProjectilesForAreaTransition();
    static void DetonateProjectiles(CVector centre, float radius, int model, CEntity* owner);

    // The record at index, null outside the table.
    static CProjectileInfo* GetProjectileInfo(int index);
    static CProjectile* GetProjectile(int index);
    static int GetProjectileWeaponType(int index);
    // The owner of the record at index when it is a ped, else null.
    static CPed* GetPedWhoFiredIt(int index);
    static int GetProjectileByOwner(const CEntity* owner);
    static int GetClosestProjectile(CVector position, float radius, float maxSpeed, int model, CEntity* owner,
                                    bool selectableOnly);
    bool IsFadingOut() const;
    // The record's tuning, else the default one.
    const ProjectileButes& Butes() const;

    // The splash where something falls into a liquid (1 water, 2 mud,
    // 3 acid).
    static void SplashProjectileInLiquid(const CVector& at, int liquid);
    void UpdateStreak(CProjectile* projectile, float intensity);

    // The launch orientation of model along velocity (rows right, forward,
    // up; no position), before the model's own rotation.
    static CMatrix LaunchOrientation(int model, const CVector& velocity, bool frisbee, const CVector& frisbeeRotation,
                                     const CVector& ownerHeading);

    uint32_t m_nLifeTime = 0;  // ms after launch; 0 unlimited
    bool m_bActive = false;
    bool m_bExploded = false;
    EffectProxySetLocation m_effect;
    int32_t m_nMotionBlurId = 0;

    static CProjectileInfo ms_aProjectileInfo[kNumProjectiles];
    static CProjectile* ms_apProjectile[kNumProjectiles];
    // Set by the weapon fire code for a frisbee launch.
    static inline bool g_TempWeaponFireFrisbee = false;

    // Streaks of vanished projectiles shrinking into their last point.
    struct DelayedKill {
        int32_t id = 0;
        uint32_t killTime = 0;
        CVector lastPoint;
    };
    static DelayedKill ms_aDelayedKills[kNumDelayedKills];
    static int ms_EffectPosProxyCnt;
    static void KillEffectsDelay(int id, uint32_t delayMs, const CVector& point);

private:
    static void UpdateKillEffectsDelay();
    static void KillDelayed(DelayedKill& kill);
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
