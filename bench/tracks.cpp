// Gameplay tracks made from their records against the same tracks made
// with their defaults: 24 peds each play a node of ten tracks, each track
// created, given its record (or not), begun, updated once, ended and
// deleted, as a node that plays once does. Both report the time per ped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/Catalogues.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "writers/actiontree/CatText.h"

namespace {

// Both benchmarks run the same PlayNode loop and differ only in the callable that makes each
// track: one has a compiled record build it, the other has the registry create it by class name.
// GetScene compiles the text tree once, stores records and class names under matching indices, and
// wires up the peds, contexts and controllers. The scene lives until the process ends and is
// shared, so whatever a track leaves on a ped carries over into later iterations. SceneReady has
// to pass before the scene is played, because a failed build leaves null records and no peds.
constexpr int kPeds = 24;
constexpr int kTracks = 10;
constexpr float kDt = 1.0f / 30.0f;

const char* kTree = R"(
track money  AddMoney f32 24 0.25
track combo  ComboCounterAddTrack f32 24 1.5
track special SpecialIncreaseTrack s32 24 3
track sprint SprintIncreaseTrack s32 24 2
track damage Damage f32 16 1.0 f32 24 0.5 s32 32 2
track fall   DamageFalling s32 24 0 f32 32 5.0 f32 36 2.0
track push   AddForce f32 24 1.0 f32 28 2.0 s32 36 1
track stat   StatAddToInt s32 36 7 s32 40 2
track timer  AttackTimerReset f32 24 0.5
track hold   HoldState f32 16 2.0
bank Bench {
  leaf Hurt play money combo special sprint damage fall push stat timer hold
}
)";

// Entry t must be the class of the t-th track in the leaf's play list: index 4 is Damage here and
// "damage" is the fifth name played there. SceneReady checks only for null records, so a class
// changed in one list alone would leave the benchmarks timing different work.
const char* const kClasses[kTracks] = {"AddMoney",     "ComboCounterAddTrack", "SpecialIncreaseTrack", "SprintIncreaseTrack",
                                       "Damage",       "DamageFalling",        "AddForce",             "StatAddToInt",
                                       "AttackTimerReset", "HoldState"};

struct Scene {
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    std::vector<std::unique_ptr<CPed>> peds;
    std::vector<std::unique_ptr<ActionContext>> contexts;
    std::vector<std::unique_ptr<ActionController>> controllers;
    // Null until the tree is built, which is how SceneReady learns that GetScene returned early.
    CompressedTrack* records[kTracks] = {};
    ActionTreeName classes[kTracks];
};

Scene& GetScene() {
    static Scene* s_Scene = [] {
        InstallActionTreeCatalogues();
        ActionTreeNamePath::InitStatic();
        Track::Init();
        Condition::Init();
        CPools::Initialise();
        auto* scene = new Scene;
        std::vector<uint8_t> image;
        std::string error;
        if (!actc::CompileCatText(kTree, &image, &error)) return scene;
        scene->tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Bench.cat", &error));
        if (!scene->tree) return scene;
        ActionNode* node = scene->tree->GetChild(0);
        for (int t = 0; t < kTracks; ++t) {
            scene->records[t] = node->GetCompressedTrack(t);
            // The names are made here, once, so that the timed loop pays for the registry's lookup
            // and not for building a name from text.
            scene->classes[t] = ActionTreeName(kClasses[t]);
        }
        for (int i = 0; i < kPeds; ++i) {
            auto ped = std::make_unique<CPed>();
            // Nothing restores health between iterations, so it starts huge. Floats near 1.0e9 lie
            // 64 apart, so a few points taken off round back to the same value.
            ped->m_fHealth = ped->m_fMaxHealth = 1.0e9f;
            ped->m_fMass = 70.0f;
            auto controller = std::make_unique<ActionController>();
            auto context = std::make_unique<ActionContext>();
            // These are plain pointers. They stay valid when the owners move into the vectors
            // below, since moving a unique_ptr leaves its object where it is.
            context->m_Ped = ped.get();
            context->m_pController = controller.get();
            controller->m_pContext = context.get();
            scene->peds.push_back(std::move(ped));
            scene->contexts.push_back(std::move(context));
            scene->controllers.push_back(std::move(controller));
        }
        return scene;
    }();
    return *s_Scene;
}

bool SceneReady(benchmark::State& state, Scene& scene) {
    for (CompressedTrack* record : scene.records) {
        if (record == nullptr) {
            state.SkipWithError("the bench tree did not build");
            return false;
        }
    }
    return true;
}

// One ped's node: each track begun, updated, ended and deleted.
template <class Make>
void PlayNode(ActionContext* context, Make&& make) {
    for (int t = 0; t < kTracks; ++t) {
        // The loop owns what make returns and deletes it below, so make must hand over a new track
        // on each call.
        Track* track = make(t);
        if (track == nullptr) continue;
        track->Begin(context);
        // The result is kept only so that the call counts as used; the track is ended after one
        // update whatever it returns.
        benchmark::DoNotOptimize(track->Update(kDt));
        track->End();
        delete track;
    }
}

void BM_TracksFromRecords(benchmark::State& state) {
    Scene& scene = GetScene();
    if (!SceneReady(state, scene)) return;
    for (auto _ : state) {
        for (auto& context : scene.contexts)
            PlayNode(context.get(), [&](int t) { return scene.records[t]->Build(); });
        benchmark::ClobberMemory();
    }
    // Rate and invert together give elapsed time divided by the count: 1000 iterations are 24000
    // ped nodes, so 0.048 s reads as 2 microseconds per ped.
    state.counters["per_ped"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPeds,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TracksFromRecords);

void BM_TracksWithDefaults(benchmark::State& state) {
    Scene& scene = GetScene();
    if (!SceneReady(state, scene)) return;
    for (auto _ : state) {
        for (auto& context : scene.contexts)
            PlayNode(context.get(), [&](int t) {
                return static_cast<Track*>(Track::m_TrackRegistry.Create(scene.classes[t]));
            });
        benchmark::ClobberMemory();
    }
    state.counters["per_ped"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPeds,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TracksWithDefaults);

}  // namespace
