// Updating a few hundred action controllers, each playing a node with
// several running tracks, against plain loops that make the same tracks'
// virtual Update calls: over an array of the tracks, and along each
// controller's running list (the intrusive list the controller walks); all
// report the time per controller update.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/Catalogues.h"
#include "writers/actiontree/CatText.h"

namespace {

constexpr int kControllers = 300;
constexpr float kDt = 1.0f / 30.0f;

// Six tracks that run on and keep their node alive, as a typical node's
// animation, sound and locomotion tracks do.
const char* kTree = R"(
track a Print s32 8 1
track b Print s32 8 1 f32 12 0.0
track c Print s32 8 0
track d Print s32 8 0 f32 16 100000.0
track e Print s32 8 1
track f Print s32 8 0
bank Bench {
  leaf Busy play a b c d e f
}
)";

struct Scene {
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    std::vector<std::unique_ptr<ActionController>> controllers;
    std::vector<std::unique_ptr<ActionContext>> contexts;
    // The running tracks of every controller, for the plain loop.
    std::vector<Track*> tracks;
};

Scene& GetScene() {
    static Scene* s_Scene = [] {
        InstallActionTreeCatalogues();
        ActionTreeNamePath::InitStatic();
        Track::Init();
        Condition::Init();
        auto* scene = new Scene;
        std::vector<uint8_t> image;
        std::string error;
        if (!actc::CompileCatText(kTree, &image, &error)) return scene;
        scene->tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Bench.cat", &error));
        if (!scene->tree) return scene;
        ActionNode* busy = scene->tree->GetChild(0);
        for (int i = 0; i < kControllers; ++i) {
            auto controller = std::make_unique<ActionController>();
            auto context = std::make_unique<ActionContext>();
            context->m_pController = controller.get();
            controller->m_pContext = context.get();
            controller->Play(busy);
            controller->Update(kDt);  // begins the tracks
            for (int t = 0; Track* track = controller->GetRunningTrack(t); ++t) scene->tracks.push_back(track);
            scene->controllers.push_back(std::move(controller));
            scene->contexts.push_back(std::move(context));
        }
        return scene;
    }();
    return *s_Scene;
}

void BM_ControllerUpdate(benchmark::State& state) {
    Scene& scene = GetScene();
    if (scene.controllers.empty() || scene.controllers[0]->m_RunningTracks.GetCount() != 6) {
        state.SkipWithError("the bench tree did not build");
        return;
    }
    for (auto _ : state) {
        for (auto& controller : scene.controllers) controller->Update(kDt);
        benchmark::ClobberMemory();
    }
    state.counters["per_controller"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kControllers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ControllerUpdate);

// The same tracks' Update calls in a plain loop, with the controller's
// bookkeeping (lists, times, keep-alive) left out.
void BM_PlainTrackLoop(benchmark::State& state) {
    Scene& scene = GetScene();
    if (scene.tracks.size() != static_cast<size_t>(kControllers) * 6) {
        state.SkipWithError("the bench tree did not build");
        return;
    }
    for (auto _ : state) {
        bool alive = false;
        for (Track* track : scene.tracks) alive |= track->Update(kDt);
        benchmark::DoNotOptimize(alive);
        benchmark::ClobberMemory();
    }
    state.counters["per_controller"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kControllers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainTrackLoop);

// The same calls along each controller's running list.
void BM_PlainListLoop(benchmark::State& state) {
    Scene& scene = GetScene();
    if (scene.tracks.size() != static_cast<size_t>(kControllers) * 6) {
        state.SkipWithError("the bench tree did not build");
        return;
    }
    for (auto _ : state) {
        bool alive = false;
        for (auto& controller : scene.controllers)
            for (NodeSL* l = controller->m_RunningTracks.GetHead(); l; l = l->m_pNext)
                alive |= static_cast<Track*>(l)->Update(kDt);
        benchmark::DoNotOptimize(alive);
        benchmark::ClobberMemory();
    }
    state.counters["per_controller"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kControllers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainListLoop);

}  // namespace
