// Throwing: the ballistic solver, aim and lead, the pending-shot values of
// the modifier tracks, statistics, the inventory and the last item.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/actiontree/tracks/WeaponFireTracks.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/progress/Stats.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"
#include "game/world/WorldQueryFixture.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kThrowKid = 9421, kThrowBall = 9422, kThrowSling = 9423, kThrowPebble = 9424, kThrowCan = 9425;

void ExpectNearVector(const CVector& got, const CVector& want, float eps, const char* what) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

// The velocity the solver should give for a flight time t.
CVector FlightVelocity(const CVector& start, const CVector& end, float t, float gravity = 0.008f) {
    return CVector((end.x - start.x) / t, (end.y - start.y) / t, (end.z + gravity * t * t / 2.0f - start.z) / t);
}

TEST(WeaponFireSolver, WithoutARecordTheShotFliesAtPointFourUnderPlainGravity) {
    const CVector start(0, 0, 1), end(0, 10, 0);
    ExpectNearVector(WeaponFireTrack::CalcVelocity(start, end, 0.5f, nullptr, nullptr), FlightVelocity(start, end, 25.0f), 1e-5f,
               "no record");
    EXPECT_FLOAT_EQ(WeaponFireTrack::GetHorVel(0.7f, nullptr), 0.4f);
}

// Each try that breaks a limit lengthens the flight: t = (t + 1) * 1.06;
// the twentieth candidate stands when none fits.
TEST(WeaponFireSolver, LimitsLengthenTheFlightAndTheLastTryStands) {
    ProjectileButes butes;
    butes.Reset();
    butes.m_fHorSpeedNoCharge = 0.5f;
    butes.m_fHorSpeedFullCharge = 0.5f;
    butes.m_fGravityScale = 2.0f;
    const CVector start(0, 0, 0), end(0, 10, 0);
    // Flight times tried: 20, 22.26, 24.66, ...
    std::vector<float> tries{20.0f};
    for (int i = 1; i < 20; ++i) tries.push_back((tries.back() + 1.0f) * 1.06f);
    struct Case {
        const char* what;
        int limit;
        float value;
        int fitsAt;  // index into tries
    };
    const Case cases[] = {
        {"none", -1, 0.0f, 0},
        // velocity.z = 0.008 * t: at least 0.19 first holds at t = 24.66.
        {"least rise", 0, 0.19f, 2},
        // arrival z = -0.008 t: at most -0.19 likewise.
        {"steepest arrival", 3, -0.19f, 2},
        // A rise above 1 never comes within twenty tries.
        {"out of reach", 0, 1.0f, 19},
    };
    for (const Case& c : cases) {
        for (float& l : butes.m_fLaunchLimits) l = -1.0f;
        if (c.limit >= 0) butes.m_fLaunchLimits[c.limit] = c.value;
        ExpectNearVector(WeaponFireTrack::CalcVelocity(start, end, 0.0f, &butes, nullptr),
                   FlightVelocity(start, end, tries[c.fitsAt], 0.016f), 1e-4f, c.what);
    }
}

TEST(WeaponFireSolver, SpreadStaysWithinItsRange) {
    ProjectileButes butes;
    butes.Reset();
    butes.m_fSpread = 0.05f;
    const CVector start(0, 0, 0), end(0, 10, 0);
    ProjectileButes exact;
    exact.Reset();
    const CVector straight = WeaponFireTrack::CalcVelocity(start, end, 0.0f, &exact, nullptr);
    bool moved = false;
    for (int i = 0; i < 8; ++i) {
        const CVector v = WeaponFireTrack::CalcVelocity(start, end, 0.0f, &butes, nullptr);
        EXPECT_LE(std::fabs(v.x - straight.x), 0.05f + 1e-6f);
        EXPECT_LE(std::fabs(v.y - straight.y), 0.05f + 1e-6f);
        EXPECT_LE(std::fabs(v.z - straight.z), 0.05f + 1e-6f);
        moved |= v.x != straight.x;
    }
    EXPECT_TRUE(moved);
}

// A thrower at the origin facing +y holding a ball; the tree is compiled
// from text and its node "Start" played.
class Throws : public QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        EnsureRegistries();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kThrowKid, MODELINFO_PED, SphereModel({0, 0, 0}, 0.5f));
        CProjectileInfo::Initialise();
        // Every model is an item the inventory carries.
        carried.Reset();
        carried.m_nInventoryCategory = 1;
        savedButes = ObjectButes::s_pObjectButes;
        ObjectButes::s_pObjectButes = &carried;
        CTimer::m_snTimeInMilliseconds = 1000;
        CTimer::ms_fTimeStep = 1.0f;
        thrower = Place<CPed>(kThrowKid, {0, 0, 0});
        other = Place<CPed>(kThrowKid, {20, 0, 0});
        for (CPed* p : {thrower, other}) {
            p->GetContext()->m_Ped = p;
            p->SetStat(31, 100);
            p->SetStat(10, 100);  // no aiming error
        }
        Arm(thrower, kThrowBall, kThrowBall);
        saved = {MI_SPRAYCAN, MI_MARBLE, MI_WEAPON_BBGUN, MI_WEAPON_EGG};
        MI_SPRAYCAN = kThrowCan;
    }
    void TearDown() override {
        for (CPed* p : {thrower, other}) {
            p->GetActionController()->Kill();
            p->m_pWeapon->SetModelIndex(-1);
        }
        MI_SPRAYCAN = saved[0];
        MI_MARBLE = saved[1];
        MI_WEAPON_BBGUN = saved[2];
        MI_WEAPON_EGG = saved[3];
        CWorld::Player.m_pPed = nullptr;
        ObjectButes::s_pObjectButes = savedButes;
        CProjectileInfo::RemoveAllProjectiles();
        trees.clear();
        QueryWorld::TearDown();
    }

    // The weapon's ranges: 5 at no charge, 15 at full; charge 0.5.
    static void Arm(CPed* p, int weapon, int ammo, int count = 3) {
        p->m_pWeapon->SetModelIndex(weapon);
        p->m_pWeapon->m_ammoModel = ammo;
        p->m_pWeapon->m_minRange = 5.0f;
        p->m_pWeapon->m_maxRange = 15.0f;
        p->m_pWeapon->m_fChargeTime = 0.5f;
        p->m_pWeaponInventory->Clear();
        p->m_pWeaponInventory->Add(ammo, count, false, false);
    }
    ActionNode* Load(const std::string& text) {
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_TRUE(actc::CompileCatText("track keep Print s32 8 1\n" + text, &image, &error)) << error;
        trees.emplace_back(CompressedActionTree::decompress(image.data(), image.size(), "Throws.cat", &error));
        EXPECT_TRUE(trees.back()) << error;
        return ActionNode::Find("./Start", trees.back().get());
    }
    void Play(CPed* p, ActionNode* node) {
        p->GetActionController()->Play(node);
        p->GetActionController()->Update(0.02f);
    }
    static std::vector<const CProjectileInfo*> Launched() {
        std::vector<const CProjectileInfo*> out;
        for (const CProjectileInfo& info : CProjectileInfo::ms_aProjectileInfo)
            if (info.m_bActive) out.push_back(&info);
        return out;
    }
    static CProjectile* Projectile(const CProjectileInfo* info) {
        return CProjectileInfo::GetProjectile(static_cast<int>(info - CProjectileInfo::ms_aProjectileInfo));
    }

    CPed* thrower = nullptr;
    CPed* other = nullptr;
    std::vector<int32_t> saved;
    ObjectButes carried;
    ObjectButes* savedButes = nullptr;
    std::vector<std::unique_ptr<ActionNodeBankWithCompressedData>> trees;
};

// Without a target the ball goes ten ahead (range 5 + 10 x 0.5) at the
// thrower's height, from one unit above its origin; the charge is spent and
// one ball taken.
TEST_F(Throws, AThrowWithoutATarget) {
    Play(thrower, Load("track fire WeaponFire f32 44 2\nbank Root {\n leaf Start play keep fire\n}\n"));
    const auto launched = Launched();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0]->m_pOwner.Get(), thrower);
    EXPECT_EQ(launched[0]->m_weaponType, kThrowBall);
    EXPECT_FLOAT_EQ(launched[0]->m_fDamage, 1.0f);  // the fixed power 2 at half charge
    CProjectile* ball = Projectile(launched[0]);
    ASSERT_NE(ball, nullptr);
    ExpectNearVector(ball->GetPosition(), CVector(0, 0, 1), 1e-5f, "start");
    ExpectNearVector(ball->m_vecMoveSpeed, FlightVelocity(CVector(0, 0, 1), CVector(0, 10, 0), 25.0f), 1e-5f, "velocity");
    EXPECT_FLOAT_EQ(thrower->m_pWeapon->m_fChargeTime, -100.0f);
    EXPECT_EQ(thrower->m_pWeaponInventory->FindGetCount(kThrowBall), 2);
}

// The start offset moves the launch in the thrower's frame; a second fire
// of the same node and a fire of another ped see nothing pending; the node's
// end clears what no fire took.
TEST_F(Throws, PendingValuesBelongToThePedAndItsNode) {
    Arm(other, kThrowBall, kThrowBall);
    ActionNode* both = Load("track off WeaponFireStartOffset f32 24 1 f32 32 0.5\n"
                            "track one WeaponFire\ntrack two WeaponFire\n"
                            "bank Root {\n leaf Start play keep off one two\n}\n");
    Play(thrower, both);
    auto launched = Launched();
    ASSERT_EQ(launched.size(), 2u);
    ExpectNearVector(Projectile(launched[0])->GetPosition(), CVector(1, 0, 1.5f), 1e-5f, "first takes the offset");
    ExpectNearVector(Projectile(launched[1])->GetPosition(), CVector(0, 0, 1), 1e-5f, "second has none");

    // The offset of a running node does not reach another ped's shot.
    ActionNode* offsetOnly = Load("track off WeaponFireStartOffset f32 24 1\nbank Root {\n leaf Start play keep off\n}\n");
    Play(thrower, offsetOnly);
    EXPECT_EQ(pendingshot::Count(), 1);
    Play(other, Load("track fire WeaponFire\nbank Root {\n leaf Start play keep fire\n}\n"));
    launched = Launched();
    ASSERT_EQ(launched.size(), 3u);
    ExpectNearVector(Projectile(launched[2])->GetPosition(), CVector(20, 0, 1), 1e-5f, "another ped's shot");
    // Stopping the node forgets the value; so does killing it.
    thrower->GetActionController()->Stop();
    EXPECT_EQ(pendingshot::Count(), 0);
    Play(thrower, offsetOnly);
    thrower->GetActionController()->Kill();
    EXPECT_EQ(pendingshot::Count(), 0);
}

// A thrown weapon whose last item goes is put away; a launcher firing
// separate ammunition is not.
TEST_F(Throws, TheLastItem) {
    struct Case {
        const char* what;
        int weapon, ammo, count;
        const char* keepWeapon;  // offset 56 as stored, "" default
        int modelAfter;
    };
    const Case cases[] = {
        {"last ball", kThrowBall, kThrowBall, 1, "", -1},
        {"a ball left", kThrowBall, kThrowBall, 2, "", kThrowBall},
        {"last pebble of the sling", kThrowSling, kThrowPebble, 1, "", kThrowSling},
        {"kept by the track", kThrowBall, kThrowBall, 1, "s32 56 0", kThrowBall},
    };
    for (const Case& c : cases) {
        Arm(thrower, c.weapon, c.ammo, c.count);
        Play(thrower, Load(std::string("track fire WeaponFire ") + c.keepWeapon +
                           "\nbank Root {\n leaf Start play keep fire\n}\n"));
        EXPECT_EQ(thrower->m_pWeapon->GetModelIndex(), c.modelAfter) << c.what;
        EXPECT_EQ(thrower->m_pWeaponInventory->FindGetCount(c.ammo), c.count - 1) << c.what;
        thrower->GetActionController()->Kill();
    }
}

// The player's throws are booked by ammunition, and always as throws; the
// spray can books them and spends the charge but launches nothing.
TEST_F(Throws, StatisticsByAmmunition) {
    CWorld::Player.m_pPed = thrower;
    MI_MARBLE = kThrowPebble;
    MI_WEAPON_BBGUN = kThrowSling;
    MI_WEAPON_EGG = kThrowBall;
    struct Case {
        const char* what;
        int weapon, ammo, stat;
        bool launches;
    };
    const Case cases[] = {
        {"egg", kThrowBall, kThrowBall, 116, true},
        {"marble from the gun", kThrowSling, kThrowPebble, 237, true},
        {"marble from elsewhere", kThrowCan + 1, kThrowPebble, 121, true},
        {"spray can", kThrowCan, kThrowBall, 116, false},
    };
    ActionNode* fire = Load("track fire WeaponFire\nbank Root {\n leaf Start play keep fire\n}\n");
    for (const Case& c : cases) {
        CProjectileInfo::RemoveAllProjectiles();
        Arm(thrower, c.weapon, c.ammo);
        const int before = CStats::GetAsInt(c.stat), throws = CStats::GetAsInt(107);
        Play(thrower, fire);
        EXPECT_EQ(CStats::GetAsInt(c.stat), before + 1) << c.what;
        EXPECT_EQ(CStats::GetAsInt(107), throws + 1) << c.what;
        EXPECT_EQ(Launched().size(), c.launches ? 1u : 0u) << c.what;
        EXPECT_FLOAT_EQ(thrower->m_pWeapon->m_fChargeTime, -100.0f) << c.what;
        thrower->GetActionController()->Kill();
    }
}

// The charge fills while its node plays, the slingshot at half the rate;
// the weapon's info sets the ranges a no-target throw flies.
TEST_F(Throws, ChargeAndRanges) {
    const int32_t savedSling = MI_WEAPON_SLINGSHOT;
    MI_WEAPON_SLINGSHOT = kThrowSling;
    struct Case {
        int weapon;
        float charge;
    };
    ActionNode* charge = Load("track zero WeaponSetCharge\ntrack fill WeaponIncrementCharge\n"
                              "bank Root {\n leaf Start play keep zero fill\n}\n");
    for (const Case& c : {Case{kThrowBall, 0.4f}, Case{kThrowSling, 0.2f}}) {
        Arm(thrower, c.weapon, kThrowBall);
        Play(thrower, charge);  // the set charge, then the first fill of 0.02
        for (int i = 0; i < 19; ++i) thrower->GetActionController()->Update(0.02f);
        EXPECT_NEAR(thrower->m_pWeapon->m_fChargeTime, c.charge, 1e-4f) << c.weapon;
        thrower->GetActionController()->Kill();
    }
    MI_WEAPON_SLINGSHOT = savedSling;

    // Ranges 4 and 12 at half charge: eight ahead, at flight time 20.
    Arm(thrower, kThrowBall, kThrowBall);
    Play(thrower, Load("track info SetWeaponInfo f32 44 12 f32 64 4\ntrack fire WeaponFire f32 12 0.01\n"
                       "bank Root {\n leaf Start play keep info fire\n}\n"));
    thrower->GetActionController()->Update(0.02f);
    const auto launched = Launched();
    ASSERT_EQ(launched.size(), 1u);
    ExpectNearVector(Projectile(launched[0])->m_vecMoveSpeed, FlightVelocity(CVector(0, 0, 1), CVector(0, 8, 0), 20.0f), 1e-5f,
               "ranges");
}

// A fixed launch behind the thrower, 30 degrees up, at 0.2 a step.
TEST_F(Throws, AFixedLaunchDirection) {
    Play(thrower, Load("track fire WeaponFireSpecificOrientation\nbank Root {\n leaf Start play keep fire\n}\n"));
    const auto launched = Launched();
    ASSERT_EQ(launched.size(), 1u);
    const float up = std::tan(30.0f * 3.14159265f / 180.0f);
    const float scale = 0.2f / std::sqrt(1.0f + up * up);
    ExpectNearVector(Projectile(launched[0])->m_vecMoveSpeed, CVector(0, -scale, up * scale), 1e-5f, "behind");
    EXPECT_EQ(thrower->m_pWeaponInventory->FindGetCount(kThrowBall), 2);
}

// Lead: a target on foot moving across the line is led by its motion over
// the flight; one coming straight at the thrower shortens the flight.
TEST_F(Throws, LeadingAMovingTarget) {
    struct Case {
        const char* what;
        CVector step;  // per time step
        CVector aim;
    };
    const Case cases[] = {
        {"standing", {0, 0, 0}, {0, 10, 0}},
        {"across", {1, 0, 0}, {25, 10, 0}},
        // t 25, the approach 0.1 a step: 2.5 over 10 / 0.5 / 25.
        {"approaching", {0, -0.1f, 0}, {0, 8, 0}},
    };
    WeaponFireTrack track;
    track.Reset();
    track.m_fCharge = 0.0f;
    for (const Case& c : cases) {
        other->SetPosition({0, 10, 0});
        other->m_vecPreviousPosition = CVector(0, 10, 0) - c.step;
        CVector aim(0, 10, 0);
        track.AdjustEndPosToPredictTarget(CVector(0, 0, 0), aim, other);
        ExpectNearVector(aim, c.aim, 1e-4f, c.what);
    }
}

}  // namespace
