// The social step of 24 peds walking on the sample disc's town, half of
// them paired in exchanges: each ped's social update and its decision
// whether to socialise, beside the world's frame step of the same scene.
// Both run in the same process, alternately; the counter gives the social
// step as a fraction of the world's.
#include <benchmark/benchmark.h>

#include "SampleTownBench.h"
#include "game/ai/PedSocial.h"

namespace {

void BM_SocialStepVersusWorldStep(benchmark::State& state) {
    Town& town = TheTown();
    CTimer::ms_fTimeStep = 50.0f / 30.0f;
    std::vector<CPed*> peds;
    for (int i = 0; i < kPeds; ++i) {
        peds.push_back(AddWalkingStreetPed(town, i, -1.0f, 9));  // townsfolk
    }
    // Half of them in six exchanges, opened as a wish to socialise opens them.
    int opened = 0;
    for (int i = 0; i + 1 < kPeds / 2; i += 2) {
        peds[size_t(i)]->m_PedSocial.SetWantsToSocializeWithPed(peds[size_t(i + 1)], true, kSocialAnimNone, false);
        opened += peds[size_t(i)]->m_PedSocial.ShouldSocialize() ? 1 : 0;
    }

    int frames = 0, yes = 0;
    std::vector<double> world, social;
    for (auto _ : state) {
        ++frames;
        auto t0 = Clock::now();
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        auto t1 = Clock::now();
        for (CPed* ped : peds) {
            ped->m_PedSocial.Update();
            yes += ped->m_PedSocial.ShouldSocialize() ? 1 : 0;
        }
        auto t2 = Clock::now();
        world.push_back(std::chrono::duration<double>(t1 - t0).count());
        social.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    benchmark::DoNotOptimize(yes);
    const double w = Median(world), s = Median(social);
    state.counters["world_ms"] = w * 1e3;
    state.counters["social_ms"] = s * 1e3;
    state.counters["social_x_world"] = w > 0.0 ? s / w : 0.0;
    state.counters["exchanges"] = opened;
    state.counters["frames"] = frames;
    for (CPed* ped : peds) {
        CWorld::Remove(ped);
        delete ped;
    }
}

}  // namespace

BENCHMARK(BM_SocialStepVersusWorldStep)->Iterations(300)->Unit(benchmark::kMillisecond);
