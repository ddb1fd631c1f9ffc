// A frame's stimulus choice for 24 townsfolk in the sample town over a full
// buffer of 87 stimuli, each ped also asking whether it sees the subject of
// every stimulus it perceives: once through the sight cache (PedSense::CanSee,
// aged a frame each pass) and once as a plain double loop of uncached line
// of sight tests against the town's buildings. The cache is meant to cost at
// most half the plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/ai/PedSense.h"
#include "game/ai/StimulusBuffer.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"

#include "TownBuildingsBench.h"

namespace {

constexpr int kPeds = 24;
constexpr float kPi = 3.1415927f;

// The town's buildings with their collision in the world, 24 townsfolk
// round the square and the streets beside it, and 87 stimuli whose
// subjects are the townsfolk.
struct SensesTown {
    SensesTown() {
        StartWorldWithTownBuildings();
        base::SeedRandom(4242);
        for (int i = 0; i < kPeds; ++i) {
            CPed* ped = new CPed;
            ped->m_nPedType = PedTypeEnum::TOWNPERSON;
            const float x = -110.0f + 60.0f * base::RandomReal();
            const float y = -420.0f + 45.0f * base::RandomReal();
            ped->SetPosition(CVector(x, y, 1.0f));
            ped->SetHeading(2.0f * kPi * base::RandomReal());
            ped->m_PedSense.SetVision(kPi * 2.0f / 3.0f, 30.0f);
            peds.push_back(ped);
        }
        CStimulusBuffer::Initialise();
        CTimer::m_snTimeInMilliseconds = 1000;
        for (int k = 0; k < static_cast<int>(CStimulusBuffer::kMaxStimuli); ++k) {
            CEntity* subject = peds[size_t(k % kPeds)];
            CEntity* object = peds[size_t((k / kPeds + k + 1) % kPeds)];
            const CVector at = subject->GetPosition() + CVector(2.0f, 1.0f, 0.0f);
            CStimulusBuffer::AddStimulus(k, subject, object, &at, 20.0f, 25.0f);
        }
    }
    std::vector<CPed*> peds;
};

SensesTown& Town() {
    static SensesTown town;
    return town;
}

void BM_StimulusChoiceWithSightCache(benchmark::State& state) {
    SensesTown& town = Town();
    int seen = 0;
    for (auto _ : state) {
        for (CPed* ped : town.peds) {
            ped->m_PedSense.Update();
            CStimulusBuffer::UpdatePedStimulus(ped, &ped->m_pCurrentStimulus);
            for (uint32_t i = 0; i < CStimulusBuffer::GetNumStimuli(); ++i) {
                CStimulus* s = CStimulusBuffer::GetStimulus(i);
                if (s->SensedByPed(ped)) seen += ped->m_PedSense.CanSee(s->m_pSubject.Get()) ? 1 : 0;
            }
        }
    }
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_StimulusChoiceWithSightCache);

void BM_StimulusChoicePlainSight(benchmark::State& state) {
    SensesTown& town = Town();
    int seen = 0;
    for (auto _ : state) {
        for (CPed* ped : town.peds) {
            CStimulusBuffer::UpdatePedStimulus(ped, &ped->m_pCurrentStimulus);
            for (uint32_t i = 0; i < CStimulusBuffer::GetNumStimuli(); ++i) {
                CStimulus* s = CStimulusBuffer::GetStimulus(i);
                if (s->SensedByPed(ped)) seen += ped->m_PedSense.OurPedCanSeeThisOne(s->m_pSubject.Get(), false) ? 1 : 0;
            }
        }
    }
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_StimulusChoicePlainSight);

}  // namespace
