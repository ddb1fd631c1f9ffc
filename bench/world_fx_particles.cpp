// The older particles and the skid marks through the software GPU at
// 640 × 480: 250 particles moved and drawn as sprites, and 32 skid trails
// registered, aged and drawn, each beside a plain loop doing the same
// arithmetic and drawing the same quads and ribbons without the stores'
// lists, systems and fades.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/render/Im3DBuffer.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/visuals/Particle.h"
#include "game/visuals/Skidmarks.h"
#include "game/visuals/Sprite.h"

#include "Bench2dScreen.h"

namespace {

constexpr int kFxParticles = 250;
constexpr int kFxTrails = 32;

struct FxBenchScene {
    bool open = false;
    CCamera* camera = nullptr;
};
FxBenchScene g_fxScene;

// Four systems of the sample's kinds: sparks (stretched), smoke (growing,
// alpha-blended), debris (frames, turning) and exhaust.
std::string FxBenchSystems() {
    const char* lines[] = {
        "sparks 255 214 120 0 0 0 0 0 0.04 0 0 0 0 255 1 1 0 0 0 0 0 0 0 0 0 0 0.0 80 100000 0 0 0 0 0 2 0 0 0.5 0 8",
        "smoke 140 140 140 0 0 0 0 0 0.4 0.0001 0 0 0 160 1 0 0 0 0 0 0 0 0 0 0 0 0 95 100000 0 0 0 0 0 0 0.1 0.1 0.6 0 4",
        "debris 200 200 200 0 0 0 0 0 0.08 0 0 0 0 255 1 0 0 0 0 0 0 0 8 0 3 0 0 99 100000 0 0 0 0 0 0 0 0 0 0 4",
        "exhaust 180 180 190 0 0 0 0 0 0.08 0.0001 0 0 0 90 1 0 0 0 0 0 0 0 0 0 0 0 0 90 100000 0 0 0 0 0 0 0 0 0.4 0 36",
    };
    std::string text;
    for (const char* l : lines) text += std::string(l) + "\n";
    return text + ";the end\n";
}

void OpenFxScene() {
    if (!g_fxScene.open) {
        BenchOpenDevice();
        NrRenderer::Init();
        Im3DBuffer::Initialize();
        g_fxScene.camera = CCamera::Create(640, 480, false);
        CameraSize(g_fxScene.camera, nullptr, 0.7f, 4.0f / 3.0f);
        g_fxScene.camera->m_fNearClip = 0.5f;
        g_fxScene.camera->m_fFarClip = 300.0f;
        const std::string text = FxBenchSystems();
        cParticleSystemMgr::LoadParticleText(text.data(), text.size(), "bench");
        g_fxScene.open = true;
    }
    cGu::SetDefaultRenderState();
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    g_fxScene.camera->BeginUpdate(true);
}

// Where particle i starts: in front of the camera (which looks along +z
// from the origin), spread over the screen.
CVector FxStart(int i) {
    return CVector(-3.0f + 6.0f * float(i % 25) / 24.0f, -2.0f + 4.0f * float(i / 25) / 9.0f, 6.0f + float(i % 7));
}
CVector FxVelocity(int i) { return CVector(0.001f * float(i % 5 - 2), 0.001f * float(i % 3 - 1), 0.0f); }

void FillParticles() {
    CParticle::FreeAll();
    for (int i = 0; i < kFxParticles; ++i) CParticle::AddParticle(i % 4, FxStart(i), FxVelocity(i), 0.0f, 0u, 20, 0);
}

void BM_FxParticles(benchmark::State& state) {
    OpenFxScene();
    CTimer::ms_fTimeStep = 1.0f;
    FillParticles();
    int drawn = 0;
    for (auto _ : state) {
        // Each frame starts from the same particles, so that none dies.
        state.PauseTiming();
        FillParticles();
        state.ResumeTiming();
        CParticle::Update();
        CParticle::Render();
        GXDrawDone();
        drawn = CParticle::ms_nPlainDrawn;
    }
    if (drawn != kFxParticles) state.SkipWithError("not every particle was drawn");
    state.counters["particles"] = float(drawn);
}
BENCHMARK(BM_FxParticles)->Unit(benchmark::kMicrosecond);

// The same motion and the same sprites: positions stepped in an array,
// projected and drawn (turned, then plain, as the store draws them).
void BM_FxPlainParticles(benchmark::State& state) {
    OpenFxScene();
    struct Plain {
        CVector p, v;
        float size;
        int16_t rotation;
    };
    std::vector<Plain> all(kFxParticles);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kFxParticles; ++i) all[size_t(i)] = {FxStart(i), FxVelocity(i), 0.1f, 20};
        state.ResumeTiming();
        for (Plain& q : all) {
            q.p += q.v;
            q.v *= 0.95f;
        }
        for (const Plain& q : all) {
            CVector s;
            float ux = 0.0f, uy = 0.0f;
            if (!Sprite::CalcScreenCoords(q.p, &s, &ux, &uy, true, q.size, q.size, true)) continue;
            Sprite::RenderOneXLUSprite_Rotate_Dimension(s.x, s.y, s.z, q.size * ux, q.size * uy, 200, 200, 200, 255,
                                                        float(q.rotation) * 0.0174533f, 200);
            Sprite::RenderOneXLUSprite(s.x, s.y, s.z, q.size * ux, q.size * uy, 200, 200, 200, 255, 200);
        }
        GXDrawDone();
    }
}
BENCHMARK(BM_FxPlainParticles)->Unit(benchmark::kMicrosecond);

// 32 wheels sliding across the ground ahead of the camera, one frame of 40 ms.
void SlideTrails(uint32_t& now, float& along) {
    now += 40;
    CTimer::m_snTimeInMilliseconds = now;
    along += 0.2f;
    for (int t = 0; t < kFxTrails; ++t) {
        const float x = -4.0f + 8.0f * float(t) / float(kFxTrails - 1);
        Skidmarks::RegisterOne(uintptr_t(t + 1), CVector(x + 0.1f * std::sin(along), 2.0f + std::fmod(along, 6.0f), -1.0f),
                               1.0f, 0.0f, uint8_t(t % 4), 0, 0);
    }
    Skidmarks::Update();
}

void BM_FxSkidTrails(benchmark::State& state) {
    OpenFxScene();
    Skidmarks::Init();
    uint32_t now = 100000;
    float along = 0.0f;
    for (int i = 0; i < 60; ++i) SlideTrails(now, along);
    for (auto _ : state) {
        SlideTrails(now, along);
        Skidmarks::Render();
        GXDrawDone();
    }
    CTimer::m_snTimeInMilliseconds = 0;
}
BENCHMARK(BM_FxSkidTrails)->Unit(benchmark::kMicrosecond);

// The same ribbons: 32 strips of 16 points worked out once, drawn through
// the same buffer each frame.
void BM_FxPlainRibbons(benchmark::State& state) {
    OpenFxScene();
    std::vector<_tag_Wii_Unlit3DVertex> strip(35);
    for (auto _ : state) {
        for (int t = 0; t < kFxTrails; ++t) {
            const float x = -4.0f + 8.0f * float(t) / float(kFxTrails - 1);
            for (int i = 0; i < 35; ++i) {
                strip[size_t(i)] = _tag_Wii_Unlit3DVertex{x + 0.1f * float(i & 1), 2.0f + 0.2f * float(i / 2), -1.0f,
                                                          0, 0, 0, 200, float(i & 1), 5.01f * float(i / 2)};
            }
            uint16_t* idx = nullptr;
            _tag_Wii_Unlit3DVertex* vtx = nullptr;
            int first = 0;
            RenderBuffer::Begin();
            if (!RenderBuffer::StartStoring(33 * 3, 35, &idx, &vtx, &first)) continue;
            for (int i = 0; i < 35; ++i) vtx[i] = strip[size_t(i)];
            for (int k = 0; k < 33; ++k) {
                idx[3 * k] = uint16_t(first + k);
                idx[3 * k + 1] = uint16_t(first + k + 1);
                idx[3 * k + 2] = uint16_t(first + k + 2);
            }
            RenderBuffer::End();
        }
        GXDrawDone();
    }
}
BENCHMARK(BM_FxPlainRibbons)->Unit(benchmark::kMicrosecond);

}  // namespace
