// 24 peds of the sample humanoid walking on the sample disc's town: the
// world's frame step for them (their control, animation, collision against
// the town's ground and the steps around them), side by side with the same
// 24 render objects advanced by the animation manager alone plus one
// vertical ground probe each. Both run in the same process, alternately;
// the counter gives the world's step as a multiple of the plain one.
#include <benchmark/benchmark.h>

#include "SampleTownBench.h"

namespace {

void BM_PedsWorldStepVersusAnimationAndProbe(benchmark::State& state) {
    Town& town = TheTown();
    CTimer::ms_fTimeStep = 50.0f / 30.0f;

    // The peds, each walking its cycle, started at a different point of it.
    std::vector<CPed*> peds;
    for (int i = 0; i < kPeds; ++i) {
        CPed* ped = AddWalkingStreetPed(town, i, 1.5707964f, -1);
        for (int k = 0; k <= i; ++k) ped->UpdateAnim();
        peds.push_back(ped);
    }
    // The same figures as plain render objects.
    std::vector<AM_RenObj> bodies(kPeds);
    std::vector<CVector> places(kPeds), motion(kPeds);
    for (int i = 0; i < kPeds; ++i) {
        if (RV_AnimationManager::gAnimationManager.CreateModelInstance(&bodies[size_t(i)], formats::kHumanoidWalk,
                                                                       town.animModel, false, true) != 0) {
            Fail("a plain figure has no model instance");
        }
        bodies[size_t(i)].m_pRootMotionOut = &motion[size_t(i)];
        places[size_t(i)] = peds[size_t(i)]->GetPosition();
    }

    const float dt = CTimer::ms_fTimeStep / 50.0f;
    // How far the world's step plays each ped's cycle (seconds, looping).
    int frames = 0;
    std::vector<double> world, plain;
    float sink = 0.0f;
    for (auto _ : state) {
        ++frames;
        auto t0 = Clock::now();
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        auto t1 = Clock::now();
        for (int i = 0; i < kPeds; ++i) {
            RV_AnimationManager::gAnimationManager.Update(&bodies[size_t(i)], dt, 1, nullptr);
            CVector& p = places[size_t(i)];
            p.x -= motion[size_t(i)].y;
            bool found = false;
            p.z = GroundBelow(p, &found);
            sink += p.z;
        }
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        auto t2 = Clock::now();
        world.push_back(std::chrono::duration<double>(t1 - t0).count());
        plain.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    benchmark::DoNotOptimize(sink);
    const double w = Median(world), p = Median(plain);
    state.counters["world_ms"] = w * 1e3;
    state.counters["plain_ms"] = p * 1e3;
    state.counters["world_x_plain"] = p > 0.0 ? w / p : 0.0;
    float travelled = 0.0f;
    for (int i = 0; i < kPeds; ++i) {
        CVector d = StreetPlaceOf(i) - peds[size_t(i)]->GetPosition();
        d.z = 0.0f;
        travelled += d.Magnitude();
    }
    state.counters["ped_metres"] = travelled / kPeds;
    // Whether the world's step animated the peds: matrices that moved
    // between the last two frames.
    const CMatrix* pelvis = peds[0]->m_pAnimInstance->GetJointMatrix(formats::kHjLeftFoot);
    const CMatrix before = pelvis != nullptr ? *pelvis : CMatrix();
    CWorld::Process();
    RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    const CMatrix* after = peds[0]->m_pAnimInstance->GetJointMatrix(formats::kHjLeftFoot);
    state.counters["ped_foot_moved_m"] = after != nullptr ? (after->pos - before.pos).Magnitude() : -1.0;
    state.counters["frames"] = frames;

    for (AM_RenObj& body : bodies) RV_AnimationManager::gAnimationManager.DestroyModelInstance(&body, false);
    for (CPed* ped : peds) {
        CWorld::Remove(ped);
        delete ped;
    }
}

}  // namespace

BENCHMARK(BM_PedsWorldStepVersusAnimationAndProbe)->Iterations(300)->Unit(benchmark::kMillisecond);
