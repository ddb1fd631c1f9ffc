// The primitives beside particle systems: lights by detail, heat haze in
// its shared table, and a child effect placed from its parent and started
// again after a pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/effects/EffectLightManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/LightPrimitive.h"
#include "game/effects/SoundAndSpawnPrimitives.h"
#include "game/visuals/ScreenParticles.h"
#include "support/TestEffects.h"

namespace {

// Saves the global clock and puts it back. The initializer of saved runs before the constructor
// body, so it holds the old time when the body writes 400000. The destructor also runs when an
// ASSERT leaves the test early, so later tests find the clock as it was.
struct PrimitiveClock {
    uint32_t saved = CTimer::m_snTimeInMilliseconds;
    PrimitiveClock() { CTimer::m_snTimeInMilliseconds = 400000; }
    ~PrimitiveClock() { CTimer::m_snTimeInMilliseconds = saved; }
};

// The clock moves before the update, so each update sees 40 ms gone by; 25 steps make one second.
void PrimitiveSteps(int n) {
    for (int i = 0; i < n; ++i) {
        CTimer::m_snTimeInMilliseconds += 40;
        EffectManager::Update();
    }
}

// The single definition becomes primitive 0 of the effect, the index PrimitiveOf reads.
formats::FxEffect OnePrimitive(const std::string& name, const formats::FxDefinition& d) {
    formats::FxEffect e;
    e.name = name;
    e.definitions = {d};
    return e;
}

// The cast is unchecked: T must be the class that belongs to the type of the effect's first
// definition. Gives null when the proxy has no live effect.
template <class T>
T* PrimitiveOf(const EffectProxy& proxy) {
    EffectFX* fx = proxy.GetLiveEffect();
    return fx != nullptr ? static_cast<T*>(fx->GetNthEffectPrimitive(0)) : nullptr;
}

// Searching backwards from position 0 can match just at the start of the entry, so this is a
// starts-with test.
int CountEntries(const std::vector<std::string>& entries, const std::string& prefix) {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

TEST(LightPrimitives, LightOnlyAtTheirDetailAndNeverWithTheNoLightFlag) {
    struct Case {
        float detail;
        bool noLight;
        bool lit;
    };
    // The minimum detail below is 0.5, so 0.4 stays dark and exactly 0.5 lights. At 1.0 the detail
    // would do, but the flag keeps the light off.
    for (const Case c : {Case{0.4f, false, false}, Case{0.5f, false, true}, Case{1.0f, true, false}}) {
        PrimitiveClock clock;
        formats::FxDefinition light;
        light.type = formats::kFxLight;
        light.duration = 100.0f;
        light.color = formats::FxCurve::Fixed({1.0f, 0.5f, 0.0f});
        light.minimumDetail = 0.5f;
        light.flag = c.noLight;
        TestEffects effects(std::vector<formats::FxEffect>{OnePrimitive("Glow", light)});
        EffectManager::StartUp();
        EffectProxySetLocation proxy;
        EffectManager::CreateEffect(0, &proxy, false);
        ASSERT_NE(proxy.GetLiveEffect(), nullptr);
        // Set between creation and the first update, so the first step already judges the light by
        // this detail.
        proxy.GetLiveEffect()->m_fDetail = c.detail;
        trace::Enable(true);
        // Drops what was traced before, so the count covers just the two steps that follow.
        trace::Clear();
        PrimitiveSteps(2);
        const std::vector<std::string> seen = trace::Take();
        trace::Enable(false);
        EXPECT_EQ(EffectLightManager::GetCount(), c.lit ? 1 : 0) << c.detail;
        // Registered at the first step, it adds its point light from the
        // next frame on.
        EXPECT_EQ(CountEntries(seen, "CPointLights::AddLight(0"), c.lit ? 1 : 0) << c.detail;
        if (c.lit) {
            // Below the minimum of 0.5 a light already registered is taken out again at the next
            // step.
            proxy.GetLiveEffect()->m_fDetail = 0.3f;
            PrimitiveSteps(1);
            EXPECT_EQ(EffectLightManager::GetCount(), 0);
            // Brings the light back first. Without this the count would be 0 before the kill, and
            // the check after it would prove nothing about the release.
            proxy.GetLiveEffect()->m_fDetail = 1.0f;
            PrimitiveSteps(1);
            proxy.KillEffect();
            EXPECT_EQ(EffectLightManager::GetCount(), 0) << "released";
        }
    }
}

TEST(HeatHazePrimitives, AnEntryFollowsThePositiveIntensityAndTheTableHoldsTen) {
    PrimitiveClock clock;
    formats::FxDefinition rising;
    rising.type = formats::kFxHeatHaze;
    rising.duration = 100.0f;
    // The keys are in seconds: 0 until 0.1, rising to 1 at 0.2, held to 0.3 and back to 0 at 0.4.
    // The checks fall after 1, 3 and 12 steps, at 0.04, 0.12 and 0.48 seconds.
    rising.alpha = formats::FxCurve::Keys(1, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, {0.0f, 0.0f, 1.0f, 1.0f, 0.0f});
    // Copied for its type and duration; just the intensity is replaced, with a constant 1, so each
    // of these wants an entry from its first step.
    formats::FxDefinition steady = rising;
    steady.alpha = formats::FxCurve::Fixed({1.0f});
    TestEffects effects(
        std::vector<formats::FxEffect>{OnePrimitive("Shimmer", rising), OnePrimitive("Haze", steady)});
    EffectManager::StartUp();
    EffectProxySetLocation shimmer;
    EffectManager::CreateEffect(0, &shimmer, false);
    PrimitiveSteps(1);
    HeatHazePrimitive* h = PrimitiveOf<HeatHazePrimitive>(shimmer);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetEntry(), -1);  // intensity 0 at the start
    PrimitiveSteps(2);
    EXPECT_GE(h->GetEntry(), 0);
    PrimitiveSteps(9);
    EXPECT_EQ(h->GetEntry(), -1);  // back to 0
    shimmer.KillEffect();

    // One more than the table holds, so one must go without.
    std::vector<EffectProxySetLocation> hazes(11);
    for (EffectProxySetLocation& p : hazes) EffectManager::CreateEffect(1, &p, false);
    PrimitiveSteps(1);
    int held = 0;
    for (EffectProxySetLocation& p : hazes) held += PrimitiveOf<HeatHazePrimitive>(p)->GetEntry() >= 0 ? 1 : 0;
    EXPECT_EQ(held, CScreenParticles::kHeatHazeEntries);
    EffectProxySetLocation* left = nullptr;
    // With ten of eleven holding an entry, a single proxy matches here.
    for (EffectProxySetLocation& p : hazes)
        if (PrimitiveOf<HeatHazePrimitive>(p)->GetEntry() == -1) left = &p;
    ASSERT_NE(left, nullptr);
    // Ends the first haze that holds an entry, which frees one place in the table.
    for (EffectProxySetLocation& p : hazes)
        if (&p != left) {
            p.KillEffect();
            break;
        }
    // The haze left out asks again at its next update and gets the freed entry.
    PrimitiveSteps(1);
    EXPECT_GE(PrimitiveOf<HeatHazePrimitive>(*left)->GetEntry(), 0);
}

// The child stands one unit along x from the parent and faces along y. It is looked up by name, so
// the table must also hold an effect called Child.
formats::FxEffect Parent(float pause) {
    formats::FxDefinition spawn;
    spawn.type = formats::kFxSpawnEffect;
    spawn.duration = 100.0f;
    spawn.position = formats::FxCurve::Fixed({1.0f, 0.0f, 0.0f});
    spawn.direction = formats::FxCurve::Fixed({0.0f, 1.0f, 0.0f});
    spawn.restartPause = pause;
    spawn.effectName = "Child";
    return OnePrimitive("Parent", spawn);
}

TEST(SpawnPrimitives, TheChildFollowsItsParentAndStartsAgainAfterAPause) {
    struct Case {
        float pause;
        bool again;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
        PrimitiveClock clock;
        TestEffects effects(std::vector<formats::FxEffect>{Parent(c.pause), TestEffect("Child", 0.2f)});
        EffectManager::StartUp();
        EffectProxySetLocation proxy;
        EffectManager::CreateEffect(0, &proxy, false);
        // Placed before the first update, so the child starts at 5 + 1 = 6 along x.
        proxy.SetLocation(CVector(5.0f, 0.0f, 0.0f), false);
        PrimitiveSteps(1);
        SpawnEffectPrimitive* spawn = PrimitiveOf<SpawnEffectPrimitive>(proxy);
        ASSERT_NE(spawn, nullptr);
        EffectFX* child = spawn->Proxy().GetLiveEffect();
        ASSERT_NE(child, nullptr) << "the first child starts at the first update";
        EXPECT_NEAR(child->m_Matrix.pos.x, 6.0f, 1e-5f);
        EXPECT_NEAR(child->m_Matrix.forward.y, 1.0f, 1e-5f);
        // The child's offset lies along x, so its y must equal the parent's new 3.
        proxy.SetLocation(CVector(5.0f, 3.0f, 0.0f), false);
        PrimitiveSteps(1);
        EXPECT_NEAR(spawn->Proxy().GetLiveEffect()->m_Matrix.pos.y, 3.0f, 1e-5f);
        int steps = 0;
        // The limit of 20 steps, 0.8 seconds, makes a child that never ends fail the check below
        // instead of hanging the test.
        while (spawn->Proxy().GetLiveEffect() != nullptr && steps < 20) {
            PrimitiveSteps(1);
            ++steps;
        }
        ASSERT_EQ(spawn->Proxy().GetLiveEffect(), nullptr) << "the child ends with its particle system";
        int pause = 0;
        // Up to 40 steps, 1.6 seconds, outlast the pause of one second. The local pause counts
        // steps, while c.pause is in seconds.
        while (spawn->Proxy().GetLiveEffect() == nullptr && pause < 40) {
            PrimitiveSteps(1);
            ++pause;
        }
        if (c.again) {
            EXPECT_GE(pause, 1);
            EXPECT_LE(pause, 25);  // 1 to 24 steps after the step that found it ended
        } else {
            EXPECT_EQ(pause, 40) << "with no pause only one child starts";
        }
        // Released, the parent lets its child fade rather than cut it.
        EffectContainer* running = spawn->Proxy().GetEffectContainerPtr();
        proxy.KillEffect();
        if (c.again) {
            ASSERT_NE(running, nullptr);
            // A countdown above 0 means the child is still on its way out after its parent has
            // gone.
            EXPECT_TRUE(running->m_pEffect != nullptr && running->m_pEffect->GetKillCountDown() > 0);
        }
    }
}

}  // namespace
