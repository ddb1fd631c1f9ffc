// Particle systems, emitters, render infos and the renderer's settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Timer.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/EffectRenderManager.h"
#include "game/effects/particles/RenderInfos.h"
#include "game/visuals/TimeCycle.h"
#include "support/TestEffects.h"

namespace {

// Checks emission, batches, multiplies, emitter cones, render colour and size, and sprite-sheet
// frames. The particle tests load an altered Spray effect through TestEffects, attach it to a
// proxy and let Steps move the global timer and update the manager, then walk the system's
// particle list. The tests of clamping and distance size need no steps, as they read values
// straight after setting them. Timer and night factor are global, so they are saved first and
// restored at the end.
struct ParticleClock {
    uint32_t saved = CTimer::m_snTimeInMilliseconds;
    ParticleClock() { CTimer::m_snTimeInMilliseconds = 200000; }
    ~ParticleClock() { CTimer::m_snTimeInMilliseconds = saved; }
    static void Step() { CTimer::m_snTimeInMilliseconds += 40; }
};

// Runs n effect steps of 0.04 s.
void Steps(int n) {
    for (int i = 0; i < n; ++i) {
        // Each update must find the timer 40 ms further on, since emission depends on the time
        // gone by: rate * 0.04 particles a step.
        ParticleClock::Step();
        EffectManager::Update();
    }
}

formats::FxEffect Spray(float rate) {
    formats::FxEffect e = TestEffect("Spray");
    e.definitions[0].rate = formats::FxCurve::Fixed({rate});
    return e;
}

// At 40 a step, six steps give 240. The seventh would reach 280 but is cut off at 255, and the
// later ones add nothing.
TEST(ParticleSystems, EmissionStopsAt255WithoutLosingAParticle) {
    ParticleClock clock;
    TestEffects effects(std::vector<formats::FxEffect>{Spray(1000.0f)});  // 40 a step
    EffectManager::StartUp();
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    ParticleSystem* ps = FirstParticleSystem(proxy.GetEffectContainerPtr());
    ASSERT_NE(ps, nullptr);
    Steps(6);
    EXPECT_EQ(ps->GetParticleCount(), 240);
    Steps(10);
    EXPECT_EQ(ps->GetParticleCount(), 255);
    int listed = 0;
    // The list is walked to compare it with the counter: a particle taken from the pool but never
    // linked, or linked but not counted, would make the three numbers differ.
    for (Particle* p = ps->Head(); p != nullptr; p = p->next) ++listed;
    EXPECT_EQ(listed, 255);
    EXPECT_EQ(ParticlePool::Get().GetUsedCount(), 255);
    proxy.KillEffect();
    EXPECT_EQ(ParticlePool::Get().GetUsedCount(), 0);
}

TEST(ParticleSystems, BatchesAgeAndExpireWithTheirParticles) {
    ParticleClock clock;
    formats::FxEffect e = Spray(250.0f);  // 10 a step
    formats::FxDefinition colour;
    colour.type = formats::kFxColorSize;
    // An info in this list is what makes the system group its newborn particles into batches.
    e.definitions[0].spawnedRenderInfos.push_back(colour);
    e.definitions[0].expirationTime = 0.1f;
    e.definitions[0].highDetailSpawnCountDown = 2;
    TestEffects effects(std::vector<formats::FxEffect>{e});
    EffectManager::StartUp();
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    ParticleSystem* ps = FirstParticleSystem(proxy.GetEffectContainerPtr());
    ASSERT_NE(ps, nullptr);
    // Twelve steps are 0.48 s, almost five lifetimes of 0.1 s. About 120 particles are born in
    // that time, so a count of 60 or less shows that old batches took theirs with them.
    Steps(12);
    // Batches live 0.1 s and take the particles born with them: the system
    // holds only a few steps' worth, and each batch counts its own.
    int batched = 0;
    // The link is cast down in two stages, through EffectResource to the batch type, so this list
    // must hold nothing but batches.
    for (SpawnedInfoContainer* b = ps->FirstBatch(); b != nullptr;
         b = static_cast<SpawnedInfoContainer*>(static_cast<EffectResource*>(b->m_pNext)))
        batched += b->m_nCount;
    EXPECT_EQ(batched, ps->GetParticleCount());
    // Without this, an empty system would pass the other checks with 0 on both sides.
    EXPECT_GT(ps->GetParticleCount(), 0);
    EXPECT_LE(ps->GetParticleCount(), 60);
    EXPECT_EQ(ParticlePool::Get().GetUsedCount(), ps->GetParticleCount());
}

TEST(ParticleSystems, MultipliesAreClampedWhereTheyAreSet) {
    ParticleClock clock;
    TestEffects effects(std::vector<formats::FxEffect>{Spray(10.0f)});
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    ParticleSystem* ps = FirstParticleSystem(proxy.GetEffectContainerPtr());
    ASSERT_NE(ps, nullptr);
    struct Case {
        float set;
        float kept;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The multiply is kept in fifteenths, rounded down: 0.5 * 15 = 7.5 becomes 7, read back as 7 /
    // 15. NaN needs its own case because each ordered comparison with it is false, so a plain
    // range check can let it through.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-2.0f, 0.0f}, Case{0.5f, 7.0f / 15.0f}, Case{nan, 0.0f}}) {
        proxy.SetParticleRateMultiply(c.set);
        proxy.SetParticleInitialVelocityMultiply(c.set);
        EXPECT_FLOAT_EQ(ps->GetParticleRateMultiply(), c.kept) << c.set;
        // Despite its name, this getter reads back what SetParticleInitialVelocityMultiply stored.
        EXPECT_FLOAT_EQ(ps->GetParticleIntialRateMultiply(), c.kept) << c.set;
    }
    proxy.SetParticleSizeMultiply(3.0f);
    EXPECT_FLOAT_EQ(ps->GetParticleSizeMultiplyVariable(), 1.0f);
}

TEST(Emitters, TargetsAndAngleLimitsShapeTheCone) {
    ParticleClock clock;
    struct Case {
        const char* what;
        std::vector<float> target;
        float minAngle, maxAngle;
        CVector axis;
        // Cosine falls as the angle grows, so lowestCos belongs to the widest angle allowed and
        // highestCos to the narrowest.
        float lowestCos, highestCos;
    };
    const float cos30 = std::cos(30.0f * 3.14159265f / 180.0f);
    // A zero target has no direction, so +x stands in for it. The length of a target does not
    // matter: {0, 0, 5} gives the same speed as the others. With minimum 60 and maximum 30 both
    // bounds are cos 30, so each particle lies on the cone's surface.
    const Case cases[] = {
        {"no target: around +x", {0, 0, 0}, 0, 30, CVector(1, 0, 0), cos30, 1.0f},
        {"straight up", {0, 0, 5}, 0, 30, CVector(0, 0, 1), cos30, 1.0f},
        {"minimum above maximum: the maximum", {0, 1, 0}, 60, 30, CVector(0, 1, 0), cos30, cos30},
    };
    for (const Case& c : cases) {
        formats::FxEffect e = Spray(500.0f);
        e.definitions[0].target = formats::FxCurve::Fixed(c.target);
        e.definitions[0].minAngle = formats::FxCurve::Fixed({c.minAngle});
        e.definitions[0].maxAngle = formats::FxCurve::Fixed({c.maxAngle});
        TestEffects effects(std::vector<formats::FxEffect>{e});
        EffectManager::StartUp();
        EffectProxySetLocation proxy;
        EffectManager::CreateEffect(0, &proxy, false);
        ParticleSystem* ps = FirstParticleSystem(proxy.GetEffectContainerPtr());
        ASSERT_NE(ps, nullptr);
        Steps(2);
        // At 20 a step there are enough particles to test the cone; an empty list would pass the
        // loop unchecked.
        ASSERT_GT(ps->GetParticleCount(), 10) << c.what;
        for (Particle* p = ps->Head(); p != nullptr; p = p->next) {
            // Normalised as a copy, so that the speed check below still sees the particle's own
            // velocity.
            CVector d = p->velocity;
            d.Normalize();
            const float cosine = DotProduct(d, c.axis);
            EXPECT_GE(cosine, c.lowestCos - 1e-3f) << c.what;
            EXPECT_LE(cosine, c.highestCos + 1e-3f) << c.what;
            // A speed of 1 a second is 0.04 a step.
            EXPECT_NEAR(p->velocity.Magnitude(), 0.04f, 1e-4f) << c.what;
        }
    }
}

TEST(EffectRendering, ColourFollowsFadeAndNight) {
    const float night = CTimeCycle::m_NightFactor;
    struct Case {
        int fade;
        bool lit;
        float nightFactor;
        CRGBA expected;
    };
    // Fade scales colour and alpha alike: 255 * 0.5 = 127.5, cut to 127. Night scales the colour
    // only, and only when lit, so alpha stays 255 in the third case.
    const Case cases[] = {
        {100, false, 1.0f, CRGBA(255, 255, 255, 255)},
        {50, false, 1.0f, CRGBA(127, 127, 127, 127)},
        {100, true, 0.5f, CRGBA(127, 127, 127, 255)},
        {100, false, 0.5f, CRGBA(255, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        CTimeCycle::m_NightFactor = c.nightFactor;
        // Clears the fade and lighting of the case before.
        EffectRenderManager::Reset();
        EffectRenderManager::SetFadePercent(c.fade);
        EffectRenderManager::SetLit(c.lit);
        EffectRenderManager::SetColor(CRGBA(255, 255, 255, 255));
        const CRGBA got = EffectRenderManager::GetCurrentColour();
        EXPECT_EQ(got.red, c.expected.red) << c.fade << c.lit;
        EXPECT_EQ(got.blue, c.expected.blue) << c.fade << c.lit;
        EXPECT_EQ(got.alpha, c.expected.alpha) << c.fade << c.lit;
    }
    CTimeCycle::m_NightFactor = night;
    EffectRenderManager::Reset();
}

TEST(EffectRendering, SizeGrowsBetweenTheDetailDistances) {
    ParticleClock clock;
    // No particles are needed, since the size factor depends on the system's place and definition
    // alone.
    formats::FxEffect e = Spray(0.0f);
    e.highDetailDistance = 10.0f;
    e.lowDetailDistance = 30.0f;
    e.fadeDistance = 100.0f;
    e.definitions[0].distanceSizeMultiply = 3.0f;
    TestEffects effects(std::vector<formats::FxEffect>{e});
    // With the camera at the origin, the x given to SetLocation is the distance itself.
    EffectRenderManager::SetCameraPosition(CVector());
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    ParticleSystem* ps = FirstParticleSystem(proxy.GetEffectContainerPtr());
    ASSERT_NE(ps, nullptr);
    // The factor runs from 1 at distance 10 to 3 at distance 30 and stays level outside: at 20 it
    // is 1 + (3 - 1) * (20 - 10) / (30 - 10) = 2.
    for (const auto& [distance, size] : {std::pair{5.0f, 1.0f}, {10.0f, 1.0f}, {20.0f, 2.0f}, {50.0f, 3.0f}}) {
        proxy.SetLocation(CVector(distance, 0.0f, 0.0f), false);
        EXPECT_NEAR(EffectRenderManager::FindPartileSystemDistanceSizeMultiply(ps), size, 1e-5f) << distance;
    }
}

TEST(RenderInfos, SpriteSheetFramesStepThroughTheGrid) {
    ParticleClock clock;
    EffectResourceFactory::FillPools();
    struct Case {
        int looping, frames;
        std::vector<int> shown;  // frame per info update, from the build's
        float step;              // the grid's cell size
    };
    // Looping type 1 starts again after the last frame, type 2 stays on it, and a count of 0 stays
    // on frame 0. Six frames wrap from 5 to 0 although their grid has nine cells.
    const Case cases[] = {
        {1, 4, {0, 1, 2, 3, 0, 1}, 0.5f},
        {1, 6, {0, 1, 2, 3, 4, 5, 0}, 1.0f / 3.0f},
        {2, 4, {0, 1, 2, 3, 3, 3}, 0.5f},
        {1, 0, {0, 0, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        UVRenderInfoDefinition d;
        d.m_nType = formats::kFxUV;
        d.m_nLoopingType = static_cast<uint8_t>(c.looping);
        d.m_nFrameCount = static_cast<uint8_t>(c.frames);
        UVRenderInfo info;
        ASSERT_TRUE(info.BuildFromDefinition(&d));
        for (size_t i = 0; i < c.shown.size(); ++i) {
            // The first entry is checked straight after the build. Each call then moves on one
            // frame even though the time passed is 0.
            if (i > 0) info.Update(0.0f);
            // Up to four frames lie on a 2 by 2 grid, more on 3 by 3. Frame 4 of six is column 4 %
            // 3 = 1, row 4 / 3 = 1, so its cell starts at (1/3, 1/3).
            const int g = c.frames <= 4 ? 2 : 3;
            const float u = static_cast<float>(c.shown[i] % g) * c.step;
            const float v = static_cast<float>(c.shown[i] / g) * c.step;
            EXPECT_NEAR(info.m_Corners[1].x, u, 1e-5f) << c.looping << "/" << c.frames << " update " << i;
            EXPECT_NEAR(info.m_Corners[1].y, v, 1e-5f) << c.looping << "/" << c.frames << " update " << i;
            // Corners 1 and 3 are opposite ends of the cell, one cell size apart on both axes.
            EXPECT_NEAR(info.m_Corners[3].x, u + c.step, 1e-5f);
            EXPECT_NEAR(info.m_Corners[3].y, v + c.step, 1e-5f);
        }
    }
}

}  // namespace
