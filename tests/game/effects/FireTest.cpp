// Fires: the ten slots, who stands on fire, a fire riding a prop until it
// breaks and then dying down, and the spray that finds and puts out fires.
#include <gtest/gtest.h>

#include "base/Matrix.h"
#include "base/Timer.h"
#include "engine/actiontree/GlobalName.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/core/EntityTypes.h"
#include "game/effects/FireManager.h"
#include "game/world/Entity.h"
#include "support/TestEffects.h"
#include "support/WorldTestSupport.h"

namespace {

// A prop that breaks when told.
class BreakingPropDouble : public CEntity {
public:
    // Typed as an animated prop, the kind of entity the fires here are attached to.
    BreakingPropDouble() { SetType(ENTITY_TYPE_PROPANIM); }
    // Overrides the entity's own answer, so a test breaks the prop by setting m_broken and the
    // fire notices at its next update.
    bool IsDestroyed() const override { return m_broken; }
    bool m_broken = false;
};

// Each test starts and ends without fires. The effects are a member, so they are built before
// SetUp and outlive TearDown, and the fires are removed while the effects they show still exist.
class Fires : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        m_savedStep = CTimer::ms_fTimeStep;
        // The rates in these tests count on this step: 50 frames make one second.
        CTimer::ms_fTimeStep = 1.0f;  // one fiftieth of a second a frame
        CFireManager::RemoveAllFires();
    }
    void TearDown() override {
        CFireManager::RemoveAllFires();
        CTimer::ms_fTimeStep = m_savedStep;
    }
    // A fire that hurts nobody at the place.
    static int HarmlessFire(const CVector& at, CEntity* prop = nullptr) {
        // With a prop given, the fire takes the prop's place and the position passed in does not
        // count.
        const int id = CFireManager::CreateFire(at, nullptr, nullptr, nullptr, prop);
        CFireManager::SetDamageInfo(id, 1.0f, 0.0f);
        return id;
    }
    // Runs the fires alone; neither the effects nor the millisecond clock moves on.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) CFireManager::Update();
    }
    TestEffects m_effects{std::vector<std::string>{"BarrelFire"}};
    float m_savedStep = 1.0f;
};

TEST_F(Fires, TenBurnAtOnceAndTheEleventhIsRefused) {
    // Slots are handed out in order, so the id equals the loop counter.
    for (int i = 0; i < CFireManager::kNumFires; ++i) ASSERT_EQ(HarmlessFire(CVector(float(i) * 5.0f, 0, 0)), i);
    EXPECT_EQ(CFireManager::CreateFire(CVector(), nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(CFireManager::GetNextFreeFire(), nullptr);
    EXPECT_NE(CFireManager::GetFire(3)->m_Proxy.GetEffectContainerPtr(), nullptr) << "shown as the barrel fire";

    CFireManager::DestroyFire(3);
    EXPECT_EQ(CFireManager::GetFire(3)->m_Proxy.GetEffectContainerPtr(), nullptr);
    EXPECT_EQ(HarmlessFire(CVector()), 3) << "the slot put out is the first free one";
}

// The first two entities are 0.9 from the fire and count as on fire; one at exactly 1.0 does not,
// so the limit itself is outside.
TEST_F(Fires, AnEntityIsOnFireWithinAMetreOfOneOrWhenItCarriesOne) {
    HarmlessFire(CVector(10.0f, 20.0f, 1.0f));
    const struct {
        CVector at;
        bool onFire;
    } cases[] = {
        {CVector(10.9f, 20.0f, 1.0f), true},
        {CVector(10.0f, 20.0f, 1.9f), true},
        {CVector(11.0f, 20.0f, 1.0f), false},
        {CVector(10.0f, 18.0f, 1.0f), false},
    };
    for (const auto& c : cases) {
        CEntity e;
        e.SetPosition(c.at);
        EXPECT_EQ(CFireManager::IsEntityOnFire(&e), c.onFire) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    EXPECT_FALSE(CFireManager::IsEntityOnFire(nullptr));

    BreakingPropDouble prop;
    // Far from the first fire, so just the fire it carries can set it alight.
    prop.SetPosition(CVector(-40.0f, 0.0f, 0.0f));
    HarmlessFire(CVector(), &prop);
    EXPECT_TRUE(CFireManager::IsEntityOnFire(&prop)) << "the fire stands on its prop";
}

TEST_F(Fires, AFireOnAPropGrowsUntilThePropBreaksThenFallsAndDiesDownInFiveSeconds) {
    BreakingPropDouble prop;
    prop.SetPosition(CVector(3.0f, 4.0f, 2.0f));
    const int id = HarmlessFire(CVector(), &prop);
    CFire* fire = CFireManager::GetFire(id);
    EXPECT_NE(fire->m_nFlags & CFire::kOnProp, 0);
    EXPECT_FLOAT_EQ(fire->m_vecPosition.x, 3.0f) << "a fire on a prop stands at the prop";

    // The most is 100, gained in five seconds: 20 a second or 0.4 a frame. Fifty frames bring 40
    // to 60.
    CFireManager::SetHealth(id, 40.0f, 100.0f);
    Frames(50);
    EXPECT_NEAR(CFireManager::GetHealth(id), 60.0f, 0.01f) << "a full health grows in five seconds";
    // Another 200 frames would add 80 and reach 140, so this shows the limit at 100.
    Frames(200);
    EXPECT_FLOAT_EQ(CFireManager::GetHealth(id), 100.0f) << "and stops at the most";

    prop.m_broken = true;
    // One update is enough to notice the break: the fire leaves its prop, drops its pointer to it
    // and begins to die down.
    Frames(1);
    EXPECT_EQ(fire->m_nFlags & CFire::kOnProp, 0);
    EXPECT_NE(fire->m_nFlags & CFire::kDyingDown, 0);
    EXPECT_FLOAT_EQ(fire->m_vecPosition.z, 2.0f) << "no ground below: the fire keeps its height";
    EXPECT_EQ(fire->m_pProp.Get(), nullptr);

    // 240 frames are 4.8 seconds, a little short of the five it takes to burn out.
    Frames(240);
    EXPECT_TRUE(fire->IsAlive());
    // Now 255 frames, 5.1 seconds, since the break frame. The spare frames keep rounding from
    // deciding the result.
    Frames(15);
    EXPECT_FALSE(fire->IsAlive()) << "out five seconds after its fall";
    EXPECT_EQ(fire->m_Proxy.GetEffectContainerPtr(), nullptr);
}

TEST_F(Fires, AFireOnAPropWithAFireSocketStandsAtTheSocket) {
    GlobalNameInit();
    AM_SocketOffSet socket;
    // The socket carries the hash of the global Fire name, read after GlobalNameInit; this is how
    // the fire finds it on the model.
    socket.m_hash = GlobalName::Fire.GetValue();
    socket.m_offset = CVector(0.5f, 0.0f, 1.5f);
    AM_Model model;
    model.m_pSockets = &socket;
    model.m_numSockets = 1;
    AM_RenObj figure;
    figure.m_pModel = &model;
    BreakingPropDouble prop;
    prop.SetPosition(CVector(3.0f, 4.0f, 2.0f));
    prop.m_pAnimInstance = &figure;
    CMatrix expected;
    ASSERT_TRUE(G_GetSocketMat(&prop, socket.m_hash, &expected, false));
    // If the socket lay at the prop's own position, the checks below would pass even for a fire
    // that ignored it.
    ASSERT_NE(expected.pos, prop.GetPosition());

    const int id = HarmlessFire(CVector(), &prop);
    const CFire* fire = CFireManager::GetFire(id);
    EXPECT_EQ(fire->m_vecPosition, expected.pos) << "on its fire socket";
    Frames(1);
    EXPECT_EQ(fire->m_vecPosition, expected.pos) << "and it keeps to it";
    CFireManager::RemoveAllFires();
    // The figure is a local of this test, so the prop lets go of it before either is destroyed,
    // and after the fires that stood on it are gone.
    prop.m_pAnimInstance = nullptr;
}

TEST_F(Fires, ASprayFindsAndPutsOutFiresAlongItsLineAndAHitHoldsTheGrowth) {
    const int id = HarmlessFire(CVector(10.0f, 0.0f, -0.4f));  // its centre at the origin's height
    const CVector east(1.0f, 0.0f, 0.0f);
    struct Case {
        CVector from;
        float range;
        float loss;  // per frame at strength 100, 0 for a miss
    };
    // The fire is 10 along the line in the first two cases. With range 20 that is just half, so
    // the full 100 × 1 / 50 = 2 is lost. With range 10 the share is 1.3 / 6.3, about 0.41. In the
    // last case it is 11.4 away, past 10 + 1.3 = 11.3.
    const Case cases[] = {
        {CVector(0.0f, 0.0f, 0.0f), 20.0f, 2.0f},                // within half the range: strength × step / 50
        {CVector(0.0f, 0.0f, 0.0f), 10.0f, 2.0f * 1.3f / 6.3f},  // beyond: × (range + 1.3 - p) / (range / 2 + 1.3)
        {CVector(0.0f, 1.29f, 0.0f), 20.0f, 2.0f},               // just within the spray's width
        {CVector(0.0f, 1.31f, 0.0f), 20.0f, 0.0f},               // just beyond it
        {CVector(12.0f, 0.0f, 0.0f), 20.0f, 0.0f},               // behind the nozzle
        {CVector(-1.4f, 0.0f, 0.0f), 10.0f, 0.0f},               // beyond the reach and its 1.3
    };
    for (const Case& c : cases) {
        // Back to 50 for each case, so losses do not add up.
        CFireManager::SetHealth(id, 50.0f, 100.0f);
        CFire* fire = CFireManager::GetFire(id);
        const bool hit = c.loss > 0.0f;
        EXPECT_EQ(CFireManager::FindFire(c.from, east, c.range) == fire, hit) << c.from.x << " " << c.from.y;
        CFireManager::ExtinguishFire(c.from, east, c.range, 100.0f);
        EXPECT_NEAR(CFireManager::GetHealth(id), 50.0f - c.loss, 1e-4f) << c.from.x << " " << c.from.y;
        EXPECT_EQ((fire->m_nFlags & CFire::kHoldMask) == CFire::kHoldFrames, hit);
        // Clears the hold a hit leaves behind; otherwise a later miss would still show it and fail
        // the check above.
        fire->m_nFlags &= static_cast<uint8_t>(~CFire::kHoldMask);
    }

    // One hit takes 50 to 48. After the fifteen held frames the sixteenth adds the usual 0.4,
    // giving 48.4.
    CFireManager::SetHealth(id, 50.0f, 100.0f);
    CFireManager::ExtinguishFire(CVector(), east, 20.0f, 100.0f);
    Frames(15);
    EXPECT_FLOAT_EQ(CFireManager::GetHealth(id), 48.0f) << "a growing fire is held for fifteen frames";
    Frames(1);
    EXPECT_NEAR(CFireManager::GetHealth(id), 48.4f, 1e-4f);

    // At this strength a frame would take 20000, far more than the health left. A fire put out is
    // no longer found by the spray either.
    CFireManager::ExtinguishFire(CVector(), east, 20.0f, 1e6f);
    EXPECT_FALSE(CFireManager::GetFire(id)->IsAlive()) << "a strong enough spray puts it out";
    EXPECT_EQ(CFireManager::FindFire(CVector(), east, 20.0f), nullptr);
}


// The effects cleared under burning fires (a change of area): each shows
// again where it burns; one whose effect is not loaded stays unseen.
TEST_F(Fires, AFireShowsAgainAfterTheEffectsAreCleared) {
    const int shown = HarmlessFire(CVector(5.0f, 6.0f, 1.0f));
    // The fire gets a slot and burns although its effect is not in the table, where BarrelFire is
    // the single entry.
    const int unseen = CFireManager::CreateFire(CVector(-5.0f, 0.0f, 0.0f), nullptr, nullptr, "NoSuchFire");
    CFireManager::SetDamageInfo(unseen, 1.0f, 0.0f);
    ASSERT_EQ(CFireManager::GetFire(unseen)->m_Proxy.GetEffectContainerPtr(), nullptr);
    EffectManager::KillAllEffects();
    ASSERT_EQ(CFireManager::GetFire(shown)->m_Proxy.GetEffectContainerPtr(), nullptr);
    // Counted after the clearing, so the difference holds just what the three frames start.
    const int before = EffectManager::GetEffectsStarted();
    Frames(3);
    const EffectFX* fx = CFireManager::GetFire(shown)->m_Proxy.GetLiveEffect();
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(fx->m_Matrix.pos.x, 5.0f);
    EXPECT_FLOAT_EQ(fx->m_Matrix.pos.y, 6.0f);
    // One start over three frames also shows that the fire without an effect adds none of its own.
    EXPECT_EQ(EffectManager::GetEffectsStarted() - before, 1) << "started once, not every frame";
    EXPECT_EQ(CFireManager::GetFire(unseen)->m_Proxy.GetEffectContainerPtr(), nullptr);
}

}  // namespace
