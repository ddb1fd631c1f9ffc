// 24 peds choosing among a bank of 20 children, each child guarded by three
// catalogue conditions read from a loaded tree: a state test ("Health"), a
// movement test ("PedVelocity" on the ground plane, standing in for a
// geometry test) and a random test ("Random" on the ped's own value). Beside
// it a plain loop makes the same comparisons on the same fields. The tree is
// meant to cost at most twice the loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/Catalogues.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/placement/IplStore.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"
#include "writers/actiontree/CatText.h"

namespace {

constexpr int kPeds = 24;
constexpr int kChildren = 20;

// Child i holds for health at least 5 (i mod 5), a flat speed at most
// 0.1 (i + 1) and a random value at most 0.5.
float HealthBound(int i) { return 5.0f * static_cast<float>(i % 5); }
float SpeedBound(int i) { return 0.1f * static_cast<float>(i + 1); }
constexpr float kRandomBound = 0.5f;

std::string BankText() {
    std::string text;
    std::string bank = "bank Root {\n";
    for (int i = 0; i < kChildren; ++i) {
        const std::string n = std::to_string(i);
        text += "condition h" + n + " Health size 12 f32 4 " + std::to_string(HealthBound(i)) + " s32 8 5\n";
        text += "condition v" + n + " PedVelocity size 24 f32 4 " + std::to_string(SpeedBound(i)) +
                " s32 8 4 s32 12 1\n";
        text += "condition r" + n + " Random size 28 f32 4 " + std::to_string(kRandomBound) + " s32 8 4\n";
        bank += "  leaf C" + n + " if h" + n + " v" + n + " r" + n + "\n";
    }
    return text + bank + "}\n";
}

struct Bank {
    Bank() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        CIplStore::Initialise();
        InstallActionTreeCatalogues();
        Track::Init();
        Condition::Init();
        std::vector<uint8_t> image;
        std::string error;
        if (!actc::CompileCatText(BankText(), &image, &error)) std::abort();
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Bank.cat", &error));
        if (!tree) std::abort();
        base::SeedRandom(5150);
        for (int i = 0; i < kPeds; ++i) {
            CPed* ped = new CPed;
            ped->m_pPedActionTree->m_ActionContext.m_Ped = ped;
            ped->m_fHealth = std::floor(100.0f * base::RandomReal());
            ped->m_fRandomPhase = base::RandomReal();
            const float speed = 2.0f * base::RandomReal(), heading = 6.2831853f * base::RandomReal();
            ped->m_vecMoveSpeed = CVector(speed * std::cos(heading), speed * std::sin(heading), 0.0f);
            peds.push_back(ped);
        }
    }
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    std::vector<CPed*> peds;
};

Bank& TheBank() {
    static Bank bank;
    return bank;
}

void BM_BankOfConditions(benchmark::State& state) {
    Bank& bank = TheBank();
    int chosen = 0;
    for (auto _ : state) {
        ++CTimer::m_FrameCounter;
        for (CPed* ped : bank.peds) chosen += bank.tree->Match(ped->GetContext()) != nullptr;
    }
    benchmark::DoNotOptimize(chosen);
    state.SetItemsProcessed(state.iterations() * kPeds);
}
BENCHMARK(BM_BankOfConditions);

void BM_PlainComparisons(benchmark::State& state) {
    Bank& bank = TheBank();
    float health[kChildren], speed[kChildren];
    for (int i = 0; i < kChildren; ++i) {
        health[i] = HealthBound(i);
        speed[i] = SpeedBound(i);
    }
    int chosen = 0;
    for (auto _ : state) {
        ++CTimer::m_FrameCounter;
        for (CPed* ped : bank.peds) {
            benchmark::DoNotOptimize(ped);
            for (int i = 0; i < kChildren; ++i) {
                if (Conditional::CompareFloat(ped->m_fHealth, health[i], Conditional::GreaterEqual) &&
                    Conditional::CompareFloat(ped->m_vecMoveSpeed.Magnitude2D(), speed[i], Conditional::LessEqual) &&
                    Conditional::CompareFloat(ped->m_fRandomPhase, kRandomBound, Conditional::LessEqual)) {
                    ++chosen;
                    break;
                }
            }
        }
    }
    benchmark::DoNotOptimize(chosen);
    state.SetItemsProcessed(state.iterations() * kPeds);
}
BENCHMARK(BM_PlainComparisons);

}  // namespace
