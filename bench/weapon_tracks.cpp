// A brawl on the town square: 24 peds swinging bats through 600 frames at
// 30 a second among 20 crates and four cars, each swing the weapon
// collision track of its own tree (its window open throughout, the hand's
// path an arc round its owner, who turns a full circle every second).
// Beside it, a plain loop that makes the same swept-sphere queries along
// the same paths against the same peds, crates and cars through the
// world's own query. The tracks' sweeps (who and what is struck, with
// line of sight, hit records and reactions) are meant to stay within one
// and a half times the plain loop's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/Catalogues.h"
#include "game/actiontree/tracks/WeaponCollisionTrack.h"
#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/physics/Object.h"
#include "game/physics/ObjectData.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "writers/actiontree/CatText.h"

#include "BoxModelBench.h"
#include "TownBuildingsBench.h"

namespace {

constexpr int kPeds = 24;
constexpr int kCrates = 20;
constexpr int kCars = 4;
constexpr int kFrames = 600;
constexpr int kPedModel = 12160, kCrateModel = 12161, kCarModel = 12162;
constexpr float kPi = 3.1415927f;
constexpr float kReach = 0.8f;      // the hand's arc round its owner
constexpr float kBatRadius = 0.3f;  // the swept sphere
constexpr float kStep = 1.0f / 30.0f;
const CVector kSquare(-90.5f, -387.5f, 1.0f);

// The swing: damage nothing (the brawl goes on), the window open from the
// start and never closed, re-hits after half a second. Its hand socket is
// one the bench's figures do not have, so the sweep follows the owner's
// own position, which the bench moves along the arc.
const char* const kSwingTree = R"(track keep Print s32 8 1
track swing WeaponCollision f32 24 0.0 f32 28 -1.0 f32 48 0.5 f32 52 0.0 f32 80 0.0 f32 96 0.3 text 600 "RightHand"
bank Brawl {
  leaf Swing play keep swing
}
)";

void Fail(const char* what) {
    std::fprintf(stderr, "bench_weapon_tracks: %s\n", what);
    std::exit(1);
}

struct Brawl {
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    std::unique_ptr<CColModel> pedCol, crateCol, carCol;
    std::unique_ptr<CObjectData[]> crateData;
    std::vector<CPed*> peds;
    std::vector<CVector> spots;  // where each stands; his hand circles it

    Brawl() {
        InstallActionTreeCatalogues();
        ActionTreeNamePath::InitStatic();
        Track::Init();
        Condition::Init();
        GlobalNameInit();
        StartWorldWithTownBuildings();
        CTempColModels::Initialise();
        std::vector<uint8_t> image;
        std::string error;
        if (!actc::CompileCatText(kSwingTree, &image, &error)) Fail(error.c_str());
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Brawl.cat", &error));
        if (!tree) Fail(error.c_str());
        ActionNode* swing = ActionNode::Find("./Swing", tree.get());
        if (swing == nullptr) Fail("no swing node");

        pedCol.reset(BoxModel(CVector(-0.3f, -0.3f, -1.0f), CVector(0.3f, 0.3f, 0.8f)));
        crateCol.reset(BoxModel(CVector(-0.5f, -0.5f, -0.5f), CVector(0.5f, 0.5f, 0.5f)));
        carCol.reset(BoxModel(CVector(-0.9f, -2.2f, -0.5f), CVector(0.9f, 2.2f, 0.8f)));
        CModelInfo::AddPedModel(kPedModel, "benchbrawler", false)->SetColModel(*pedCol, false);
        CBaseModelInfo* crate = CModelInfo::AddSimpleModel(kCrateModel, "benchbrawlcrate");
        crate->SetColModel(*crateCol, false);
        // Crates take hits: their hit points are never spent, the swing
        // doing them no damage.
        crateData = SoleObjectDataWithHitPoints(crate, kCrateModel);
        CModelInfo::AddVehicleModel(kCarModel, "benchbrawlcar", false)->SetColModel(*carCol, false);

        // Six rows of four, two metres apart: each hand reaches its
        // neighbours' spots, the crates and cars between the rows.
        for (int i = 0; i < kPeds; ++i) {
            auto* ped = new CPed;
            ped->SetModelIndexNoCreate(kPedModel);
            ped->m_nPedType = PedTypeEnum::TOWNPERSON;
            const CVector at = kSquare + CVector(2.0f * float(i % 4), 2.6f * float(i / 4), 0.0f);
            ped->SetPosition(at);
            ped->SetFlag(EF_USES_COLLISION, true);
            ped->GetContext()->m_Ped = ped;
            ped->SetStat(31, 100);
            CWorld::Add(ped);
            peds.push_back(ped);
            spots.push_back(at);
        }
        for (int i = 0; i < kCrates; ++i) {
            auto* box = new CObject;
            box->SetModelIndexNoCreate(kCrateModel);
            box->SetPosition(kSquare + CVector(1.0f + 2.0f * float(i % 3), 1.3f + 2.6f * float(i / 3), 0.0f));
            box->SetFlag(EF_USES_COLLISION, true);
            CWorld::Add(box);
        }
        for (int i = 0; i < kCars; ++i) {
            auto* car = new CAutomobile();
            car->SetModelIndexNoCreate(kCarModel);
            car->SetPosition(kSquare + CVector(-1.2f, 2.0f + 4.0f * float(i), 0.0f));
            car->SetFlag(EF_USES_COLLISION, true);
            CWorld::Add(car);
        }
        // Each knows the brawlers nearest him, as many as his memory holds:
        // the track tests the peds its owner knows.
        for (int i = 0; i < kPeds; ++i) {
            std::vector<int> others;
            for (int j = 0; j < kPeds; ++j)
                if (j != i) others.push_back(j);
            std::sort(others.begin(), others.end(), [&](int a, int c) {
                return (spots[a] - spots[i]).Magnitude() < (spots[c] - spots[i]).Magnitude();
            });
            PedMemory& memory = peds[i]->m_PedMemory;
            memory.m_nKnownPeds = 0;
            for (int j : others)
                if (memory.m_nKnownPeds < PedMemory::kMaxKnownPeds) memory.m_apKnownPeds[memory.m_nKnownPeds++] = peds[j];
        }
        CTimer::m_snTimeInMilliseconds = 1000;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        for (CPed* ped : peds) ped->GetActionController()->Play(swing);
    }

    // Where ped i's hand is at frame f: on its arc, a turn a second, each
    // ped a little apart in phase.
    CVector Hand(int i, int f) const {
        const float a = 2.0f * kPi * float(f) / 30.0f + 0.7f * float(i);
        return spots[i] + CVector(kReach * std::cos(a), kReach * std::sin(a), 0.0f);
    }
};

// What the ped's swing booked this frame: its hit records a frame old.
int NewlyStruck(CPed* ped) {
    int n = 0;
    for (int i = 0; Track* t = ped->GetActionController()->GetRunningTrack(i); ++i) {
        const auto* swing = dynamic_cast<const WeaponCollisionTrack*>(t);
        if (swing == nullptr) continue;
        for (const CollisionHitRecord& hit : swing->m_Hits)
            n += hit.m_Entity.Get() != nullptr && hit.m_fTime <= kStep * 1.01f ? 1 : 0;
    }
    return n;
}

Brawl& TheBrawl() {
    static Brawl brawl;
    return brawl;
}

void BM_WeaponCollisionTracks(benchmark::State& state) {
    Brawl& b = TheBrawl();
    int struck = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            CTimer::m_snTimeInMilliseconds += 33;
            for (int i = 0; i < kPeds; ++i) {
                CPed* ped = b.peds[i];
                ped->SetPosition(b.Hand(i, f));
                ped->GetActionController()->Update(kStep);
                struck += NewlyStruck(ped);
            }
        }
    }
    benchmark::DoNotOptimize(struck);
    state.counters["struck"] = benchmark::Counter(struck, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WeaponCollisionTracks)->Unit(benchmark::kMillisecond);

void BM_PlainSweptSpheres(benchmark::State& state) {
    Brawl& b = TheBrawl();
    int struck = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            CTimer::m_snTimeInMilliseconds += 33;
            for (int i = 0; i < kPeds; ++i) {
                CPed* ped = b.peds[i];
                const CVector from = ped->GetPosition();
                const CVector to = b.Hand(i, f);
                ped->SetPosition(to);
                CColPoint point;
                CEntity* hit = nullptr;
                CWorld::pIgnoreEntity = ped;
                struck += CWorld::ProcessSweptSphere(from, to, kBatRadius, point, hit,
                                                     CWorld::QUERY_PEDS | CWorld::QUERY_OBJECTS |
                                                         CWorld::QUERY_VEHICLES,
                                                     15, false)
                              ? 1
                              : 0;
                CWorld::pIgnoreEntity = nullptr;
            }
        }
    }
    benchmark::DoNotOptimize(struck);
    state.counters["struck"] = benchmark::Counter(struck, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainSweptSpheres)->Unit(benchmark::kMillisecond);

}  // namespace
