// Catching and prop targeting: the catch cone's reach and its sampling of a
// step, the catch with its objective upkeep, the picks of a projectile or
// the current interaction target (passing over pickups still falling and
// landed traps), and the tests of that target.
#include <gtest/gtest.h>

#include <functional>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/ConditionStoredSizes.h"
#include "game/actiontree/conditions/PropTargetConditions.h"
#include "game/ai/SimpleObjectives.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/physics/Object.h"
#include "game/physics/Projectile.h"
#include "game/progress/Pickup.h"
#include "game/progress/Pickups.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/world/HitRecord.h"
#include "game/world/WorldQueryFixture.h"
#include "support/TestSupport.h"

namespace {

constexpr int kPebble = 662, kPost = 663;
constexpr float kDeg = 3.14159265f / 180.0f;

class PropTargeting : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        EnsureRegistries();
        AddModel(kPebble, MODELINFO_SIMPLE, query_fixture::SphereModel({0, 0, 0}, 0.05f));
        AddModel(kPost, MODELINFO_SIMPLE, query_fixture::BoxModel({-0.2f, -0.2f, 0}, {0.2f, 0.2f, 1.5f}));
        CProjectileInfo::Initialise();
        CTimer::m_snTimeInMilliseconds = 1000;
        CTimer::ms_fTimeStep = 1.0f;
        butes.Reset();
        butes.m_uEffect = 0xFFFF;
        butes.m_fStreakWidth = 0.0f;
        butes.m_nLifeTime = 0;
        butes.m_bSelectable = 1;
        pebbleTuning.Reset();
        CModelInfo::GetModelInfo(kPebble)->m_pButes = &pebbleTuning;
        // At the origin, facing +y, with no posed skeleton.
        ped = new CPed;
        ped->SetPosition(CVector(0, 0, 0));
        ped->m_pPedActionTree->m_ActionContext.m_Ped = ped;
        context = ped->GetContext();
    }
    void TearDown() override {
        ped->m_pTargetProp = nullptr;
        ped->m_ObjectiveQueue.ClearObjectives();
        delete ped;
        CProjectileInfo::RemoveAllProjectiles();
        CTimer::m_snTimeInMilliseconds = 0;
        QueryWorld::TearDown();
    }
    CProjectile* Throw(const CVector& at, const CVector& velocity) {
        return CProjectileInfo::AddProjectile(nullptr, kPebble, at, velocity, &butes, 1.0f, 0.0f, nullptr, 0, 0,
                                              CVector(), CVector(), nullptr, false);
    }
    CCatchCone Cone() const { return CCatchCone(ped, 12, CVector(0, 0, 0), 0.0f, 1.0f, 60 * kDeg, 30 * kDeg); }

    ProjectileButes butes;
    ObjectButes pebbleTuning;
    CPed* ped = nullptr;
    ActionContext* context = nullptr;
};

TEST(PropTargetLayouts, RegisteredWithTheirStoredSizes) {
    ExpectConditionStoredSizes({{"CatchProjectile", 44}, {"AttackPower", 12}, {"TargetProp", 52},
                                {"TargetProjectile", 20}, {"TargetMyTargetsProp", 4}, {"PropTargetIsTwoHanded", 4},
                                {"PropTargetHeight", 16}, {"PropSpecialState", 8}, {"PropLifeTime", 12}});
}

// Without a posed skeleton the cone starts a unit above the ped and is a
// fifth longer and wider: 1.2 long, 72 degrees either side, 36 up or down.
TEST_F(PropTargeting, TheConeReachesAsFarAndAsWideAsItsAngles) {
    const CCatchCone cone = Cone();
    EXPECT_FLOAT_EQ(cone.m_fLength, 1.2f);
    struct Case {
        CVector at;
        bool inside;
    };
    const Case cases[] = {
        {{0, 1.0f, 1}, true},     {{0, 1.25f, 1}, false},  // length
        {{0.9f, 0.5f, 1}, true},  {{1.0f, 0.2f, 1}, false}, // 61 and 79 degrees aside
        {{0, 0.8f, 1.5f}, true},  {{0, 0.5f, 1.6f}, false}, // 32 and 50 degrees up
        {{0, -0.5f, 1}, false},                              // behind
    };
    for (const Case& c : cases) EXPECT_EQ(cone.IsInside(c.at), c.inside) << c.at.x << " " << c.at.y << " " << c.at.z;
}

// A step is sampled at points a radius apart: a fast thing crossing the cone
// within the frame is caught, one too fast never, one moving away never,
// and one moving less than its radius is looked at where it is only.
TEST_F(PropTargeting, TheConeSamplesTheStep) {
    const CCatchCone cone = Cone();
    struct Case {
        const char* what;
        CVector at, velocity;
        float radius, maxSpeed;
        bool approachingOnly, hit;
    };
    const Case cases[] = {
        {"resting inside", {0, 1, 1}, {0, 0, 0}, 0.1f, 10000, true, true},
        {"resting outside", {0, 2, 1}, {0, 0, 0}, 0.1f, 10000, true, false},
        {"crossing in a step", {0, 3, 1}, {0, -2.5f, 0}, 0.1f, 10000, true, true},
        {"faster than the limit", {0, 3, 1}, {0, -2.5f, 0}, 0.1f, 2.0f, true, false},
        {"moving away", {0, 1, 1}, {0, 0.5f, 0}, 0.1f, 10000, true, false},
        {"moving away, either way", {0, 1, 1}, {0, 0.5f, 0}, 0.1f, 10000, false, true},
        {"passing beside", {3, 3, 1}, {0, -2.5f, 0}, 0.1f, 10000, true, false},
        {"slower than its radius", {0, 1.21f, 1}, {0, -0.05f, 0}, 0.1f, 10000, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cone.Intersects(c.at, c.velocity, c.radius, c.maxSpeed, c.approachingOnly), c.hit) << c.what;
}

// The tracked thrown thing is caught; without one, the scan of all
// projectiles finds one and tracks it. A receiving ball game ends with the
// catch.
TEST_F(PropTargeting, ACatchTracksWhatItCaughtAndEndsTheReceivingGame) {
    CatchProjectileCond c;
    c.Reset();
    CProjectile* ball = Throw(CVector(0, 3, 1), CVector(0, -2.5f, 0));
    ASSERT_NE(ball, nullptr);
    EXPECT_FALSE(c.Match(context)) << "nothing tracked, no scan";
    ped->m_PedMemory.m_pRememberedEntity = ball;
    EXPECT_TRUE(c.Match(context));

    ped->m_PedMemory.m_pRememberedEntity = nullptr;
    ped->m_ObjectiveQueue.AddObjective(new ReceiveBallObjective(ped, nullptr, -1));
    c.m_bScanAll = 1;
    EXPECT_TRUE(c.Match(context));
    EXPECT_EQ(ped->m_PedMemory.m_pRememberedEntity.Get(), ball);
    EXPECT_EQ(ped->m_ObjectiveQueue.GetCurrentObjective(), nullptr) << "the game ends with the catch";
}

// The projectile pick looks round the ped's middle for slow projectiles,
// and only for those its target threw when asked; it stores the pick in
// both the interaction target and the evaluated entity.
TEST_F(PropTargeting, AProjectilePickIsStoredTwice) {
    CProjectile* ball = Throw(CVector(0.5f, 0, 0.9f), CVector(0, 0, 0));
    ConditionTargetProjectile c;
    c.Reset();
    ped->m_PedTarget.m_bPropTargetOn = false;
    EXPECT_FALSE(c.Match(context)) << "switched off";
    ped->m_PedTarget.m_bPropTargetOn = true;
    c.m_bTargetsOnly = 1;
    EXPECT_FALSE(c.Match(context)) << "no target";
    c.m_bTargetsOnly = 0;
    ASSERT_TRUE(c.Match(context));
    EXPECT_EQ(ped->m_pTargetProp, ball);
    EXPECT_EQ(ped->m_nTargetPropSocket, 0u);
    EXPECT_EQ(ped->m_PedMemory.m_pRememberedEntity.Get(), ball);
    ball->m_vecMoveSpeed = CVector(0, 3.0f, 0);
    ped->m_pTargetProp = nullptr;
    EXPECT_FALSE(c.Match(context)) << "faster than the scan's default";
}

// Asked to, the prop pick keeps the current interaction target before any
// search, however far it is; a model name it does not know picks nothing.
TEST_F(PropTargeting, ThePropPickKeepsTheCurrentTarget) {
    CEntity* post = Place<CObject>(kPost, CVector(30, 0, 0));
    ConditionTargetProp c;
    c.Reset();
    c.m_bAcceptCurrent = 1;
    c.m_bMakeEvaluated = 1;
    ped->m_pTargetProp = post;
    EXPECT_TRUE(c.Match(context));
    EXPECT_EQ(ped->m_PedMemory.m_pRememberedEntity.Get(), post);
    c.m_bAcceptCurrent = 0;
    c.m_Model = ActionTreeName("no_such_model_here");
    EXPECT_FALSE(c.Match(context));
    // Pickup and projectile mode: a resting projectile at hand is picked.
    c.m_Model = ActionTreeName();
    CProjectile* ball = Throw(CVector(0.5f, 0, 0), CVector(0, 0, 0));
    ped->m_PedMemory.m_pRememberedEntity = nullptr;
    EXPECT_TRUE(c.Match(context));
    EXPECT_EQ(ped->m_PedMemory.m_pRememberedEntity.Get(), ball);
    // One its tuning does not mark targetable is left alone.
    pebbleTuning.m_nTargetable = 0;
    EXPECT_FALSE(c.Match(context));
}

// A pickup still dropping to the ground is not at hand yet, and an
// alternate-fire projectile that has landed lies as a trap: the pick passes
// both over, and takes them once the pickup has landed or for a projectile
// that was thrown plainly.
TEST_F(PropTargeting, ThePickPassesOverFallingPickupsAndLandedTraps) {
    ConditionTargetProp c;
    c.Reset();
    c.m_fRadius = 2.0f;
    CObject* pebble = Place<CObject>(kPebble, CVector(0.5f, 0, 0));
    CPickup& pickup = CPickups::aPickUps[0];
    pickup.m_vecPos = CVector(0.5f, 0, 0);
    pickup.Set(CPickup::kInUse, true);
    pickup.m_bPresent = 1;
    pickup.m_pObject = pebble;
    pickup.m_nModel = kPebble;
    pickup.Set(CPickup::kSettle, true);
    EXPECT_FALSE(c.Match(context)) << "still falling";
    pickup.Set(CPickup::kSettle, false);
    ASSERT_TRUE(c.Match(context));
    EXPECT_EQ(ped->m_PedMemory.m_pRememberedEntity.Get(), pebble);
    pickup = CPickup();

    CProjectile* ball = Throw(CVector(0.5f, 0, 0), CVector(0, 0, 0));
    CProjectileInfo* info = nullptr;
    for (int i = 0; i < CProjectileInfo::kNumProjectiles; ++i)
        if (CProjectileInfo::ms_apProjectile[i] == ball) info = &CProjectileInfo::ms_aProjectileInfo[i];
    ASSERT_NE(info, nullptr);
    struct Case {
        bool altFire, landed, picked;
    } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const Case& k : cases) {
        info->m_bAltFire = k.altFire;
        info->m_bLanded = k.landed;
        ped->m_PedMemory.m_pRememberedEntity = nullptr;
        EXPECT_EQ(c.Match(context), k.picked) << "alternate " << k.altFire << " landed " << k.landed;
        EXPECT_EQ(ped->m_PedMemory.m_pRememberedEntity.Get(), k.picked ? ball : nullptr);
    }
}

// The tests of the interaction target, one table: each case sets the
// target up and asks its condition.
TEST_F(PropTargeting, TheTargetsTests) {
    CObject* post = Place<CObject>(kPost, CVector(0, 1, 0.5f));
    CPed* other = new CPed;
    ConditionPropTargetHeight height;
    ConditionPropSpecialState special;
    ConditionPropLifeTime life;
    AttackPowerCond power;
    ConditionTargetMyTargetsProp theirs;
    struct Case {
        const char* what;
        std::function<void()> set;
        Condition* condition;
        bool answer;
    };
    const Case cases[] = {
        {"above the ped", [&] { ped->m_pTargetProp = post; height.Reset(); height.m_Operator = 3; height.m_fValue = 0.4f; }, &height, true},
        {"not that far above", [&] { height.m_fValue = 0.6f; }, &height, false},
        {"its box's height", [&] { height.m_bBoxHeight = 1; height.m_Operator = 5; height.m_fValue = 1.5f; }, &height, true},
        {"no target, no height", [&] { ped->m_pTargetProp = nullptr; }, &height, false},
        {"state 0 always passes", [&] { special.m_nState = 0; }, &special, true},
        {"state 1 without a target", [&] { special.m_nState = 1; }, &special, false},
        {"state 1, not burning", [&] { ped->m_pTargetProp = post; }, &special, false},
        {"a young weapon", [&] { life.Reset(); ped->m_pWeapon->m_lifeStartTime = 0; CTimer::m_snTimeInMilliseconds = 5000; }, &life, false},
        {"an old weapon", [&] { CTimer::m_snTimeInMilliseconds = 5001; }, &life, true},
        {"a weak blow", [&] { power.Reset(); ped->GetHitRecord()->m_fHitParamA = 1.5f; }, &power, false},
        {"a blow just strong enough", [&] { ped->GetHitRecord()->m_fHitParamA = 2.0f; }, &power, true},
        {"no target ped", [&] { ped->m_pTargetProp = nullptr; }, &theirs, false},
        {"the target's target", [&] { ped->m_PedTarget.SetTarget(other, 0, CVector()); other->m_pTargetProp = post; }, &theirs, true},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(c.condition->Match(context), c.answer) << c.what;
    }
    EXPECT_EQ(ped->m_pTargetProp, post) << "taken over from the target";
    ped->m_PedTarget.SetTarget(nullptr, 0, CVector());
    other->m_pTargetProp = nullptr;
    delete other;
}

}  // namespace
