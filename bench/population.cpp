// The ambient population's frame on the sample town's pavement: the pool
// held at its ambient cap (19 peds with the player) in front of the player,
// 200 objects near the player and 200 dummies far from it; side by side with
// a plain loop over the same three pools measuring each entity's distance to
// the player. Both run in the same process, alternately; the counter gives
// the population's frame as a multiple of the plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/Timer.h"
#include "game/core/CameraService.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/Population.h"
#include "game/peds/AreaPopulationInfo.h"
#include "game/physics/Object.h"
#include "game/placement/IplStore.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/vehicles/PathFind.h"
#include "game/world/Dummy.h"
#include "game/world/Placeable.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "writers/formats/GridsWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAmbientPeds = 18;
constexpr int kObjects = 200;
constexpr int kDummies = 200;
// The eight ped models take ids 2400 to 2407, clear of the crate's 2450. The ped ids also index
// ms_aStreamingInfo, so they must stay inside the block set up by NewStreamingInfoBlock(0, 3000).
constexpr int kFirstPedModel = 2400;
constexpr int kCrateModel = 2450;

// Ends the process, so a scene that could not be built never yields figures.
void Fail(const char* what) {
    std::fprintf(stderr, "bench_population: %s\n", what);
    std::exit(1);
}

// Sorts the caller's vector in place, so the frame order is lost. An even count gives the upper of
// the two middle values (3200 samples give t[1600]), and an empty one gives 0. A few very slow
// frames hardly move the result, as they would a mean.
double Median(std::vector<double>& t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

// The camera stands at the player and looks along +y; it sees what lies
// ahead.
class BenchCamera final : public ICameraService {
public:
    explicit BenchCamera(ICameraService* inner) : m_inner(inner) {}
    CameraMode Mode() const override { return m_inner->Mode(); }
    const CVector& Position() const override { return m_position; }
    const CVector& Forward() const override { return m_forward; }
    // Tests one plane, not a view frustum: a sphere is seen unless it lies wholly behind the
    // camera, with no side or far limit. With radius 0.5, a centre 0.4 m behind still counts and
    // one 0.6 m behind does not. The radius compares directly with the dot product because
    // m_forward has length 1.
    bool IsSphereVisible(const CVector& centre, float radius) const override {
        return DotProduct(centre - m_position, m_forward) > -radius;
    }
    float AlphaForEntity(const void* e) const override { return m_inner->AlphaForEntity(e); }
    const CMatrix& Matrix() const override { return m_inner->Matrix(); }
    float NearClip() const override { return m_inner->NearClip(); }
    float FarClip() const override { return m_inner->FarClip(); }
    const CVector& SidePlaneNormal(int side) const override { return m_inner->SidePlaneNormal(side); }
    // No fade is ever reported, and the calls that would set a fade, reset the view or load a
    // cutscene path do nothing, so the view stays fixed between frames. SetControlMode is passed
    // on because Mode() reads its answer from the wrapped service.
    int ScreenFadeStatus() const override { return 0; }
    float FadeAlpha() const override { return 0.0f; }
    void SetScreenFade(float, int) override {}
    void SetScreenFadeColour(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void SetControlMode(CameraMode mode) override { m_inner->SetControlMode(mode); }
    void ResetActiveCamera() override {}
    void ResetActiveCameraWithDirection(const CVector&) override {}
    void Reset() override {}
    bool IsOffsetCameraActive() const override { return false; }
    float ZoomPercent() const override { return 0.0f; }
    bool LoadCutsceneCameraPath(const char*, size_t, const char*) override { return false; }
    void SetCutsceneCameraObject(AM_RenObj*) override {}
    void UnloadCutsceneCamera() override {}
    void SetWideScreenBorders(bool, float) override {}

    // Borrowed, not deleted here; it must outlive this camera, since the forwarded calls go
    // through it.
    ICameraService* m_inner;
    CVector m_position;
    CVector m_forward{0.0f, 1.0f, 0.0f};
};

struct TownCrowd {
    CPed* player = nullptr;
    BenchCamera* camera = nullptr;

    TownCrowd() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        CIplStore::Initialise();
        CTempColModels::Initialise();
        CStreaming::ResetIndex();
        CStreaming::NewStreamingInfoBlock(0, 3000);
        CStreaming::SetLists();
        // Makes each list's start marker and the entry directly after it in memory point at each
        // other, so nothing lies between them.
        for (CStreamingInfo* start : {CStreaming::ms_pStartLoadedList, CStreaming::ms_pStartRequestedList}) {
            start->m_next = start + 1;
            (start + 1)->m_prev = start;
        }
        CModelInfo::Initialise();
        InitModelIndices();
        const int types[] = {PedTypeEnum::NERD, PedTypeEnum::JOCK, PedTypeEnum::PREPPY, PedTypeEnum::TOWNPERSON};
        // Types repeat every four models and the area flag every two, so each type has two models
        // with the same flag: 2400 and 2404 are NERD with flag 0, 2401 and 2405 JOCK with flag 1.
        for (int i = 0; i < 8; ++i) {
            const int index = kFirstPedModel + i;
            CPedModelInfo* mi = CModelInfo::AddPedModel(index, i % 2 == 0 ? "benchwalker" : "benchstroller", false);
            mi->m_pedType = types[i % 4];
            mi->m_areaFlag = static_cast<uint8_t>(i % 2);
            mi->m_uniqueness = mi->m_uniquenessLoaded = 0;
            CStreaming::ms_aStreamingInfo[index].m_status = STREAMSTATE_LOADED;
        }
        // Both ends are inclusive, so the 7 must follow the loop's count of 8.
        MI_FIRSTPED = kFirstPedModel;
        MI_LASTPED = kFirstPedModel + 7;
        CModelInfo::AddSimpleModel(kCrateModel, "benchcrate")->SetColModel(CTempColModels::ms_colModelBBox, false);

        CPathFind::Init();
        if (!CPathFind::getInstance().LoadFromData(formats::SampleTownGrids(), "CONFIG/GRIDS.dat"))
            Fail("the town's path graph is refused");
        int first = 0, end = 0;
        CPathFind::getInstance().InitFirstAndLastNodeId(first, end, 1);
        if (end <= first) Fail("the town has no pavement");
        // The halved sum rounds down, so with end above first the node is always below end: 10 and
        // 11 give 10.
        const CVector here = CPathFind::getInstance().GetNodePosition((first + end) / 2);

        CPopulation::Initialise();
        const int numbers[13] = {18, 0, 5, 5, 0, 0, 4, 0, 0, 0, 4, 0, 0};
        CPopulation::GetAreaInfo(0)->m_Info.m_aInfo[0].LoadInfo(numbers);

        // The current service is taken before SetCameraService replaces it; a bench camera
        // wrapping itself would forward without end.
        camera = new BenchCamera(&CameraService());
        camera->m_position = here;
        SetCameraService(camera);
        player = new CPed();
        player->m_nPedType = PedTypeEnum::PLAYER1;
        player->SetPosition(here);
        g_Controller0Ped = player;
        for (int i = 0; i < kAmbientPeds; ++i) {
            auto* ped = new CCivilianPed(static_cast<unsigned int>(kFirstPedModel + i % 8), 1, false);
            if (ped == nullptr) Fail("the ped pool is full");
            // The angle runs from 0.3 to about 2.66 radians, where the sine stays positive, so
            // every ped starts 17 to 35 m ahead of the player on the side the camera sees.
            const float a = 0.3f + 2.5f * static_cast<float>(i) / kAmbientPeds;
            ped->SetPosition(here + CVector(25.0f * std::cos(a), 10.0f + 25.0f * std::sin(a), 0.0f));
            CWorld::Add(ped);
        }
        for (int i = 0; i < kObjects; ++i) {
            auto* o = new CObject();
            if (o == nullptr) Fail("the object pool is full");
            o->SetModelIndexNoCreate(kCrateModel);
            // x runs from -60 to 59.4 m while y swings up to 40 m either way, so no object is more
            // than about 73 m from the player.
            const CVector at = here + CVector(-60.0f + 0.6f * static_cast<float>(i), 40.0f * std::sin(0.1f * i), 0.0f);
            o->SetPosition(at);
            o->m_placementMatrix.SetTranslate(at);
            CWorld::Add(o);
        }
        for (int i = 0; i < kDummies; ++i) {
            auto* d = new CDummyObject();
            if (d == nullptr) Fail("the dummy pool is full");
            d->SetModelIndexNoCreate(kCrateModel);
            // 200 steps of 0.0314 make one full turn, spacing the dummies about 4.7 m apart on a
            // 150 m circle.
            const float a = 0.0314f * static_cast<float>(i);
            d->SetPosition(here + CVector(150.0f * std::cos(a), 150.0f * std::sin(a), 0.0f));
            CWorld::Add(d);
        }
    }
};

// The distance to the player of every entity of a pool, summed.
template <typename Pool>
double PoolDistances(Pool* pool, const CVector& to) {
    double sum = 0.0;
    // Free slots come back null and are skipped but still visited, so the cost grows with the
    // pool's capacity as well as its occupancy.
    for (int i = 0; i < pool->GetSize(); ++i)
        if (const auto* e = pool->GetSlot(i)) sum += (e->GetPosition() - to).Magnitude2D();
    return sum;
}

void BM_PopulationUpdateVersusPlainDistances(benchmark::State& state) {
    // Built on the first call, outside the timed loop, and kept. Nothing is reset between passes,
    // so each update works on the crowd the last one left.
    static TownCrowd town;
    std::vector<double> population, plain;
    double sum = 0.0;
    for (auto _ : state) {
        // Moved on before the clock starts, so each update runs under a new frame number.
        ++CTimer::m_FrameCounter;
        const auto t0 = Clock::now();
        CPopulation::Update(true);
        const auto t1 = Clock::now();
        // Reading the position falls after t1 and so counts towards the plain loop.
        const CVector at = town.player->GetPosition();
        sum += PoolDistances(CPools::ms_pPedPool, at) + PoolDistances(CPools::ms_pObjectPool, at) +
               PoolDistances(CPools::ms_pDummyPool, at);
        const auto t2 = Clock::now();
        // Without a use of the sum the compiler could drop the distance loops and leave nothing to
        // compare with.
        benchmark::DoNotOptimize(sum);
        population.push_back(std::chrono::duration<double>(t1 - t0).count());
        plain.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    // The ratio is taken between the two medians, not frame by frame: 6 us against 4 us reports
    // 1.5. The library's own time per iteration covers both halves, so only these counters tell
    // them apart.
    const double p = Median(population), q = Median(plain);
    state.counters["population_us"] = p * 1e6;
    state.counters["plain_us"] = q * 1e6;
    state.counters["population_x_plain"] = q > 0.0 ? p / q : 0.0;
    // Counted after the last pass, these show whether the pools kept their intended load.
    state.counters["peds"] = CPools::ms_pPedPool->GetNoOfUsedSpaces();
    state.counters["objects"] = CPools::ms_pObjectPool->GetNoOfUsedSpaces();
    state.counters["dummies"] = CPools::ms_pDummyPool->GetNoOfUsedSpaces();
}
// A fixed count gives every run the same number of samples, instead of letting the library choose
// one from the elapsed time.
BENCHMARK(BM_PopulationUpdateVersusPlainDistances)->Iterations(3200);

}  // namespace
