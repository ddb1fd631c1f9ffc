// The mission manager's frame over a table of 500 missions of which 100 are
// offered, each playing its "Active" node (three running tracks, in place of
// a trigger track) while the activation pass tests three missions' conditions
// a frame; beside it, a plain loop updating the same 100 trigger controllers.
// Both report the time per offered mission.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/Catalogues.h"
#include "game/missions/MissionMgr.h"
#include "writers/actiontree/CatText.h"

namespace {

constexpr int kMissions = 500;
// Must equal the number of missions that BenchMissionTree leaves without a condition: one in five
// of 500, so 100. GetMissionScene compares the live count with it, and both benchmarks scale their
// counter by it.
constexpr int kOffered = 100;

// Builds the catalogue source as text: the shared condition and tracks first, then one bank with
// kMissions playables, whose closing brace is added at the return.
std::string BenchMissionTree() {
    std::string text = "condition no False\ntrack a Print s32 8 1\ntrack b Print s32 8 1\ntrack c Print s32 8 0\n"
                       "track md MissionData m_nType 3\nbank MissionBank {\n";
    for (int i = 0; i < kMissions; ++i) {
        // Indices divisible by 5 get no condition; the others get "if no", which names the False
        // condition declared above. So Errand0 and Errand5 can be offered, while Errand1 to
        // Errand4 stay out but still have a condition to test.
        text += "  playable Errand" + std::to_string(i) + (i % 5 == 0 ? "" : " if no") + " play md {\n";
        text += "    leaf Active play a b c\n    leaf Run play a\n  }\n";
    }
    return text + "}\n";
}

struct MissionScene {
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    bool ready = false;
};

// Built once, on the first call, and shared by both benchmarks. The scene is never deleted, so the
// tree it owns lasts as long as the process. A failed compile or decompress returns early with
// ready still false, and later calls get that same result without a retry.
MissionScene& GetMissionScene() {
    static MissionScene* s_Scene = [] {
        InstallActionTreeCatalogues();
        ActionTreeNamePath::InitStatic();
        Track::Init();
        Condition::Init();
        auto* scene = new MissionScene;
        std::vector<uint8_t> image;
        std::string error;
        if (!actc::CompileCatText(BenchMissionTree(), &image, &error)) return scene;
        scene->tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Missions.cat", &error));
        if (!scene->tree) return scene;
        g_MissionMgr.InitFromTree(scene->tree.get());
        g_MissionMgr.Reset();
        CTimer::ms_fTimeStep = 1.0f;
        g_MissionMgr.UpdateActivations(true);
        int offered = 0;
        // A negative mission number marks an unused slot, so each comparison adds 0 or 1.
        for (int i = 0; i < CMissionMgr::kMaxActiveInsts; ++i) offered += g_MissionMgr.ActiveInst(i).GetMission() >= 0;
        // Guards the figures: a table of another size, or another number of offered missions,
        // would make the per-mission time wrong, so the benchmarks skip instead.
        scene->ready = g_MissionMgr.GetMissionsNum() == kMissions && offered == kOffered;
        return scene;
    }();
    return *s_Scene;
}

void BM_MissionMgrUpdate(benchmark::State& state) {
    if (!GetMissionScene().ready) {
        state.SkipWithError("the mission table did not build");
        return;
    }
    for (auto _ : state) {
        g_MissionMgr.Update();
        benchmark::ClobberMemory();
    }
    // Rate and invert together give seconds per offered mission: 1,000 frames in 0.01 s are
    // 100,000 mission updates, shown as 100 ns.
    state.counters["per_offered"] = benchmark::Counter(static_cast<double>(state.iterations()) * kOffered,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MissionMgrUpdate);

// The same trigger controllers updated in a plain loop, with no activations,
// outcome controllers or tutorial bookkeeping.
void BM_PlainControllerLoop(benchmark::State& state) {
    if (!GetMissionScene().ready) {
        state.SkipWithError("the mission table did not build");
        return;
    }
    // Gathered before timing, so the loop pays for neither the slot scan nor the test for unused
    // slots.
    std::vector<ActionController*> controllers;
    for (int i = 0; i < CMissionMgr::kMaxActiveInsts; ++i)
        if (g_MissionMgr.ActiveInst(i).GetMission() >= 0) controllers.push_back(g_MissionMgr.ActiveInst(i).GetTriggerController());
    // With the time step of 1.0 set by the scene this is 0.02 s.
    const float seconds = CTimer::ms_fTimeStep / 50.0f;
    ActionContext& context = g_MissionMgr.MissionContext();
    for (auto _ : state) {
        for (ActionController* controller : controllers) {
            // One context serves all the controllers, so it has to be pointed at each one before
            // that one's update.
            context.m_pController = controller;
            controller->Update(seconds);
        }
        benchmark::ClobberMemory();
    }
    state.counters["per_offered"] = benchmark::Counter(static_cast<double>(state.iterations()) * kOffered,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainControllerLoop);

}  // namespace
