// The effect manager and its proxies: fixed steps with the remainder
// carried, the importance budget, kills in time and fades, place holders,
// proxy hand-overs and detaches, and the instance lists built from the pools.
#include <gtest/gtest.h>

#include <memory>

#include "base/Timer.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/effects/EffectRenderManager.h"
#include "game/effects/EffectResourceFactory.h"
#include "support/TestEffects.h"

namespace {

// The game clock in milliseconds, put back at the end.
struct Clock {
    // Read before the constructor's body runs, so it holds the time from before the test and not
    // the 100000 that Set writes.
    uint32_t saved = CTimer::m_snTimeInMilliseconds;
    Clock() { Set(100000); }
    ~Clock() { CTimer::m_snTimeInMilliseconds = saved; }
    static void Set(uint32_t ms) { CTimer::m_snTimeInMilliseconds = ms; }
    static void Advance(uint32_t ms) { CTimer::m_snTimeInMilliseconds += ms; }
};

// Null while the proxy has no running effect, so the tests assert on it before they read through
// it.
EffectFX* Live(const EffectProxy& p) { return p.GetLiveEffect(); }

TEST(EffectManager, StepsAreFixedAndTheRemainderIsCarried) {
    // Declared first and so destroyed last: the proxies go, then the effects, and the clock is put
    // back after both.
    Clock clock;
    TestEffects effects(std::vector<std::string>{"Glow"});
    EffectManager::StartUp();
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    ASSERT_NE(Live(proxy), nullptr);
    // At 40 ms a step 10.2 s is 255 steps, far more than the 7 this test runs, so the effect is
    // still there to be read at the end.
    Live(proxy)->KillInTime(10.2f);  // 255 steps: the count-down counts the steps
    auto steps = [&] { return 255 - Live(proxy)->GetKillCountDown(); };
    struct Case {
        uint32_t ms;
        int total;
    };
    // 50 ms: one step, 10 ms carried; 30 more: one; 100: two (20 carried);
    // 20 more: one; 200: two, nothing carried; 30 more: none.
    const Case cases[] = {{50, 1}, {30, 2}, {100, 4}, {20, 5}, {200, 7}, {30, 7}};
    // The totals add up over the cases. 200 ms would be five steps of 40, but one update takes two
    // at most and drops the other 120 ms. Had they been carried over, the last 30 ms would have
    // made further steps instead of none.
    for (const Case& c : cases) {
        Clock::Advance(c.ms);
        EffectManager::Update();
        EXPECT_EQ(steps(), c.total) << c.ms;
    }
}

TEST(EffectManager, CreationBeyondTheImportanceBudgetIsRefused) {
    Clock clock;
    formats::FxEffect low = TestEffect("Low");
    low.importance = 0;
    formats::FxEffect high = TestEffect("High");
    // Importance fills three bits of a definition's flags, so 0 and 7 are the two ends of its
    // range.
    high.importance = 7;
    TestEffects effects(std::vector<formats::FxEffect>{low, high});
    std::vector<std::unique_ptr<EffectProxySetLocation>> proxies;
    auto start = [&](uint16_t id) {
        // Each proxy is allocated on its own because a container points back to its proxy: the
        // address must hold while the vector grows. A refused start leaves its proxy in the vector
        // with a null container.
        proxies.push_back(std::make_unique<EffectProxySetLocation>());
        EffectManager::CreateEffect(id, proxies.back().get(), false);
        return proxies.back()->GetEffectContainerPtr() != nullptr;
    };
    // Importance 0 allows 11 × 1: a 12th starts while 11 are active.
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(start(0)) << i;
    // The budget is compared with the effects already active: 11 are not over 11, so the 12th
    // started, but 12 are. The refusal leaves the active count as it was.
    EXPECT_FALSE(start(0));
    EXPECT_EQ(EffectManager::GetActiveEffectCount(), 12);
    // Importance 7's budget is above the pool: the 55 effects run out first.
    while (start(1)) {
    }
    // The 12 unimportant effects still hold their places, so 43 important ones fill the pool of
    // 55. The loop ends on a refusal, which means an empty pool has to refuse quietly as the
    // budget does.
    EXPECT_EQ(EffectManager::GetActiveEffectCount(), EffectResourceFactory::GetPoolSize(kResEffectFX));
    // The refused creation gave its container back.
    EXPECT_EQ(EffectResourceFactory::GetFreeCount(kResEffectContainer),
              EffectResourceFactory::GetPoolSize(kResEffectContainer) - EffectManager::GetContainerCount());
    // An id of 0xFFFF leaves the proxy untouched.
    EffectProxySetLocation untouched;
    EffectManager::CreateEffect(0xFFFF, &untouched, false);
    EXPECT_EQ(untouched.GetEffectContainerPtr(), nullptr);
}

TEST(EffectManager, KillInTimeFadesOutThenReleasesAndClearsTheProxy) {
    Clock clock;
    TestEffects effects(std::vector<std::string>{"Glow"});
    EffectManager::StartUp();
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    ASSERT_NE(Live(proxy), nullptr);
    proxy.KillInTime(0.4f);  // 10 steps, all of them fading
    EXPECT_EQ(Live(proxy)->GetKillCountDown(), 10);
    for (int step = 1; step <= 3; ++step) {
        // Exactly one step's time, so each pass of the loop is one step and no remainder builds
        // up.
        Clock::Advance(40);
        EffectManager::Update();
    }
    ASSERT_NE(Live(proxy), nullptr);
    // Ten steps of fading take 0.1 each, so three of them leave 0.7.
    EXPECT_NEAR(Live(proxy)->m_fFadeAlpha, 0.7f, 1e-5f);
    for (int step = 4; step <= 10; ++step) {
        Clock::Advance(40);
        EffectManager::Update();
    }
    // The tenth step brings the count-down to 0. The release also clears the proxy's pointer,
    // which would otherwise refer to a container back in the pool.
    EXPECT_EQ(proxy.GetEffectContainerPtr(), nullptr);
    EXPECT_EQ(EffectManager::GetContainerCount(), 0);
    EXPECT_EQ(EffectManager::GetActiveEffectCount(), 0);

    // A kill in no time still takes one step; 20 s is capped at 255 steps.
    EffectManager::CreateEffect(0, &proxy, false);
    // The proxy is used again after its release. 20 s would be 500 steps, more than the
    // count-down's limit of 255.
    proxy.KillInTime(20.0f);
    EXPECT_EQ(Live(proxy)->GetKillCountDown(), 255);
    // A later call replaces the count-down already running, here from 255 down to 1.
    proxy.KillInTime(0.0f);
    EXPECT_EQ(Live(proxy)->GetKillCountDown(), 1);
    Clock::Advance(40);
    EffectManager::Update();
    EXPECT_EQ(proxy.GetEffectContainerPtr(), nullptr);
}

TEST(EffectManager, AnEffectWhosePrimitivesEndIsReleasedAtTheNextStep) {
    Clock clock;
    TestEffects effects(std::vector<std::string>{"Puff"}, 0.1f);
    EffectManager::StartUp();
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    ASSERT_NE(proxy.GetEffectContainerPtr(), nullptr);
    // Two steps, the most one update makes, so the 160 ms are split over two updates. At 80 ms the
    // effect is short of its 0.1 s and must still be there; the second pair of steps covers both
    // the end of its primitives and the release.
    Clock::Advance(80);
    EffectManager::Update();
    EXPECT_NE(proxy.GetEffectContainerPtr(), nullptr);
    Clock::Advance(80);
    EffectManager::Update();
    EXPECT_EQ(proxy.GetEffectContainerPtr(), nullptr);
    // The particles must go back to their pool along with the effect.
    EXPECT_EQ(ParticlePool::Get().GetUsedCount(), 0);
}

TEST(EffectManager, FarEndlessEffectsAreParkedAndRevivedFadingIn) {
    Clock clock;
    formats::FxEffect endless = TestEffect("Beacon");
    endless.fadeDistance = 50.0f;
    formats::FxEffect timed = TestEffect("Flash", 3.0f);
    timed.fadeDistance = 50.0f;
    timed.killWhenFaded = true;
    TestEffects effects(std::vector<formats::FxEffect>{endless, timed});
    // With the camera at the origin, the x of each location below is its distance from the camera.
    EffectRenderManager::SetCameraPosition(CVector());
    EffectProxySetLocation beacon;
    EffectManager::CreateEffect(0, &beacon, false);
    beacon.SetLocation(CVector(10.0f, 0.0f, 0.0f), false);
    ASSERT_NE(Live(beacon), nullptr);

    beacon.SetLocation(CVector(80.0f, 0.0f, 0.0f), false);  // beyond the fade distance
    EffectContainer* c = beacon.GetEffectContainerPtr();
    ASSERT_NE(c, nullptr);
    // Parking gives up the effect but keeps the container, so the proxy's pointer stays valid and
    // the effect can come back through it.
    EXPECT_EQ(c->m_pEffect, nullptr);
    ASSERT_NE(c->m_pPlaceHolder, nullptr);
    // A parked effect no longer counts against the importance budget.
    EXPECT_EQ(EffectManager::GetActiveEffectCount(), 0);
    // A kill in time of a place holder kills at once.
    {
        EffectProxySetLocation other;
        EffectManager::CreateEffect(0, &other, false);
        other.SetLocation(CVector(90.0f, 0.0f, 0.0f), false);
        ASSERT_NE(other.GetEffectContainerPtr(), nullptr);
        other.KillInTime(2.0f);
        // No update runs after the kill, so the container went within the call itself.
        EXPECT_EQ(other.GetEffectContainerPtr(), nullptr);
    }

    beacon.SetLocation(CVector(20.0f, 0.0f, 0.0f), false);  // within the inner fade distance
    ASSERT_NE(Live(beacon), nullptr);
    // The revived effect starts invisible, so it does not pop into view, and it must already stand
    // at the new location.
    EXPECT_EQ(Live(beacon)->m_fFadeAlpha, 0.0f);
    EXPECT_FALSE(Live(beacon)->WantsFadeOut());
    EXPECT_EQ(Live(beacon)->m_Matrix.pos.x, 20.0f);
    Clock::Advance(40);
    EffectManager::Update();
    // Fading in gains 0.1 a step, the same rate as the ten-step fade-out of a kill.
    EXPECT_NEAR(Live(beacon)->m_fFadeAlpha, 0.1f, 1e-6f);

    // An effect that ends by itself is faded out at once and, killed when
    // faded, released at the next step.
    EffectProxySetLocation flash;
    EffectManager::CreateEffect(1, &flash, false);
    flash.SetLocation(CVector(80.0f, 0.0f, 0.0f), false);
    // Unlike the endless effect, this one keeps its live effect when it is too far away and is not
    // swapped for a place holder.
    ASSERT_NE(Live(flash), nullptr);
    EXPECT_TRUE(Live(flash)->IsFadedOut());
    Clock::Advance(40);
    EffectManager::Update();
    EXPECT_EQ(flash.GetEffectContainerPtr(), nullptr);
}

TEST(EffectProxies, ANewEffectEndsTheOldOneAndHandOversKeepTheEffect) {
    Clock clock;
    TestEffects effects(std::vector<std::string>{"Glow", "Spark"});
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    EffectContainer* first = proxy.GetEffectContainerPtr();
    ASSERT_NE(first, nullptr);
    EffectManager::CreateEffect(1, &proxy, false);
    // The old container is released when the proxy is given a new effect; otherwise two would be
    // counted here.
    EXPECT_EQ(EffectManager::GetContainerCount(), 1);
    EXPECT_EQ(EffectIdOf(proxy.GetEffectContainerPtr()), 1);

    EffectProxySetLocation to;
    EffectContainer* running = proxy.GetEffectContainerPtr();
    // Both links have to move: each proxy's pointer to the container and the container's pointer
    // back to its proxy.
    EffectManager::ChangeEffectProxy(&proxy, &to);
    EXPECT_EQ(proxy.GetEffectContainerPtr(), nullptr);
    EXPECT_EQ(to.GetEffectContainerPtr(), running);
    EXPECT_EQ(running->m_pProxy, &to);

    // A proxy that goes leaves its effect running unowned.
    {
        EffectProxySetLocation gone;
        EffectManager::CreateEffect(0, &gone, false);
    }
    // One container belongs to the second proxy, the other is the unowned one whose proxy has just
    // gone out of scope.
    EXPECT_EQ(EffectManager::GetContainerCount(), 2);
    EXPECT_EQ(NewestEffect()->m_pProxy, nullptr);
    EffectManager::KillAllEffects();
    EXPECT_EQ(to.GetEffectContainerPtr(), nullptr);
    EXPECT_EQ(EffectManager::GetContainerCount(), 0);
}

// An attach proxy that goes gives its attachment back, whether its effect
// runs (on, unowned) or not, so nothing writes into its freed matrix.
TEST(EffectProxies, AnAttachProxyThatGoesGivesItsAttachmentBack) {
    Clock clock;
    TestEffects effects(std::vector<std::string>{"Glow"});
    AM_SocketOffSet socket;
    AM_Model model;
    model.m_numSockets = 1;
    model.m_pSockets = &socket;
    AM_RenObj wearer;
    wearer.m_pModel = &model;
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running);
        auto proxy = std::make_unique<EffectProxyAttach>();
        if (running) EffectManager::CreateEffect(0, proxy.get(), false);
        ASSERT_EQ(proxy->GetLiveEffect() != nullptr, running);
        AM_Attachment* a = nullptr;
        // The attachment is handed the address of the proxy's own matrix, which is why it must not
        // outlive the proxy. A result of 0 means it was added.
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.AddAttachment(&wearer, 0, nullptr, &a, nullptr, nullptr,
                                                                         proxy->GetMatrix()),
                  0);
        proxy->SetAttachParent(&wearer, a);
        proxy.reset();
        EXPECT_EQ(wearer.m_Attachments.Count(), 0);
        EXPECT_EQ(EffectManager::GetContainerCount(), running ? 1 : 0);
        if (running) {
            EXPECT_EQ(NewestEffect()->m_pProxy, nullptr);
            // A step with the proxy already freed: a link left behind would be followed here.
            Clock::Advance(40);
            EffectManager::Update();
            // Clears the unowned effect, as the second pass expects to count no containers.
            EffectManager::KillAllEffects();
        }
    }
}

TEST(EffectProxies, AKillDuringAStepOnlyMarksTheEffectDone) {
    Clock clock;
    TestEffects effects(std::vector<std::string>{"Glow"});
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    EffectContainer* c = proxy.GetEffectContainerPtr();
    ASSERT_NE(c, nullptr);
    EffectManager::KillEffectContainerInstant(c);  // outside a step: at once
    // No update runs in between, so the call itself cleared the proxy.
    EXPECT_EQ(proxy.GetEffectContainerPtr(), nullptr);
    EXPECT_EQ(EffectManager::GetContainerCount(), 0);
}

TEST(EffectProxies, PointingAndSwappingKeepTheMatrixOrthonormal) {
    CMatrix m;
    // The length of 3 shows that the direction is normalised. Being parallel to the up axis, it
    // gives a cross product of zero with it, so another axis is needed to build right and up; the
    // checks on their lengths would catch a zero vector.
    SetPointAtForMatrix(&m, Vector3(0.0f, 0.0f, 3.0f), true);  // along the current up axis
    EXPECT_NEAR(m.forward.z, 1.0f, 1e-6f);
    EXPECT_NEAR(DotProduct(m.right, m.forward), 0.0f, 1e-6f);
    EXPECT_NEAR(DotProduct(m.up, m.forward), 0.0f, 1e-6f);
    EXPECT_NEAR(m.right.Magnitude(), 1.0f, 1e-6f);
    EXPECT_NEAR(m.up.Magnitude(), 1.0f, 1e-6f);

    Clock clock;
    TestEffects effects(std::vector<std::string>{"Glow"});
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    // The flag swaps forward and up, so the identity's y and z axes trade places.
    proxy.SetMatrix(CMatrix(), true);
    ASSERT_NE(Live(proxy), nullptr);
    EXPECT_EQ(Live(proxy)->m_Matrix.forward, CVector(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Live(proxy)->m_Matrix.up, CVector(0.0f, 1.0f, 0.0f));
}

TEST(EffectResources, ListsRunInReverseAndPoolsHandOutFromTheirEnd) {
    Clock clock;
    formats::FxEffect three = TestEffect("Three");
    // Three copies of one definition draw on the same pool, so their pool indices can be compared.
    three.definitions.push_back(three.definitions[0]);
    three.definitions.push_back(three.definitions[0]);
    TestEffects effects(std::vector<formats::FxEffect>{three});
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    EffectFX* fx = Live(proxy);
    ASSERT_NE(fx, nullptr);
    // The first definition's system is the last of the list.
    std::vector<EffectPrimitive*> list;
    // Walked from the head, so list[0] is the system built last.
    for (FXNode* n = fx->m_Primitives.Head(); n != nullptr; n = n->m_pNext)
        list.push_back(static_cast<EffectPrimitive*>(static_cast<EffectResource*>(n)));
    ASSERT_EQ(list.size(), 3u);
    // The index counts definitions and not list nodes: with three systems, n is found at list[2 -
    // n].
    EXPECT_EQ(fx->GetNthEffectPrimitive(0), list[2]);
    EXPECT_EQ(fx->GetNthEffectPrimitive(2), list[0]);
    EXPECT_EQ(list[2]->GetIndexInEffect(), 0);
    // Built in definition order from a pool whose first hand-out is its last.
    const int size = EffectResourceFactory::GetPoolSize(kResParticleSystem);
    // The first system built takes the last slot and the third takes size - 3. These exact slots
    // need a pool with nothing handed out before.
    EXPECT_EQ(EffectResourceFactory::GetIndexOfResource(list[2], kResParticleSystem), size - 1);
    EXPECT_EQ(EffectResourceFactory::GetIndexOfResource(list[0], kResParticleSystem), size - 3);
    EXPECT_EQ(EffectResourceFactory::GetEffectResourceType(fx), kResEffectFX);
    int outside = 0;
    // A local int lies in no pool, so its address gives kResNone.
    EXPECT_EQ(EffectResourceFactory::GetEffectResourceType(reinterpret_cast<EffectResource*>(&outside)), kResNone);
}

TEST(EffectResources, TheRandomGeneratorStartsWhereTheSeedPutsIt) {
    EffectRandomNumberGenerator g;
    g.Seed(0);
    // The two expected values agree: the low 23 bits of the state, 7271263, divided by 8388608
    // give 0.8668021. The state is compared as well because its upper bits do not show in the
    // float.
    EXPECT_NEAR(g.GenerateFloat(), 0.8668021f, 1e-6f);
    EXPECT_EQ(g.m_state, 1013904223u);
}

}  // namespace
