#pragma once
#include <cstddef>
#include <cstdint>

#include "game/flow/Pools.h"
#include "game/world/EntityLighting.h"
#include "game/world/Object.h"

// interim(game/world): the projectile's flight fields and control; only what
// the pool set needs exists yet.
class CProjectile : public CObject {
public:
    static void* operator new(size_t) noexcept { return CPools::ms_pProjectilePool->New(); }
    static void operator delete(void* p) { CPools::ms_pProjectilePool->Delete(static_cast<CProjectile*>(p)); }
    // Props' ambient colours and the sky, no point lights.
    void SetupLighting() override { EntityLighting::AsProp(nullptr); }

    uint8_t m_interimCProjectile[0x40] = {};
    // interim(game/world): the flight fields the collision report reads.
    uint8_t m_nBounceCount = 0;
    bool m_bScoredHit = false;
    float m_fHitForce = 0.0f;
};
