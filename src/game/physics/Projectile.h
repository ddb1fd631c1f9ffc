#pragma once
// Anything thrown or fired that flies under physics: balls, eggs,
// firecrackers, rockets, darts, the spinning disc. It is an object flagged
// as a projectile, driven by one record of the projectile-info table (its
// owner, weapon, damage and tuning), which launches and removes it. On top
// of the object it adds rocket thrust, the disc's flight, a faster fall
// after the top of the arc, a fly-by sound near the player and the hits a
// landed alternate-fire projectile keeps giving peds who step on it.
#include <cstddef>
#include <cstdint>

#include "game/core/SFXItem.h"
#include "game/core/Pools.h"
#include "game/core/ProjectileTable.h"
#include "game/world/EntityLighting.h"
#include "game/physics/Object.h"

class CColPoint;
class CPed;
class ProjectileButes;
struct AM_RenObj;

class CProjectile : public CObject {
public:
    static constexpr uint8_t kFlyByPlayed = 0x80;
    static constexpr uint8_t kHitScored = 0x10;  // first byte of the hit flags
    static constexpr uint8_t kTypeProjectile = 6;

    // Only the object part; the pool set makes projectiles this way.
    CProjectile();
    CProjectile(int model, int infoIndex);
    ~CProjectile() override;
    static void* operator new(size_t) noexcept { return CPools::ms_pProjectilePool->New(); }
    static void operator delete(void* p) { CPools::ms_pProjectilePool->Delete(static_cast<CProjectile*>(p)); }
    // Props' ambient colours and the sky, no point lights.
    void SetupLighting() override { EntityLighting::AsProp(nullptr); }

    void SetIsStatic(bool on) override;
    void ProcessControl() override;
    void ProcessShift(bool) override;
    void Render() override;
    float GetGravityForce() const override { return m_fGravityScale * kGravity; }
    void ApplyGravity() override;

    // The bookkeeping of the physical step's control without the rest test.
    void DoOldPrep();
    void HandleRocket();
    void HandleFrisbee();
    void HandleAccelerateAfterApex();
    void ProcessLandedAltFireCollision(ProjectileRecord* info);

    // The record of the projectile-info table that drives this projectile,
    // null when none does.
    ProjectileRecord* GetInfo() const;
    int GetProjectileInfoIndex() const override { return m_nInfoIndex; }
    // What the collision report reads of that record, read once; absent
    // (no owner, no damage, weapon -1, no tuning) when none drives it.
    struct Record {
        bool present = false;
        CEntity* owner = nullptr;
        float damage = 0.0f;
        int weapon = -1;
        uint32_t launchTime = 0;
        ProjectileButes* butes = nullptr;
    };
    Record GetRecord() const;
    // The ped that fired the record's projectile, null when none.
    CPed* GetPedWhoFiredIt() const;
    // The record's own reaction to this projectile meeting another entity.
    void CollideWith(CEntity* other, CColPoint* point, bool hard);
    bool HasScoredHit() const { return (m_nHitFlags & kHitScored) != 0; }
    void SetScoredHit() { m_nHitFlags |= kHitScored; }

    uint8_t m_nBounceCount = 0;
    uint8_t m_nProjectileFlags = 0;
    float m_fGravityScale = 1.0f;
    uint8_t m_nClearedByte = 0;
    int32_t m_nInfoIndex = -1;
    uint32_t m_nHitFlags = 0;
    float m_fHitForce = 0.0f;
    // The ball physics' contact state: it slides or rolls on a surface
    // rather than flying.
    bool m_bOnSurface = false;
    SFXItemPtr m_flightSound;

private:
    // The animation object made for a model with an animation file.
    AM_RenObj* m_pOwnAnimObject = nullptr;
};

// The projectile an entity is, null for any other entity (also for null).
CProjectile* GetEntityAsProjectile(CEntity* e);
const CProjectile* GetEntityAsProjectile(const CEntity* e);
