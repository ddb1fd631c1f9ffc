// The projectile table: launching into its 32 slots, the launch
// orientation, contacts that bounce, land or explode, fading, expiry and the
// world's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/collision/ColModel.h"
#include "game/core/Liquids.h"
#include "game/core/ModelIndices.h"
#include "game/physics/Projectile.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/WorldQueryFixture.h"

namespace {

constexpr int kPebble = 660, kWall = 661;

class ProjectileTable : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kPebble, MODELINFO_SIMPLE, query_fixture::SphereModel({0, 0, 0}, 0.1f));
        AddModel(kWall, MODELINFO_SIMPLE, query_fixture::BoxModel({-1, -1, -1}, {1, 1, 1}));
        CProjectileInfo::Initialise();
        CExplosion::ClearAllExplosions();
        CTimer::m_snTimeInMilliseconds = 1000;
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::ms_fTimeScale = 1.0f;
        m_butes.Reset();
        m_butes.m_uEffect = 0xFFFF;
        m_butes.m_fStreakWidth = 0.0f;
        m_butes.m_nLifeTime = 0;
    }
    void TearDown() override {
        // Projectiles go while the query world they were launched into still stands; the base
        // class takes that down last.
        CProjectileInfo::RemoveAllProjectiles();
        CExplosion::ClearAllExplosions();
        QueryWorld::TearDown();
    }
    // AddProjectile takes the elapsed time before the life, the other way round from this helper.
    CProjectile* Launch(const CVector& at = {0, 0, 5}, const CVector& velocity = {0.1f, 0, 0},
                        unsigned life = 0, unsigned elapsed = 0) {
        return CProjectileInfo::AddProjectile(nullptr, kPebble, at, velocity, &m_butes, 1.0f, 0.0f, nullptr, elapsed,
                                              life, CVector(), CVector(), nullptr, false);
    }
    static int Active() {
        int n = 0;
        for (const CProjectileInfo& info : CProjectileInfo::ms_aProjectileInfo) n += info.m_bActive ? 1 : 0;
        return n;
    }
    // Builds a unit normal that leans towards x, so normalZ alone sets the steepness: 0.3 gives an
    // x of about 0.954, nearly a wall, and 1 a level floor. The value must stay within -1 and 1,
    // or the root is not a number.
    static CColPoint Contact(float normalZ) {
        CColPoint p;
        p.m_point = CVector(0, 0, 0);
        p.m_normal = CVector(std::sqrt(1.0f - normalZ * normalZ), 0, normalZ);
        return p;
    }

    ProjectileButes m_butes;
};

TEST_F(ProjectileTable, AThirtyThirdLaunchTakesTheOldestSlot) {
    for (int i = 0; i < CProjectileInfo::kNumProjectiles; ++i) {
        ASSERT_NE(Launch(), nullptr);
        // Slots 5 and 6 share the earliest time: the lower index goes.
        if (i != 4 && i != 5) CTimer::m_snTimeInMilliseconds += 10;
    }
    // Zero lies before the clock's start at 1000, so these two are older than slot 0. That the new
    // launch lands in slot 5 shows that the launch time decides, and the index only between
    // equals.
    CProjectileInfo::ms_aProjectileInfo[5].m_nLaunchTime = 0;
    CProjectileInfo::ms_aProjectileInfo[6].m_nLaunchTime = 0;
    CProjectile* newest = Launch();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->GetProjectileInfoIndex(), 5);
    EXPECT_EQ(CProjectileInfo::GetProjectile(5), newest);
    // The newcomer reuses the evicted record, so the count stays at the capacity.
    EXPECT_EQ(Active(), CProjectileInfo::kNumProjectiles);
    EXPECT_FALSE(CProjectileInfo::ms_aProjectileInfo[5].m_bExploded) << "evicted without explosion";
}

TEST_F(ProjectileTable, TheLaunchOrientation) {
    struct Case {
        const char* name;
        int model;
        CVector direction, right, forward, up;
    };
    const int fountain = MI_WEAPON_FIREWORKFOUNTAIN;
    // The directions have lengths such as 2 and 3 while the expected rows are unit vectors, so
    // speed must not scale the matrix. For level flight right is forward crossed with world up: x
    // crossed with z gives negative y. That product is zero for a vertical direction, which is why
    // those cases expect fixed rows.
    const Case cases[] = {
        {"a ball straight up", kPebble, {0, 0, 2}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"straight down: the straight-up rows, forward negated", kPebble, {0, 0, -1}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"along x", kPebble, {3, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {"no direction: the owner's heading", kPebble, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CMatrix m = CProjectileInfo::LaunchOrientation(c.model, c.direction, false, CVector(), CVector(0, 1, 0));
        for (int i = 0; i < 3; ++i) {
            const CVector& want = i == 0 ? c.right : i == 1 ? c.forward : c.up;
            EXPECT_NEAR(m.Row(i).x, want.x, 1e-5f) << "row " << i;
            EXPECT_NEAR(m.Row(i).y, want.y, 1e-5f) << "row " << i;
            EXPECT_NEAR(m.Row(i).z, want.z, 1e-5f) << "row " << i;
        }
    }
    // The index is -1 when the fountain model is not set up, and the check is then skipped.
    if (fountain != -1) {
        // The same upward direction turns the pebble's forward row to the sky, but here the up row
        // must stay on world up.
        const CMatrix m = CProjectileInfo::LaunchOrientation(fountain, {0, 0, 1}, false, CVector(), CVector(0, 1, 0));
        EXPECT_EQ(m.GetUp(), CVector(0, 0, 1)) << "a fountain stands upright";
    }
}

TEST_F(ProjectileTable, ALifeShorterThanTheElapsedTimeStillLastsAMillisecond) {
    Launch({0, 0, 5}, {0.1f, 0, 0}, 200, 500);
    // 200 - 500 would wrap round to a huge unsigned life, so the result is held at 1 instead.
    EXPECT_EQ(CProjectileInfo::ms_aProjectileInfo[0].m_nLifeTime, 1u);
    CProjectileInfo::Update();
    EXPECT_EQ(Active(), 1);
    // The update at the launch time keeps the projectile, since no time has passed. The clock now
    // reads 1002, past the end at 1001.
    CTimer::m_snTimeInMilliseconds += 2;
    CProjectileInfo::Update();
    EXPECT_EQ(Active(), 0) << "expired";
}

TEST_F(ProjectileTable, FadingBeforeTheEndOfLife) {
    m_butes.m_nFadeOutTime = 400;
    Launch({0, 0, 5}, {0.1f, 0, 0}, 1000);
    // Launched at 1000 with a life of 1000, it ends at 2000 and fades for the last 400 ms, from
    // 1600 on. The two checks fall at 1500 and 1700.
    const CProjectileInfo& info = CProjectileInfo::ms_aProjectileInfo[0];
    CTimer::m_snTimeInMilliseconds += 500;
    EXPECT_FALSE(info.IsFadingOut());
    CTimer::m_snTimeInMilliseconds += 200;
    EXPECT_TRUE(info.IsFadingOut());
}

TEST_F(ProjectileTable, TheWorldsEdgeRemovesWithoutExplosion) {
    // Impact explosions are switched on with a real radius, so a blast would appear in the table
    // if leaving the world counted as a contact.
    m_butes.m_bExplodeOnImpact = 1;
    m_butes.m_fExplosionRadius = 2.0f;
    // One step of 1.0 takes the first to x 900.05 and the second to z -30.1, both out of the
    // world. The third rests well inside and must survive.
    Launch({899.95f, 0, 5}, {0.1f, 0, 0});
    Launch({0, 0, -29.9f}, {0, 0, -0.2f});
    Launch({0, 0, 5}, {0, 0, 0});
    CProjectileInfo::ProcessProjectileCollision();
    EXPECT_EQ(Active(), 1);
    EXPECT_TRUE(CProjectileInfo::ms_aProjectileInfo[2].m_bActive);
    for (const CExplosion& e : CExplosion::gaExplosion) EXPECT_FALSE(e.m_bActive);
}

TEST_F(ProjectileTable, GroundOnlyProjectilesBounceOffWallsAndLandOnce) {
    m_butes.m_fExplosionRadius = 0.0f;  // no blast: only the decision is seen
    struct Case {
        const char* name;
        int explodeOnImpact, explodeOnGround;
        float normalZ;
        bool exploded, landed;
    };
    // Two thresholds meet at a normal z of 0.5: a ground burst accepts 0.5 itself, while landing
    // needs more. Bursting on any impact ignores the slope, so even the wall at 0.3 sets it off.
    const Case cases[] = {
        {"a wall, ground only", 0, 1, 0.3f, false, false},
        {"exactly 0.5 explodes a ground one but lands nothing", 0, 1, 0.5f, true, false},
        {"the floor, ground only", 0, 1, 0.9f, true, true},
        {"a wall, any impact", 1, 0, 0.3f, true, false},
        {"no explosion flag: the floor lands it", 0, 0, 0.9f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProjectileInfo::RemoveAllProjectiles();
        m_butes.m_bExplodeOnImpact = c.explodeOnImpact;
        m_butes.m_bExplodeOnGround = c.explodeOnGround;
        CProjectile* p = Launch();
        ASSERT_NE(p, nullptr);
        CColPoint contact = Contact(c.normalZ);
        CProjectileInfo::CollideProjectile(p, nullptr, &contact, true);
        // The record can still be read after an explosion because the contact only marks it;
        // removal waits for the next Update.
        const CProjectileInfo& info = CProjectileInfo::ms_aProjectileInfo[p->GetProjectileInfoIndex()];
        EXPECT_EQ(info.m_bExploded, c.exploded);
        EXPECT_EQ(info.m_bLanded, c.landed);
    }
}

TEST_F(ProjectileTable, AnExplodingContactStartsOneExplosionAndTheNextUpdateRemovesIt) {
    m_butes.m_bExplodeOnImpact = 1;
    m_butes.m_fExplosionRadius = 1.5f;
    m_butes.m_nSound = 0;
    CProjectile* p = Launch();
    CColPoint floor = Contact(1.0f);
    CProjectileInfo::CollideProjectile(p, nullptr, &floor, true);
    // The same contact again: the record is already marked as exploded, so no second blast may
    // start.
    CProjectileInfo::CollideProjectile(p, nullptr, &floor, true);
    int blasts = 0;
    for (const CExplosion& e : CExplosion::gaExplosion) blasts += e.m_bActive ? 1 : 0;
    EXPECT_EQ(blasts, 1) << "a record explodes once";
    // The blast is lifted 0.05 along the contact normal, here from the origin straight up.
    EXPECT_EQ(CExplosion::gaExplosion[0].m_vecPosition, CVector(0, 0, 0.05f));

    // A contact without a point explodes at the projectile, pointing up.
    CProjectile* q = Launch({4, 0, 5});
    // With no contact point the projectile's own position is used and the lift goes along world
    // up, from z 5 to 5.05.
    CProjectileInfo::CollideProjectile(q, nullptr, nullptr, false);
    EXPECT_EQ(CExplosion::gaExplosion[1].m_vecPosition, CVector(4, 0, 5.05f));

    CProjectileInfo::Update();
    EXPECT_EQ(Active(), 0);
}

// A pond whose surface lies at z 1 over x above 10.
class PondLiquids final : public ILiquids {
public:
    // Both outputs are left untouched when the point is dry, so a caller may read them only after
    // true.
    bool PointInLiquid(const CVector& p, float* surfaceZ, int32_t* kind) override {
        if (p.x <= 10.0f || p.z > 1.0f) return false;
        *surfaceZ = 1.0f;
        *kind = 1;
        return true;
    }
};

TEST_F(ProjectileTable, FallingIntoWaterSplashesAtTheSurfaceAndRemoves) {
    PondLiquids pond;
    SetLiquids(&pond);
    m_butes.m_fExplosionRadius = 1.5f;
    struct Case {
        const char* name;
        int explodeOnImpact, explodeOnGround;
        bool bursts;
    };
    const Case cases[] = {
        {"a plain one only splashes", 0, 0, false},
        {"one bursting on impact bursts too", 1, 0, true},
        {"one bursting on the ground bursts too", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProjectileInfo::RemoveAllProjectiles();
        CExplosion::ClearAllExplosions();
        m_butes.m_bExplodeOnImpact = c.explodeOnImpact;
        m_butes.m_bExplodeOnGround = c.explodeOnGround;
        // The first starts half a unit below the pond's surface and takes slot 0. The second has
        // the same height and speed but x 0, so only the liquid test can tell them apart.
        Launch({20, 0, 0.5f}, {0, 0, -0.1f});
        Launch({0, 0, 0.5f}, {0, 0, -0.1f});  // dry ground beside the pond
        // Tracing is switched on after the launches and off after the update, so the list holds
        // the calls of that one update.
        trace::Enable(true);
        trace::Clear();
        CProjectileInfo::Update();
        const std::vector<std::string> calls = trace::Take();
        trace::Enable(false);
        EXPECT_FALSE(CProjectileInfo::ms_aProjectileInfo[0].m_bActive);
        EXPECT_TRUE(CProjectileInfo::ms_aProjectileInfo[1].m_bActive);
        // Exactly one splash for two falling projectiles: the dry one must not add its own.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "CProjectileInfo::SplashProjectileInLiquid(1)"), 1);
        EXPECT_EQ(CExplosion::gaExplosion[0].m_bActive, c.bursts);
        if (c.bursts) {
            EXPECT_GT(CExplosion::gaExplosion[0].m_vecPosition.z, 0.5f) << "above the centre, not the pond";
        }
    }
    // The pond is a local object, so the global pointer to it is cleared before the test returns.
    SetLiquids(nullptr);
}

TEST_F(ProjectileTable, TheClosestQueryTakesTheRadiusButNotTheSpeedLimit) {
    Launch({3, 0, 5}, {0.5f, 0, 0});
    Launch({0, 4, 5}, {2.0f, 0, 0});
    // Slot 0 is exactly 3 away and counts, so the radius is inclusive; at 2.9 nothing is found and
    // the result is -1.
    EXPECT_EQ(CProjectileInfo::GetClosestProjectile({0, 0, 5}, 3.0f, 2.0f, -1, nullptr, false), 0);
    EXPECT_EQ(CProjectileInfo::GetClosestProjectile({0, 0, 5}, 2.9f, 2.0f, -1, nullptr, false), -1);
    // The search now starts on top of slot 1, so distance cannot exclude it and its speed of 2
    // alone decides. A limit of 2 refuses it and 2.01 lets it through.
    EXPECT_EQ(CProjectileInfo::GetClosestProjectile({0, 4, 5}, 1.0f, 2.0f, -1, nullptr, false), -1)
        << "moving at exactly the limit";
    EXPECT_EQ(CProjectileInfo::GetClosestProjectile({0, 4, 5}, 1.0f, 2.01f, -1, nullptr, false), 1);
}

}  // namespace
