// A frame of the pickups: CPickups::Update over a full table of 300, 20 of
// them within 40 m of the player (their objects built), with one close-list
// query, beside a plain loop doing the same distance tests over the same
// positions. The pickups are meant to cost at most twice the plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Pickups.h"
#include "engine/render/scenegraph/Atomic.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/World.h"

namespace {

constexpr int kBenchPickupModel = 9102;
constexpr int kBenchPlayerModel = 9103;
constexpr int kNear = 20;
const CVector kPlayerAt(200.0f, 200.0f, 0.0f);

struct PickupScene {
    CColModel col;
    ObjectButes butes;
    PickupButes record;
    std::vector<CVector> positions;

    PickupScene() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        col.m_boundingBox.Set({-0.3f, -0.3f, 0.0f}, {0.3f, 0.3f, 0.5f});
        col.m_boundingSphere.Set(0.5f, CVector());
        CModelInfo::Initialise();
        CSimpleModelInfo* tonic = CModelInfo::AddSimpleModel(kBenchPickupModel, "bench_tonic");
        tonic->SetColModel(col, false);
        // A drawable, so that each near pickup's object gets its instance.
        auto* atomic = new CAtomic;
        atomic->m_nRefCount = 1;
        tonic->SetAtomic(atomic);
        CModelInfo::AddPedModel(kBenchPlayerModel, "bench_player", false)->SetColModel(col, false);
        butes.Reset();
        butes.m_nItemKind = PickupClassEnum::HealthUp;
        butes.m_nWeaponModel = -1;
        butes.m_bProjectileDerived = true;
        CModelInfo::GetModelInfo(kBenchPickupModel)->m_pButes = &butes;
        record.Reset();
        record.m_nExpires = 0;
        CPlayerPed* player = SetupPlayerPed();
        if (player != nullptr) player->SetPosition(kPlayerAt);
        CPickups::Init();
        for (int i = 0; i < CPickups::kNumPickups; ++i) {
            // The near ones on a ring of 5 to 35 m, the rest 60 m and more out.
            const float r = i < kNear ? 5.0f + 1.5f * static_cast<float>(i) : 60.0f + static_cast<float>(i);
            const float a = 0.37f * static_cast<float>(i);
            const CVector at = kPlayerAt + CVector(r * std::cos(a), r * std::sin(a), 0.0f);
            CPickups::GenerateNewOneFromPlacementTool(static_cast<unsigned int>(i + 1), at, kBenchPickupModel,
                                                      &record);
            positions.push_back(CPickups::aPickUps[i].m_vecPos);
        }
        CPickups::Update();  // the near objects are built once
    }
};

PickupScene& TheScene() {
    static PickupScene* scene = new PickupScene();
    return *scene;
}

void BM_PickupsFrame(benchmark::State& state) {
    TheScene();
    for (auto _ : state) {
        CPickups::GetPickupsInRadius(kPlayerAt, 0.75f, false);
        CPickups::Update();
        benchmark::DoNotOptimize(CPickups::CurrentNumClosePickups);
    }
}
BENCHMARK(BM_PickupsFrame);

// The same distance tests: each position against the close-list radius
// (with the height test) and against the 40 m range.
void BM_PlainDistanceLoop(benchmark::State& state) {
    const std::vector<CVector>& positions = TheScene().positions;
    int close[CPickups::kMaxClosePickups];
    for (auto _ : state) {
        int nClose = 0, nNear = 0;
        for (size_t i = 0; i < positions.size(); ++i) {
            const CVector& p = positions[i];
            const float dx = p.x - kPlayerAt.x, dy = p.y - kPlayerAt.y, d2 = dx * dx + dy * dy;
            if (nClose < CPickups::kMaxClosePickups && std::fabs(p.z - kPlayerAt.z) <= 2.0f && d2 <= 0.75f * 0.75f) {
                close[nClose++] = static_cast<int>(i);
            }
            nNear += d2 <= CPickups::kObjectRange * CPickups::kObjectRange;
        }
        benchmark::DoNotOptimize(close);
        benchmark::DoNotOptimize(nNear);
    }
}
BENCHMARK(BM_PlainDistanceLoop);

}  // namespace
