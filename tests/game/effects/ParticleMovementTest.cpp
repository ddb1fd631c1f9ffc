// Movement infos and the view limiter acting on the particles of a running
// effect.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "game/core/CameraService.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/particles/MovementInfos.h"
#include "game/effects/particles/ParticleViewLimiter.h"
#include "support/StandIns.h"
#include "support/TestEffects.h"

namespace {

// Checks how movement infos change particle velocities and how the view limiter wraps positions,
// using real effects stepped by a hand-driven timer. A test builds definitions with Still and
// Info, loads them through TestEffects, creates an effect on a proxy and calls MovementSteps,
// which moves the timer and updates the manager. The particles are born in the first step, so
// tests read or place them only after it. The timer and the camera service are global, so guard
// objects set them and put them back when a test ends.
struct MovementClock {
    // The initialiser runs before the constructor body, so this holds the timer's value from
    // before the change.
    uint32_t saved = CTimer::m_snTimeInMilliseconds;
    MovementClock() { CTimer::m_snTimeInMilliseconds = 300000; }
    ~MovementClock() { CTimer::m_snTimeInMilliseconds = saved; }
};

void MovementSteps(int n) {
    for (int i = 0; i < n; ++i) {
        // The timer moves first, so that each update sees 40 ms gone by.
        CTimer::m_snTimeInMilliseconds += 40;
        EffectManager::Update();
    }
}

formats::FxDefinition Info(int type, float strength) {
    formats::FxDefinition d;
    d.type = type;
    d.strength = formats::FxCurve::Fixed({strength});
    return d;
}

// One effect whose system is born with count particles at the first step
// and emits no more.
formats::FxEffect Still(int count, float velocity) {
    formats::FxEffect e = TestEffect("Still");
    // With no emission only the initial particles exist, so the list can be compared from step to
    // step.
    e.definitions[0].rate = formats::FxCurve::Fixed({0.0f});
    e.definitions[0].initialParticleCount = count;
    e.definitions[0].velocity = formats::FxCurve::Fixed({velocity});
    e.definitions[0].target = formats::FxCurve::Fixed({1.0f, 0.0f, 0.0f});
    // Without spread the particles leave along +x at one velocity, which lets a test judge each of
    // them by the first.
    e.definitions[0].maxAngle = formats::FxCurve::Fixed({0.0f});
    return e;
}

TEST(ParticleMovement, InfosChangeVelocitiesOnceEveryTwoStepsInTheirListsOrder) {
    const float g = MovementInfo::kStrengthScale;
    struct Case {
        const char* what;
        std::vector<formats::FxDefinition> infos;
        // Puts the infos in the definition's list for batches instead of the one for the whole
        // system.
        bool spawned;
        // The velocity from v after one info update.
        CVector (*after)(const CVector& v, float g);
    };
    // The lambdas capture nothing, as they must to convert to a plain function pointer, so the
    // scale comes in as an argument. The two mixed cases differ in z: from z 0, gravity then
    // friction 0.5 gives -g / 2, while friction then gravity gives -g.
    const Case cases[] = {
        {"gravity 1", {Info(formats::kFxGravity, 1.0f)}, false,
         [](const CVector& v, float s) { return CVector(v.x, v.y, v.z - s); }},
        {"gravity -2 lifts", {Info(formats::kFxGravity, -2.0f)}, false,
         [](const CVector& v, float s) { return CVector(v.x, v.y, v.z + 2.0f * s); }},
        {"friction 0 stops dead", {Info(formats::kFxFriction, 0.0f)}, false,
         [](const CVector&, float) { return CVector(); }},
        // The built list runs in reverse of the file: the last listed acts
        // first.
        {"friction listed first acts last", {Info(formats::kFxFriction, 0.5f), Info(formats::kFxGravity, 1.0f)}, false,
         [](const CVector& v, float s) { return CVector(v.x * 0.5f, v.y * 0.5f, (v.z - s) * 0.5f); }},
        {"gravity listed first acts last", {Info(formats::kFxGravity, 1.0f), Info(formats::kFxFriction, 0.5f)}, false,
         [](const CVector& v, float s) { return CVector(v.x * 0.5f, v.y * 0.5f, v.z * 0.5f - s); }},
        {"a batch's gravity", {Info(formats::kFxGravity, 1.0f)}, true,
         [](const CVector& v, float s) { return CVector(v.x, v.y, v.z - s); }},
    };
    for (const Case& c : cases) {
        // Declared before the effects and so destroyed after them: the timer jumps back only once
        // they are gone.
        MovementClock clock;
        formats::FxEffect e = Still(3, 0.5f);
        (c.spawned ? e.definitions[0].spawnedMovementInfos : e.definitions[0].movementInfos) = c.infos;
        // Far longer than the three steps of 0.12 s in all, so nothing expires between the
        // readings.
        e.definitions[0].expirationTime = 100.0f;
        TestEffects effects(std::vector<formats::FxEffect>{e});
        EffectManager::StartUp();
        EffectProxySetLocation proxy;
        EffectManager::CreateEffect(0, &proxy, false);
        ParticleSystem* ps = FirstParticleSystem(proxy.GetEffectContainerPtr());
        ASSERT_NE(ps, nullptr) << c.what;
        MovementSteps(1);  // born (the infos ran before, on no particle)
        ASSERT_EQ(ps->GetParticleCount(), 3) << c.what;
        // A copy, since the later steps change the particle in place.
        const CVector born = ps->Head()->velocity;
        // A speed of 0.5 a second is 0.02 a step. Particles at rest would let the friction 0 case
        // pass without any friction at work.
        EXPECT_GT(born.Magnitude(), 0.01f) << c.what;
        MovementSteps(1);  // a step without infos
        EXPECT_EQ(ps->Head()->velocity, born) << c.what;
        MovementSteps(1);  // the infos' step
        const CVector want = c.after(born, g);
        for (Particle* p = ps->Head(); p != nullptr; p = p->next) {
            EXPECT_NEAR(p->velocity.x, want.x, 1e-6f) << c.what;
            EXPECT_NEAR(p->velocity.z, want.z, 1e-6f) << c.what;
        }
    }
}

TEST(ParticleMovement, JitterTurnsButKeepsTheSpeedAndAnAttractorPullsToTheEffect) {
    MovementClock clock;
    formats::FxEffect e = Still(5, 0.5f);
    e.definitions[0].movementInfos = {Info(formats::kFxJitter, 1.0f)};
    formats::FxEffect pulled = Still(1, 0.0f);
    pulled.name = "Pulled";
    formats::FxDefinition attractor = Info(formats::kFxAttractor, 10.0f);
    pulled.definitions[0].movementInfos = {attractor};
    TestEffects effects(std::vector<formats::FxEffect>{e, pulled});
    EffectManager::StartUp();
    EffectProxySetLocation jittered, drawn;
    EffectManager::CreateEffect(0, &jittered, false);
    EffectManager::CreateEffect(1, &drawn, false);
    drawn.SetLocation(CVector(5.0f, 0.0f, 0.0f), false);
    MovementSteps(1);
    ParticleSystem* ps = FirstParticleSystem(jittered.GetEffectContainerPtr());
    ParticleSystem* pull = FirstParticleSystem(drawn.GetEffectContainerPtr());
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(pull, nullptr);
    std::vector<CVector> born;
    // Kept in list order. The loop below pairs old and new velocities by index, which holds
    // because no particle is born or dies in between.
    for (Particle* p = ps->Head(); p != nullptr; p = p->next) born.push_back(p->velocity);
    // The attracted particle, moved off the effect's point (world frame).
    pull->Head()->position = CVector(5.0f, 3.0f, 0.0f);
    // The first of these steps runs no infos and the second does, so one info update lies between
    // the two readings.
    MovementSteps(2);
    size_t i = 0;
    bool turned = false;
    for (Particle* p = ps->Head(); p != nullptr; p = p->next, ++i) {
        EXPECT_NEAR(p->velocity.Magnitude(), born[i].Magnitude(), 1e-5f);
        turned = turned || (p->velocity - born[i]).Magnitude() > 1e-4f;
    }
    EXPECT_TRUE(turned);
    // Towards the effect's position, with the same pull at any distance.
    EXPECT_NEAR(pull->Head()->velocity.y, -10.0f * MovementInfo::kStrengthScale, 1e-6f);
    EXPECT_NEAR(pull->Head()->velocity.x, 0.0f, 1e-6f);
}

// A camera looking along a chosen heading from a chosen place.
class LimiterCamera : public standins::CameraServiceForwarder {
public:
    LimiterCamera() { SetCameraService(this); }
    // The service must go back before this object is gone, or the global would point at a dead
    // camera.
    ~LimiterCamera() override { SetCameraService(m_inner); }
    const CMatrix& Matrix() const override { return m_matrix; }
    // The heading must not be vertical: the cross product with world up would be zero and leave no
    // right vector to normalise. Looking along +y gives right = +x and up = +z.
    void Look(const CVector& at, const CVector& forward) {
        m_matrix.pos = at;
        m_matrix.forward = forward;
        m_matrix.forward.Normalize();
        m_matrix.right = CrossProduct(m_matrix.forward, CVector(0.0f, 0.0f, 1.0f));
        m_matrix.right.Normalize();
        m_matrix.up = CrossProduct(m_matrix.right, m_matrix.forward);
    }
    CMatrix m_matrix;
};

TEST(ParticleViewLimits, ParticlesWrapAcrossAndInHeightButNotAlongTheHeading) {
    MovementClock clock;
    LimiterCamera camera;
    const CVector eye(10.0f, 20.0f, 5.0f);
    struct Case {
        const char* what;
        CVector forward;
        CVector offset;  // from the camera, world axes
        CVector want;    // where it ends, from the camera
    };
    const CVector north(0.0f, 1.0f, 0.0f);
    // The box is 5 to each side and 8 high. Sideways a particle moves by whole widths of 10: 5.5
    // becomes -4.5, 20 becomes 0, and exactly 5 stays. In height, -2.5 becomes 2 * 8 - 2.5 = 13.5,
    // and 13.5 becomes 5.5. Heading east, right is -y, so y -6 is 6 to the right and ends at 4 to
    // the left, y 4.
    const Case cases[] = {
        {"on the right edge", north, CVector(5.0f, 0.0f, 0.0f), CVector(5.0f, 0.0f, 0.0f)},
        {"just past the right edge", north, CVector(5.5f, 3.0f, 1.0f), CVector(-4.5f, 3.0f, 1.0f)},
        {"three widths past", north, CVector(20.0f, 0.0f, 0.0f), CVector(0.0f, 0.0f, 0.0f)},
        {"past the left edge", north, CVector(-6.0f, 0.0f, 0.0f), CVector(4.0f, 0.0f, 0.0f)},
        {"far ahead and behind stay", north, CVector(0.0f, -300.0f, 0.0f), CVector(0.0f, -300.0f, 0.0f)},
        {"below the bottom", north, CVector(0.0f, 0.0f, -2.5f), CVector(0.0f, 0.0f, 13.5f)},
        {"above the top", north, CVector(0.0f, 0.0f, 13.5f), CVector(0.0f, 0.0f, 5.5f)},
        {"within the bottom's reach", north, CVector(0.0f, 0.0f, -1.0f), CVector(0.0f, 0.0f, -1.0f)},
        {"a tilted camera heading east", CVector(1.0f, 0.0f, -0.7f), CVector(40.0f, -6.0f, 0.0f),
         CVector(40.0f, 4.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        camera.Look(eye, c.forward);
        TestEffects effects(std::vector<formats::FxEffect>{Still(1, 0.0f)});
        EffectManager::StartUp();
        EffectProxySetLocation proxy;
        EffectManager::CreateEffect(0, &proxy, false);
        proxy.SetParticleViewLimits(5.0f, 8.0f, 0);
        MovementSteps(1);
        ParticleSystem* ps = FirstParticleSystem(proxy.GetEffectContainerPtr());
        ASSERT_NE(ps, nullptr) << c.what;
        ASSERT_NE(ps->GetViewLimiter(), nullptr) << c.what;
        ps->Head()->position = eye + c.offset;
        // At rest, the particle can be moved in the next step by the limiter alone.
        ps->Head()->velocity = CVector();
        // Just one step: the 13.5 reached from below is itself above the top, and a second step
        // would bring it down to 5.5.
        MovementSteps(1);
        const CVector got = ps->Head()->position - eye;
        EXPECT_NEAR(got.x, c.want.x, 1e-4f) << c.what;
        EXPECT_NEAR(got.y, c.want.y, 1e-4f) << c.what;
        EXPECT_NEAR(got.z, c.want.z, 1e-4f) << c.what;
    }
}

TEST(ParticleViewLimits, OneParticleWrapsAboveTheCameraAndALaterCallChangesTheBox) {
    MovementClock clock;
    LimiterCamera camera;
    camera.Look(CVector(), CVector(0.0f, 1.0f, 0.0f));
    TestEffects effects(std::vector<formats::FxEffect>{Still(1, 0.0f)});
    EffectManager::StartUp();
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    proxy.SetParticleViewLimits(5.0f, 8.0f, 0);
    // The second call changes the limits already set on the system; the getters below must show
    // these values, not 5 and 8.
    proxy.SetParticleViewLimits(2.5f, 6.0f, 0);
    ParticleSystem* ps = FirstParticleSystem(proxy.GetEffectContainerPtr());
    ASSERT_NE(ps, nullptr);
    ParticleViewLimiter* limiter = ps->GetViewLimiter();
    ASSERT_NE(limiter, nullptr);
    EXPECT_FLOAT_EQ(limiter->GetHalfWidth(), 2.5f);
    EXPECT_FLOAT_EQ(limiter->GetHeight(), 6.0f);
    Particle p;
    p.position = CVector(0.0f, 1.0f, -1.0f);
    // Called directly on a particle that belongs to no system. Here 1 below the camera is enough
    // to wrap, to 6 - (1 - 6) = 11, whereas a step with a box 8 high left such a particle alone.
    limiter->LimitParticleToView(&p);
    EXPECT_FLOAT_EQ(p.position.z, 6.0f - (1.0f - 6.0f));
    // Released with its system, the limiter goes back to its pool.
    const int free = EffectResourceFactory::GetFreeCount(kResViewLimiter);
    proxy.KillEffect();
    EXPECT_EQ(EffectResourceFactory::GetFreeCount(kResViewLimiter), free + 1);
}

}  // namespace
