// Sixty particle systems holding 1,500 particles round the camera (thirty
// effects of two systems each: the effect pool holds 55): each round one
// effect step of the manager (moving every particle, running the infos) and
// one render pass drawing every particle as a camera-facing quad, beside a
// plain loop moving the same particles in a flat array and writing the same
// six vertices each, one triangle list per effect.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "engine/render/device/NrRenderer.h"
#include "formats/EffectFiles.h"
#include "game/effects/DefinitionManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/EffectRenderManager.h"
#include "game/effects/EffectSystem.h"
#include "game/effects/InterpolatorElementStore.h"
#include "game/effects/particles/ParticleSystem.h"

namespace {

constexpr int kEffects = 30;
constexpr int kSystemsEach = 2;
constexpr int kParticlesEach = 25;  // per system: 1,500 in all

void Fail(const char* what) {
    std::fprintf(stderr, "bench_effects: %s\n", what);
    std::exit(1);
}

// One endless system that emits its particles at its first step and keeps
// them, with a colour-and-size info as the town's effects have.
formats::FxEffect Cloud() {
    formats::FxEffect e;
    e.name = "BenchCloud";
    e.importance = 7;
    e.fadeDistance = 500.0f;
    e.highDetailDistance = 100.0f;
    e.lowDetailDistance = 400.0f;
    formats::FxDefinition ps;
    ps.type = formats::kFxParticleSystem;
    ps.duration = 2000000.0f;
    ps.initialParticleCount = kParticlesEach;
    ps.rate = formats::FxCurve::Fixed({0.0f});
    ps.velocity = formats::FxCurve::Fixed({0.05f});
    ps.maxAngle = formats::FxCurve::Fixed({180.0f});
    ps.minAngle = formats::FxCurve::Fixed({0.0f});
    ps.velocityInaccuracy = formats::FxCurve::Fixed({0.0f});
    ps.positionInaccuracy = formats::FxCurve::Fixed({1.0f});
    formats::FxDefinition colour;
    colour.type = formats::kFxColorSize;
    colour.alpha = formats::FxCurve::Keys(1, {0.0f, 100.0f}, {1.0f, 0.0f});
    ps.renderInfos.push_back(colour);
    for (int i = 0; i < kSystemsEach; ++i) e.definitions.push_back(ps);
    return e;
}

struct Scene {
    std::vector<std::unique_ptr<EffectProxySetLocation>> proxies;
    CMatrix view;  // the camera at the origin looking along +y
};

Scene& TheScene() {
    static Scene* scene = [] {
        auto* s = new Scene;
        if (!NrRenderer::Init()) Fail("the immediate drawing buffer could not be made");
        CTimer::m_snTimeInMilliseconds = 1000000;
        std::vector<formats::FxEffect> effects = {Cloud()};
        EffectSystem::Startup();
        formats::FxCounts counts;
        formats::FxStore store;
        formats::LayOutEffectStore(effects, counts, store);
        DefinitionManager::SetCounts(counts);
        InterpolatorElementStore::SetStore(store.times, store.values);
        EffectDefinitionManager::LoadEffects(effects, "bench");
        EffectManager::StartUp();
        EffectRenderManager::BeginRenderFromView(s->view);
        for (int i = 0; i < kEffects; ++i) {
            s->proxies.push_back(std::make_unique<EffectProxySetLocation>());
            EffectManager::CreateEffect(0, s->proxies.back().get(), false);
            const float angle = 6.2831853f * static_cast<float>(i) / kEffects;
            s->proxies.back()->SetLocation(CVector(20.0f * std::sin(angle), 20.0f * std::cos(angle), 1.0f), false);
            if (s->proxies.back()->GetEffectContainerPtr() == nullptr) Fail("an effect did not start");
        }
        CTimer::m_snTimeInMilliseconds += 40;
        EffectManager::Update();
        if (ParticlePool::Get().GetUsedCount() != kEffects * kSystemsEach * kParticlesEach) Fail("the effects do not hold 1,500 particles");
        return s;
    }();
    return *scene;
}

void BM_EffectUpdateAndRender(benchmark::State& state) {
    TheScene();
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 40;
        EffectManager::Update();
        EffectRenderManager::BeginRenderFromView(TheScene().view);
        EffectManager::Render(false);
    }
    benchmark::DoNotOptimize(NrRenderer::ms_uBatchesSent);
    state.counters["particles"] = ParticlePool::Get().GetUsedCount();
}

void BM_PlainParticleLoop(benchmark::State& state) {
    TheScene();
    struct Flat {
        CVector position, velocity;
    };
    std::vector<Flat> flat;
    const int systems = kEffects * kSystemsEach;
    for (int i = 0; i < systems * kParticlesEach; ++i) {
        const float a = static_cast<float>(i);
        flat.push_back({CVector(20.0f * std::sin(a), 20.0f * std::cos(a), 1.0f), CVector(0.001f, 0.002f, 0.001f)});
    }
    const CVector corners[4] = {{-1, 0, 1}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    constexpr int kOrder[6] = {0, 2, 3, 2, 0, 1};
    for (auto _ : state) {
        for (Flat& p : flat) p.position += p.velocity;
        for (int e = 0; e < systems; ++e) {
            NrRenderer::DrawTri3dBegin(nullptr, nullptr, 0);
            for (int k = 0; k < kParticlesEach; ++k) {
                const CVector& at = flat[static_cast<size_t>(e * kParticlesEach + k)].position;
                for (int c : kOrder) NrRenderer::DrawVertex3dSetAll(at + corners[c], uv[c][0], uv[c][1], 0xFFFFFFFFu);
            }
            NrRenderer::DrawTri3dEnd();
        }
    }
    benchmark::DoNotOptimize(flat.data());
    state.counters["particles"] = static_cast<double>(flat.size());
}

}  // namespace

BENCHMARK(BM_EffectUpdateAndRender)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainParticleLoop)->Unit(benchmark::kMicrosecond);
