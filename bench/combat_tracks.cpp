// A brawl on the town square: 24 peds (all the ped pool holds) in four
// gangs, five fighters round one victim who strolls a ring and every six
// seconds dashes off, for 600 frames at 30 a second on a walkable floor
// laid over the square. In each gang one fighter chases its victim and
// swings at him; the others take combat positions round him through their
// zones, and whoever holds one of the victim's fight tokens attacks while
// the rest wait and block. Each fighter plays a node of one small tree
// built here. Beside it, a plain loop steering the same fighters to fixed
// ring spots round their victims with the same steering call. Both move
// the peds by the same stand-in step, so the difference is the tracks' own
// work (zone and spot choice, spot and line tests, the fight requests, the
// tokens). The brawl is meant to stay within twice the plain loop's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/Catalogues.h"
#include "game/actiontree/tracks/CombatLocoTrack.h"
#include "game/ai/PedCombat.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/world/World.h"
#include "support/WalkableMeshes.h"
#include "writers/actiontree/CatText.h"
#include "writers/formats/SampleCollision.h"

#include "TownBuildingsBench.h"

namespace {

constexpr int kGangs = 4;
constexpr int kGangSize = 5;  // fighters; with the victim, six
constexpr int kFighters = kGangs * kGangSize;
constexpr int kFrames = 600;
constexpr float kStep = 1.0f / 30.0f;
constexpr float kBrawlPi = 3.1415927f;
constexpr float kStride = 0.05f;     // metres a fighter steps a frame at full intention
constexpr float kRingRadius = 1.2f;  // the plain loop's spots round the victim
const CVector kSquareCentre(-90.5f, -387.5f, 1.0f);  // a standing ped's centre
constexpr float kFloorZ = 0.0f;

// Fight: combat position and attacks. Wait: combat position and a held
// block. Chase: straight after the victim, swinging when close.
const char* const kBrawlTree = R"(track loco CombatLoco s32 8 1 s32 24 0 s32 28 0
track hit Attack s32 8 1 f32 24 0.5 f32 28 1.25 s32 32 0 s32 36 4000
track guard Block s32 8 1 s32 24 0 f32 28 1.5
track chase ChaseLoco s32 8 1 f32 24 1.0 f32 28 1.0 s32 32 1
bank Brawl {
  leaf Fight play loco hit
  leaf Wait play loco guard
  leaf Chase play chase hit
}
)";

void Fail(const char* what) {
    std::fprintf(stderr, "bench_combat_tracks: %s\n", what);
    std::exit(1);
}

struct Gang {
    CPed* victim = nullptr;
    CVector centre;  // of the victim's stroll
    CPed* fighters[kGangSize] = {};
    CVector starts[kGangSize];
    ActionNode* playing[kGangSize] = {};
};

struct Brawl {
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    ActionNode* fight = nullptr;
    ActionNode* wait = nullptr;
    ActionNode* chase = nullptr;
    std::vector<std::unique_ptr<CPedActionTree>> pedTrees;
    std::unique_ptr<navtest::WalkableMesh> floor;
    Gang gangs[kGangs];

    Brawl() {
        InstallActionTreeCatalogues();
        ActionTreeNamePath::InitStatic();
        Track::Init();
        Condition::Init();
        GlobalNameInit();
        StartWorldWithTownBuildings();
        // The square's walkable floor, 40 m a side, for the steering's paths.
        floor = navtest::MakeWalkable(formats::GroundPatch("brawlfloor", 4, 10.0f, true),
                                      CVector(kSquareCentre.x, kSquareCentre.y, kFloorZ));
        std::vector<uint8_t> image;
        std::string error;
        if (!actc::CompileCatText(kBrawlTree, &image, &error)) Fail(error.c_str());
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Brawl.cat", &error));
        if (!tree) Fail(error.c_str());
        fight = ActionNode::Find("./Fight", tree.get());
        wait = ActionNode::Find("./Wait", tree.get());
        chase = ActionNode::Find("./Chase", tree.get());
        if (fight == nullptr || wait == nullptr || chase == nullptr) Fail("a brawl node is missing");

        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        // The gangs at the square's four corners, 9 m apart.
        for (int g = 0; g < kGangs; ++g) {
            Gang& gang = gangs[g];
            gang.centre = kSquareCentre + CVector(9.0f * float(g % 2) - 4.5f, 9.0f * float(g / 2) - 4.5f, 0.0f);
            gang.victim = NewPed(gang.centre);
            PedMemory& known = gang.victim->m_PedMemory;
            known.m_nKnownPeds = 0;
            for (int i = 0; i < kGangSize; ++i) {
                const float a = 2.0f * kBrawlPi * float(i) / float(kGangSize);
                gang.starts[i] = gang.centre + CVector(3.0f * std::cos(a), 3.0f * std::sin(a), 0.0f);
                CPed* ped = NewPed(gang.starts[i]);
                ped->m_PedMemory.SetTarget(gang.victim);
                gang.fighters[i] = ped;
                if (known.m_nKnownPeds < PedMemory::kMaxKnownPeds) known.m_apKnownPeds[known.m_nKnownPeds++] = ped;
            }
        }
    }

    // A ped who sees all round to 30 m.
    CPed* NewPed(const CVector& at) {
        auto* ped = new CPed;
        if (ped == nullptr) Fail("the ped pool is full");
        if (ped->m_pPedActionTree == nullptr) {
            pedTrees.push_back(std::make_unique<CPedActionTree>());
            ped->m_pPedActionTree = pedTrees.back().get();
        }
        ped->m_nPedType = PedTypeEnum::TOWNPERSON;
        ped->SetPosition(at);
        ped->SetHeading(0.0f);
        ped->GetContext()->m_Ped = ped;
        ped->m_PedSense.SetVision(2.0f * kBrawlPi, 30.0f);
        return ped;
    }
};

Brawl& TheBrawl() {
    static Brawl brawl;
    return brawl;
}

// Where a victim is at frame f: a slow stroll round his gang's centre,
// with a dash of a second's length every six seconds that takes him well
// out of reach (and the gang after him).
CVector VictimAt(const Gang& gang, int g, int f) {
    const int phase = f % 180;
    const float stroll = 0.25f * float(f) / 30.0f + 1.3f * float(g);
    const float dash = phase < 150 ? 0.0f : 6.0f * std::sin(kBrawlPi * float(phase - 150) / 30.0f);
    const float r = 1.5f + dash;
    return gang.centre + CVector(r * std::cos(stroll), r * std::sin(stroll), 0.0f);
}

// Moves the victim to frame f's place, his intention the way and speed he
// goes, as a walking ped's would be.
void MoveVictim(const Gang& gang, int g, int f) {
    const CVector from = gang.victim->GetPosition();
    const CVector to = VictimAt(gang, g, f);
    gang.victim->SetPosition(to);
    ActionIntention* intention = gang.victim->GetActionIntention();
    if (intention == nullptr) return;
    CVector d = to - from;
    d.z = 0.0f;
    const float step = d.Magnitude();
    if (step > 1.0e-4f) d.Normalize();
    intention->m_IntentionVectors[0] = intention->m_IntentionVectors[1] = d;
    intention->m_fThrottle = step / kStride;
}

// The stand-in step: the ped goes the way its intention points, at the
// speed it asks (a chase's up to three times a walk).
void StepPed(CPed* ped) {
    const ActionIntention* intention = ped->GetActionIntention();
    if (intention == nullptr || intention->m_fThrottle <= 0.0f) return;
    CVector d = intention->m_IntentionVectors[0];
    d.z = 0.0f;
    if (d.MagnitudeSqr() < 1.0e-6f) return;
    d.Normalize();
    ped->SetPosition(ped->GetPosition() + kStride * std::min(intention->m_fThrottle, 3.0f) * d);
}

void Restart(Brawl& b) {
    for (int g = 0; g < kGangs; ++g) {
        Gang& gang = b.gangs[g];
        gang.victim->SetPosition(VictimAt(gang, g, 0));
        for (int i = 0; i < kGangSize; ++i) gang.fighters[i]->SetPosition(gang.starts[i]);
    }
}

void Tick() {
    CTimer::m_snPreviousTimeInMilliseconds = CTimer::m_snTimeInMilliseconds;
    CTimer::m_snTimeInMilliseconds += 33;
    ++CTimer::m_FrameCounter;
}

struct Tally {
    int attacking = 0;  // fighter-frames spent in the attack node
    int chasing = 0;    // fighter-frames the combat locomotion chased
};

// 600 frames of the brawl: the victims hand out their tokens, each fighter
// plays the node its token gives it and its tracks update.
Tally BrawlFrames(Brawl& b) {
    const uint32_t start = CTimer::m_snTimeInMilliseconds;
    Restart(b);
    Tally tally;
    for (int f = 0; f < kFrames; ++f) {
        Tick();
        for (int g = 0; g < kGangs; ++g) {
            Gang& gang = b.gangs[g];
            MoveVictim(gang, g, f);
            gang.victim->m_PedCombat.Update();
            for (int i = 0; i < kGangSize; ++i) {
                CPed* ped = gang.fighters[i];
                ActionNode* want = i == 0 ? b.chase : gang.victim->m_PedCombat.CarryingToken(ped) ? b.fight : b.wait;
                ActionController* controller = ped->GetActionController();
                if (want != gang.playing[i]) {
                    controller->Play(want);
                    gang.playing[i] = want;
                }
                ped->m_PedCombat.Update();
                controller->Update(kStep);
                StepPed(ped);
                tally.attacking += want == b.fight ? 1 : 0;
                tally.chasing += ped->m_PedFlags.Get(kPedFlagChasingTarget) ? 1 : 0;
            }
        }
    }
    CTimer::m_snTimeInMilliseconds = start;
    return tally;
}

// The same frames by a plain loop: each fighter steered at its fixed spot
// on a ring round its victim.
void PlainFrames(Brawl& b) {
    const uint32_t start = CTimer::m_snTimeInMilliseconds;
    Restart(b);
    for (int f = 0; f < kFrames; ++f) {
        Tick();
        for (int g = 0; g < kGangs; ++g) {
            Gang& gang = b.gangs[g];
            MoveVictim(gang, g, f);
            const CVector victim = gang.victim->GetPosition();
            for (int i = 0; i < kGangSize; ++i) {
                CPed* ped = gang.fighters[i];
                const float a = 2.0f * kBrawlPi * float(i) / float(kGangSize);
                const CVector spot = victim + CVector(kRingRadius * std::cos(a), kRingRadius * std::sin(a), 0.0f);
                ped->m_SteeringBehaviour.MakeForTarget(spot, CombatLocoTrack::kSteerFlags, 1.0f, 0.3f, nullptr, 0);
                StepPed(ped);
            }
        }
    }
    CTimer::m_snTimeInMilliseconds = start;
}

void BM_CombatTracks(benchmark::State& state) {
    Brawl& b = TheBrawl();
    Tally tally;
    for (auto _ : state) {
        const Tally t = BrawlFrames(b);
        tally.attacking += t.attacking;
        tally.chasing += t.chasing;
    }
    state.counters["attacking"] = benchmark::Counter(tally.attacking, benchmark::Counter::kAvgIterations);
    state.counters["chasing"] = benchmark::Counter(tally.chasing, benchmark::Counter::kAvgIterations);
    state.counters["peds"] = kFighters + kGangs;
}
BENCHMARK(BM_CombatTracks)->Unit(benchmark::kMillisecond);

void BM_PlainRingSteering(benchmark::State& state) {
    Brawl& b = TheBrawl();
    for (auto _ : state) PlainFrames(b);
    state.counters["peds"] = kFighters + kGangs;
}
BENCHMARK(BM_PlainRingSteering)->Unit(benchmark::kMillisecond);

}  // namespace
