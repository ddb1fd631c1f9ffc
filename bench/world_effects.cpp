// One frame of the world's effects round a moving camera: a rain system of
// 255 particles kept in the camera's box by its view limiter, ten fires
// (flames and smoke, each batch of particles fading with its age) and twenty
// trails of sixteen samples drawn in four steps each; beside a plain loop
// moving the same particles, wrapping the rain into the same box, ageing and
// renewing the fires' particles and writing the same vertices (the
// particles' quads and the trails' strips). The effects are meant to cost at
// most twice the plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/Maths.h"
#include "base/Timer.h"
#include "engine/render/device/NrRenderer.h"
#include "formats/EffectFiles.h"
#include "game/core/CameraService.h"
#include "game/effects/DefinitionManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/EffectRenderManager.h"
#include "game/effects/EffectSystem.h"
#include "game/effects/FireManager.h"
#include "game/effects/InterpolatorElementStore.h"
#include "game/effects/MotionBlurManager.h"
#include "game/effects/particles/ParticleSystem.h"
#include "support/StandIns.h"

namespace {

constexpr int kRainDrops = 255;
constexpr int kTrails = 20;
constexpr int kTrailSamples = 16;
constexpr int kTrailSteps = 4;
constexpr float kHalfWidth = 5.0f;
constexpr float kHeight = 8.0f;
constexpr int kFires = 10;
constexpr float kFlameLife = 0.6f;
constexpr float kSmokeLife = 3.5f;

void Fail(const char* what) {
    std::fprintf(stderr, "bench_world_effects: %s\n", what);
    std::exit(1);
}

// Rain: every drop born at the first step, falling and pulled down.
formats::FxEffect Rain() {
    formats::FxEffect e;
    e.name = "BenchRain";
    e.importance = 7;
    e.fadeDistance = 500.0f;
    e.highDetailDistance = 100.0f;
    e.lowDetailDistance = 400.0f;
    formats::FxDefinition ps;
    ps.type = formats::kFxParticleSystem;
    ps.duration = 2000000.0f;
    ps.initialParticleCount = kRainDrops;
    ps.rate = formats::FxCurve::Fixed({0.0f});
    ps.target = formats::FxCurve::Fixed({0.0f, 0.0f, -1.0f});
    ps.velocity = formats::FxCurve::Fixed({0.3f});
    ps.maxAngle = formats::FxCurve::Fixed({10.0f});
    ps.minAngle = formats::FxCurve::Fixed({0.0f});
    ps.velocityInaccuracy = formats::FxCurve::Fixed({0.1f});
    ps.positionInaccuracy = formats::FxCurve::Fixed({6.0f});
    formats::FxDefinition colour;
    colour.type = formats::kFxColorSize;
    colour.alpha = formats::FxCurve::Fixed({0.6f});
    colour.size = formats::FxCurve::Fixed({0.05f});
    ps.renderInfos.push_back(colour);
    formats::FxDefinition gravity;
    gravity.type = formats::kFxGravity;
    gravity.strength = formats::FxCurve::Fixed({1.0f});
    ps.movementInfos.push_back(gravity);
    e.definitions.push_back(ps);
    return e;
}

// One system of a fire: particles born at the rate given, rising from the
// fire, their colour and size by the age of their batch, shaken by jitter.
formats::FxDefinition FireSystem(float rate, float life, float velocity, float size) {
    formats::FxDefinition ps;
    ps.type = formats::kFxParticleSystem;
    ps.duration = 2000000.0f;
    ps.rate = formats::FxCurve::Fixed({rate});
    ps.expirationTime = life;
    ps.target = formats::FxCurve::Fixed({0.0f, 0.0f, 1.0f});
    ps.velocity = formats::FxCurve::Fixed({velocity});
    ps.maxAngle = formats::FxCurve::Fixed({12.0f});
    ps.minAngle = formats::FxCurve::Fixed({0.0f});
    ps.velocityInaccuracy = formats::FxCurve::Fixed({0.2f});
    ps.positionInaccuracy = formats::FxCurve::Fixed({0.2f});
    formats::FxDefinition colour;
    colour.type = formats::kFxColorSize;
    colour.alpha = formats::FxCurve::Keys(1, {0.0f, 0.1f, life}, {0.0f, 0.9f, 0.0f});
    colour.size = formats::FxCurve::Keys(1, {0.0f, life}, {size, 0.5f * size});
    ps.spawnedRenderInfos.push_back(colour);
    formats::FxDefinition jitter;
    jitter.type = formats::kFxJitter;
    jitter.strength = formats::FxCurve::Fixed({0.6f});
    ps.movementInfos.push_back(jitter);
    return ps;
}

// The fire the fire manager starts when no effect is named.
formats::FxEffect Fire() {
    formats::FxEffect e;
    e.name = "BarrelFire";
    e.importance = 3;
    e.fadeDistance = 500.0f;
    e.highDetailDistance = 100.0f;
    e.lowDetailDistance = 400.0f;
    e.definitions.push_back(FireSystem(45.0f, kFlameLife, 1.1f, 0.38f));
    e.definitions.push_back(FireSystem(6.0f, kSmokeLife, 0.9f, 0.35f));
    return e;
}

// Where the fires burn: round the camera's circle, inside it.
CVector FirePlace(int fire) {
    const float a = 6.2831853f * static_cast<float>(fire) / kFires;
    return CVector(25.0f * std::cos(a), 25.0f * std::sin(a), 0.5f);
}

// A camera walking a circle, turning as it goes.
class WalkingCamera : public standins::CameraServiceForwarder {
public:
    const CMatrix& Matrix() const override { return m_matrix; }
    const CVector& Position() const override { return m_matrix.pos; }
    void Step() {
        m_angle += 0.01f;
        m_matrix.pos = CVector(30.0f * std::cos(m_angle), 30.0f * std::sin(m_angle), 1.7f);
        m_matrix.forward = CVector(-std::sin(m_angle), std::cos(m_angle), -0.1f);
        m_matrix.forward.Normalize();
        m_matrix.right = CVector(std::cos(m_angle), std::sin(m_angle), 0.0f);
        m_matrix.up = CrossProduct(m_matrix.right, m_matrix.forward);
    }
    CMatrix m_matrix;
    float m_angle = 0.0f;
};

struct WorldScene {
    EffectProxySetLocation rain;
    WalkingCamera camera;
    int trails[kTrails] = {};
    CMatrix view;
    float phase = 0.0f;
    int fireParticles = 0;
};

// The trails' owners: points on small circles round the camera's path.
CVector TrailPoint(int trail, float phase) {
    const float a = phase + 0.3f * static_cast<float>(trail);
    return CVector(3.0f * std::cos(a) + static_cast<float>(trail), 3.0f * std::sin(a), 1.0f);
}

WorldScene& TheWorld() {
    static WorldScene* scene = [] {
        auto* s = new WorldScene;
        if (!NrRenderer::Init()) Fail("the immediate drawing buffer could not be made");
        SetCameraService(&s->camera);
        s->camera.Step();
        CTimer::m_snTimeInMilliseconds = 1000000;
        std::vector<formats::FxEffect> effects = {Rain(), Fire()};
        EffectSystem::Startup();
        formats::FxCounts counts;
        formats::FxStore store;
        formats::LayOutEffectStore(effects, counts, store);
        DefinitionManager::SetCounts(counts);
        InterpolatorElementStore::SetStore(store.times, store.values);
        EffectDefinitionManager::LoadEffects(effects, "bench");
        EffectManager::StartUp();
        EffectManager::CreateEffect(0, &s->rain, false);
        s->rain.SetLocation(s->camera.m_matrix.pos, false);
        s->rain.SetParticleViewLimits(kHalfWidth, kHeight, 0);
        MotionBlurManager* m = MotionBlurManager::getInstance();
        for (int i = 0; i < kTrails; ++i) {
            s->trails[i] = m->CreateMotionBlur(kTrailSamples, 0.5f, RGBA{200, 220, 255, 160}, 2);
            m->SetInterpolatedSteps(s->trails[i], kTrailSteps);
            for (int k = 0; k < kTrailSamples; ++k) m->AddPointToMotionBlur(s->trails[i], TrailPoint(i, 0.1f * static_cast<float>(k)), 0.2f);
        }
        s->view.Invert(&s->camera.m_matrix);
        CTimer::m_snTimeInMilliseconds += 40;
        EffectManager::Update();
        if (ParticlePool::Get().GetUsedCount() != kRainDrops) Fail("the rain does not hold its drops");
        // Fires that warm nobody (no damage, no blast) and play no loop of
        // their own: the bench weighs their effects.
        CTimer::ms_fTimeStep = 2.0f;
        for (int i = 0; i < kFires; ++i) {
            const int fire = CFireManager::CreateFire(FirePlace(i), nullptr, nullptr, nullptr);
            if (fire < 0) Fail("a fire did not start");
            CFireManager::SetDamageInfo(fire, 1.0f, 0.0f);
            if (CFireManager::GetFire(fire)->m_Proxy.GetLiveEffect() == nullptr) Fail("a fire has no flames");
        }
        // Burning steadily: their smoke has reached its full length.
        for (int i = 0; i < 100; ++i) {
            CTimer::m_snTimeInMilliseconds += 40;
            CFireManager::Update();
            EffectManager::Update();
        }
        s->fireParticles = ParticlePool::Get().GetUsedCount() - kRainDrops;
        if (s->fireParticles < kFires * 20) Fail("the fires hold too few particles");
        return s;
    }();
    return *scene;
}

void BM_WorldEffectsFrame(benchmark::State& state) {
    WorldScene& s = TheWorld();
    MotionBlurManager* m = MotionBlurManager::getInstance();
    for (auto _ : state) {
        s.camera.Step();
        s.phase += 0.1f;
        for (int i = 0; i < kTrails; ++i) m->AddPointToMotionBlur(s.trails[i], TrailPoint(i, s.phase), 0.2f);
        CTimer::m_snTimeInMilliseconds += 40;
        CFireManager::Update();
        EffectManager::Update();
        s.view.Invert(&s.camera.m_matrix);
        EffectRenderManager::BeginRenderFromView(s.view);
        EffectManager::Render(false);
    }
    benchmark::DoNotOptimize(NrRenderer::ms_uBatchesSent);
    state.counters["particles"] = ParticlePool::Get().GetUsedCount();
}

void BM_PlainWorldLoop(benchmark::State& state) {
    WorldScene& s = TheWorld();
    struct Flat {
        CVector position, velocity;
    };
    std::vector<Flat> flat;
    for (int i = 0; i < kRainDrops; ++i) {
        const float a = static_cast<float>(i);
        flat.push_back({CVector(4.0f * std::sin(a), 4.0f * std::cos(a), 0.1f * a), CVector(0.001f, 0.002f, -0.3f)});
    }
    // The fires' particles, as many as the fires hold: each with an age,
    // born again at its fire when its life is over.
    struct Ember {
        CVector position, velocity;
        float age, life;
        int fire;
    };
    std::vector<Ember> embers;
    // Each fire's particles side by side, as each system keeps its own.
    for (int i = 0; i < s.fireParticles; ++i) {
        const float life = i % 8 == 0 ? kSmokeLife : kFlameLife;
        const int fire = i * kFires / s.fireParticles;
        embers.push_back({FirePlace(fire), CVector(0.0f, 0.0f, 0.04f), life * static_cast<float>(i % 16) / 16.0f, life,
                          fire});
    }
    unsigned jitter = 12345u;
    std::vector<MotionPoint> samples(static_cast<size_t>(kTrails * kTrailSamples));
    std::vector<MotionPoint> drawn(static_cast<size_t>(kTrailSteps * (kTrailSamples - 1) + 1));
    const CVector corners[4] = {{-1, 0, 1}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    constexpr int kOrder[6] = {0, 2, 3, 2, 0, 1};
    float phase = 0.0f;
    for (auto _ : state) {
        s.camera.Step();
        phase += 0.1f;
        // The drops move and wrap into the box round the camera.
        const CMatrix& c = s.camera.m_matrix;
        CVector right = c.right, forward = c.forward;
        right.z = forward.z = 0.0f;
        right.Normalize();
        forward.Normalize();
        for (Flat& p : flat) {
            p.position += p.velocity;
            p.velocity.z -= 0.002224f;
            const CVector d = p.position - c.pos;
            float x = DotProduct(d, right);
            const float y = DotProduct(d, forward);
            float z = d.z;
            if (x > kHalfWidth) x = std::fmod(x - kHalfWidth, 2.0f * kHalfWidth) - kHalfWidth;
            if (x < -kHalfWidth) x = kHalfWidth - std::fmod(-x - kHalfWidth, 2.0f * kHalfWidth);
            if (z < -2.0f) z = kHeight - std::fmod(-z - kHeight, kHeight);
            if (z > kHeight) z = std::fmod(z - kHeight, kHeight);
            p.position = c.pos + right * x + forward * y + CVector(0.0f, 0.0f, z);
        }
        NrRenderer::DrawTri3dBegin(nullptr, nullptr, 0);
        for (const Flat& p : flat)
            for (int k : kOrder) NrRenderer::DrawVertex3dSetAll(p.position + corners[k] * 0.05f, uv[k][0], uv[k][1], 0x99FFFFFFu);
        NrRenderer::DrawTri3dEnd();
        // The fires' particles age, are shaken and move; each is drawn in
        // the colour and size of its age.
        for (size_t first = 0; first < embers.size();) {
            const int f = embers[first].fire;
            NrRenderer::DrawTri3dBegin(nullptr, nullptr, 0);
            for (; first < embers.size() && embers[first].fire == f; ++first) {
                Ember& e = embers[first];
                e.age += 0.04f;
                if (e.age > e.life) {
                    e.age = 0.0f;
                    e.position = FirePlace(f);
                    e.velocity = CVector(0.0f, 0.0f, 0.04f);
                }
                jitter = jitter * 1664525u + 1013904223u;
                e.velocity.x += 0.001f * static_cast<float>(static_cast<int>(jitter >> 24) - 128) / 128.0f;
                e.position += e.velocity;
                const float t = e.age / e.life;
                const float size = 0.38f * (1.0f - 0.5f * t);
                const uint32_t rgba = 0xFF8C2600u | static_cast<uint32_t>(255.0f * (1.0f - t));
                for (int k : kOrder) NrRenderer::DrawVertex3dSetAll(e.position + corners[k] * size, uv[k][0], uv[k][1], rgba);
            }
            NrRenderer::DrawTri3dEnd();
        }
        // The trails: a new sample each, four Catmull-Rom steps between
        // samples, six vertices a segment.
        for (int t = 0; t < kTrails; ++t) {
            MotionPoint* ring = &samples[static_cast<size_t>(t * kTrailSamples)];
            for (int k = 0; k + 1 < kTrailSamples; ++k) ring[k] = ring[k + 1];
            const CVector at = TrailPoint(t, phase);
            ring[kTrailSamples - 1] = MotionPoint{at + CVector(0, 0, 0.2f), at - CVector(0, 0, 0.2f)};
            for (int k = 0; k + 1 < kTrailSamples; ++k) {
                const MotionPoint& p0 = ring[k > 0 ? k - 1 : 0];
                const MotionPoint& p3 = ring[k + 2 < kTrailSamples ? k + 2 : k + 1];
                for (int j = 0; j < kTrailSteps; ++j) {
                    const float u = static_cast<float>(j) / kTrailSteps;
                    drawn[static_cast<size_t>(k * kTrailSteps + j)] = MotionPoint{
                        CatmullRomCurve3(&p0.first, &ring[k].first, &ring[k + 1].first, &p3.first, u),
                        CatmullRomCurve3(&p0.second, &ring[k].second, &ring[k + 1].second, &p3.second, u)};
                }
            }
            drawn.back() = ring[kTrailSamples - 1];
            NrRenderer::DrawTri3dBegin(nullptr, nullptr, 0);
            for (size_t k = 1; k < drawn.size(); ++k) {
                const MotionPoint& a = drawn[k - 1];
                const MotionPoint& b = drawn[k];
                const CVector quad[6] = {a.first, b.second, b.first, b.second, a.first, a.second};
                for (const CVector& v : quad) NrRenderer::DrawVertex3dSetAll(v, 0.0f, 1.0f, 0x80FFFFFFu);
            }
            NrRenderer::DrawTri3dEnd();
        }
    }
    benchmark::DoNotOptimize(flat.data());
    benchmark::DoNotOptimize(embers.data());
    state.counters["particles"] = static_cast<double>(flat.size() + embers.size());
}

}  // namespace

BENCHMARK(BM_WorldEffectsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWorldLoop)->Unit(benchmark::kMicrosecond);
