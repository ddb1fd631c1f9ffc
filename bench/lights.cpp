// A night frame of the world's lights among a block of buildings: 56
// coronas registered, faded and tested for line of sight to the camera, 32
// point lights reaching 24 peds and 10 vehicles, and 5 torches with their
// coronas; beside a plain loop making the same line tests and summing the
// same lights on the same models. The lights are meant to cost at most
// twice the plain loop.
//
// The markers and window glows of a night frame belong here too: they join
// at AddMarkersAndGlows below once they are built.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/Pools.h"
#include "game/placement/IplStore.h"
#include "game/streaming/ModelInfo.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/FlashLights.h"
#include "game/visuals/PointLights.h"
#include "game/visuals/TimeCycle.h"
#include "game/world/Building.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"

#include "BoxModelBench.h"

namespace {

// Compares a frame of the light code with a plain loop over the same positions. OpenScene fills
// g_scene and sets up the world, the camera service and fixed timing values once, and both
// benchmarks call it before their timed loops. A light frame goes in order: drop the old point
// lights, register coronas, add lights and torches, update the coronas, then light each model. The
// sums and clear counts exist only so that the compiler cannot remove the work.
constexpr int kCoronas = 56, kPointLights = 32, kPeds = 24, kVehicles = 10, kTorches = 5;
constexpr int kBuildingModel = 9851;

struct LightScene {
    bool ready = false;
    std::vector<CVector> coronas, lights, models;
    std::vector<flLight> torches;
    CVector camera{0.0f, -40.0f, 2.0f};
};

LightScene g_scene;

class BenchCamera : public ICameraService {
public:
    CameraMode Mode() const override { return kCameraModeFollow; }
    const CVector& Position() const override { return g_scene.camera; }
    const CVector& Forward() const override { return m_forward; }
    bool IsSphereVisible(const CVector&, float) const override { return true; }
    float AlphaForEntity(const void*) const override { return 1.0f; }
    const CMatrix& Matrix() const override { return m_matrix; }
    float NearClip() const override { return 0.9f; }
    float FarClip() const override { return 400.0f; }
    const CVector& SidePlaneNormal(int) const override { return m_forward; }
    int ScreenFadeStatus() const override { return 0; }
    float FadeAlpha() const override { return 0.0f; }
    void SetScreenFade(float, int) override {}
    void SetScreenFadeColour(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void SetControlMode(CameraMode) override {}
    void ResetActiveCamera() override {}
    void ResetActiveCameraWithDirection(const CVector&) override {}
    void Reset() override {}
    bool IsOffsetCameraActive() const override { return false; }
    float ZoomPercent() const override { return 1.0f; }
    bool LoadCutsceneCameraPath(const char*, size_t, const char*) override { return false; }
    void SetCutsceneCameraObject(AM_RenObj*) override {}
    void UnloadCutsceneCamera() override {}
    void SetWideScreenBorders(bool, float) override {}

    // Looks along +y, up the street from the camera's place at y = -40.
    CVector m_forward{0.0f, 1.0f, 0.0f};
    CMatrix m_matrix;
};

BenchCamera g_camera;

// A street between two rows of buildings: half the lamps stand behind a
// building as seen from the camera at its south end.
void OpenScene() {
    // Both benchmarks call this; a second run would add the buildings again and double the
    // position lists.
    if (g_scene.ready) return;
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CWorld::Initialise();
    CIplStore::Initialise();
    CModelInfo::Initialise();
    CBaseModelInfo* block = CModelInfo::AddSimpleModel(kBuildingModel, "bench_block");
    // At 12 units the box is taller than the lamps at 5 and the camera at 2, so a sight line
    // between them cannot pass over a roof.
    block->SetColModel(*BoxModel(CVector(-4, -4, 0), CVector(4, 4, 12)), true);
    for (int i = 0; i < 8; ++i) {
        // side takes only -1 and 1, giving 16 buildings that reach from 8 to 16 units out on
        // either side of x = 0.
        for (int side = -1; side <= 1; side += 2) {
            auto* b = new CBuilding();
            b->SetModelIndexNoCreate(kBuildingModel);
            b->SetPosition(CVector(12.0f * float(side), -30.0f + 10.0f * float(i), 0.0f));
            b->SetFlag(EF_USES_COLLISION, true);
            CWorld::Add(b);
        }
    }
    SetCameraService(&g_camera);
    CCoronas::Init();
    // Nothing here advances the day cycle or the clock, so each pass works with the same
    // brightness and time step.
    CTimeCycle::m_currentCycle.coronaBrightness = 1.0f;
    CTimer::ms_fTimeStep = 1.0f;
    for (int i = 0; i < kCoronas; ++i) {
        // i % 2 picks the side and i % 4 the distance: i = 5 gives (6, -25, 5), in front of the
        // walls at 8, and i = 6 gives (-18, -22.5, 5), beyond the far walls at -16. The integer
        // division in row puts two coronas on each y.
        const float side = (i % 2 == 0) ? -1.0f : 1.0f, row = float(i / 2);
        g_scene.coronas.push_back(CVector(side * (i % 4 < 2 ? 6.0f : 18.0f), -30.0f + 2.5f * row, 5.0f));
    }
    for (int i = 0; i < kPointLights; ++i) {
        g_scene.lights.push_back(CVector(((i % 2) ? 6.0f : -6.0f), -30.0f + 2.5f * float(i), 5.0f));
    }
    for (int i = 0; i < kPeds + kVehicles; ++i) {
        g_scene.models.push_back(CVector(((i % 3) - 1) * 3.0f, -32.0f + 2.3f * float(i), 1.0f));
    }
    for (int i = 0; i < kTorches; ++i) {
        flLight t;
        t.position = CVector(float(i) - 2.0f, -20.0f, 1.5f);
        // Torches 0, 2 and 4 point along -y, towards the camera's end of the street; 1 and 3 point
        // away from it.
        t.direction = CVector(0.0f, i % 2 == 0 ? -1.0f : 1.0f, 0.0f);
        t.corona = RGBAReal(1.0f, 0.9f, 0.7f, 1.0f);
        g_scene.torches.push_back(t);
    }
    g_scene.ready = true;
}

// Where the night frame's markers and window glows will be added and
// stepped (their owners build them).
void AddMarkersAndGlows() {}

void BM_NightLights(benchmark::State& state) {
    OpenScene();
    float sum = 0.0f;
    for (auto _ : state) {
        // Without the reset the lights of earlier passes would still be counted, and the
        // StrengthAt loop would cover more than this pass's lights.
        CPointLights::NumLights = 0;
        for (int i = 0; i < kCoronas; ++i) {
            CCoronas::RegisterCorona(uint32_t(1000 + i), 255, 220, 160, 255, g_scene.coronas[size_t(i)], 1.0f, 150.0f,
                                     1, 0, 1, 0, 0.0f, false, true, 0.25f);
        }
        for (int i = 0; i < kPointLights; ++i) {
            CPointLights::AddLight(CPointLights::kPoint, g_scene.lights[size_t(i)], CVector(), 12.0f, 1.0f, 0.8f, 0.6f,
                                   0, true);
        }
        for (const flLight& t : g_scene.torches) g_FlashLights.AddLight(t);
        AddMarkersAndGlows();
        // Comes after the registrations so that it works on this pass's coronas.
        CCoronas::Update();
        for (const CVector& at : g_scene.models) {
            for (int i = 0; i < CPointLights::NumLights; ++i) {
                sum += CPointLights::StrengthAt(CPointLights::aLights[i], at, nullptr);
            }
            CPointLights::GenerateLightsAffectingObject(&at);
        }
        g_FlashLights.Clear();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_NightLights)->Unit(benchmark::kMicrosecond);

void BM_PlainLineTestsAndLightSums(benchmark::State& state) {
    OpenScene();
    float sum = 0.0f;
    for (auto _ : state) {
        int clear = 0;
        for (const CVector& c : g_scene.coronas) clear += CWorld::GetIsLineOfSightClear(c, g_scene.camera, 5) ? 1 : 0;
        for (const CVector& at : g_scene.models) {
            for (const CVector& l : g_scene.lights) {
                const float d = (at - l).Magnitude(), r = d / 12.0f;
                // Full strength up to half the radius, then a straight fall to zero at 12 units: d
                // = 3 gives 1, while d = 9 gives r = 0.75 and 1 - 2 * 0.25 = 0.5. A model exactly
                // at a light adds nothing.
                if (r < 1.0f && d > 0.0f) sum += r >= 0.5f ? 1.0f - 2.0f * (r - 0.5f) : 1.0f;
            }
            // A second walk at half weight, to set beside GenerateLightsAffectingObject, which the
            // light benchmark calls after its StrengthAt loop.
            for (const CVector& l : g_scene.lights) {
                const float d = (at - l).Magnitude(), r = d / 12.0f;
                if (r < 1.0f && d > 0.0f) sum += (r >= 0.5f ? 1.0f - 2.0f * (r - 0.5f) : 1.0f) * 0.5f;
            }
        }
        for (const flLight& t : g_scene.torches) {
            const CVector v = t.position - g_scene.camera;
            // The cosine of the angle between the line from camera to torch and the torch's unit
            // direction: torch 2 faces the camera and gives about -1, torch 1 faces away and gives
            // about 1.
            sum += DotProduct(v, t.direction) / v.Magnitude();
        }
        benchmark::DoNotOptimize(clear);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainLineTestsAndLightSums)->Unit(benchmark::kMicrosecond);

}  // namespace
