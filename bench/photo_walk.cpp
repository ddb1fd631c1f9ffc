// One whole walk over everything in a photo, as a photography script asks
// it: PhotoGetEntityStart, then PhotoGetEntityNext through the command table
// until it reports the end, over full object, vehicle, ped and prop pools
// on the sample town's square. Beside it, a plain loop over the same slots
// asking the player's targeting and the line test directly. The walk's own
// bookkeeping should cost at most 1.3 times the plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/flow/TargetingPedAnswers.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/physics/Object.h"
#include "game/physics/ObjectData.h"
#include "game/vehicles/Automobile.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingPeds.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/World.h"

#include "BoxModelBench.h"
#include "TownBuildingsBench.h"
#include "support/CommandRow.h"

namespace {

constexpr int kCrateModel = 12150;
constexpr float kPi = 3.1415927f;
constexpr int kSightFlags = 0x4B;
const CVector kSquare(-80.0f, -400.0f, 1.0f);


// Somewhere within 30 m of the square, any side of the player.
CVector Around() {
    // An angle of 0 points along +y and a quarter turn along -x. The distance starts at 1.5 m to
    // keep the player's own spot clear; a random 0.5 gives 15.75 m.
    const float a = 2.0f * kPi * base::RandomReal();
    const float r = 1.5f + 28.5f * base::RandomReal();
    return kSquare + CVector(-std::sin(a) * r, std::cos(a) * r, 0.0f);
}

// The scene both benchmarks share. The order of construction matters: world, seed, crate model and
// player come before the pools are filled, and targeting is updated only once everything is in
// place.
struct FullSquare {
    FullSquare() {
        StartWorldWithTownBuildings();
        // A fixed seed ahead of the first Around call makes the placing repeatable from run to
        // run.
        base::SeedRandom(9191);
        // A crate that takes hits and may be aimed at.
        crate = AddAimableCrateModel(kCrateModel);
        player = StandBenchPlayer(kSquare);
        g_Controller0Ped = player;
        // Every pool filled to its last slot.
        while (CPed* ped = new CPed) {
            // The loop ends when new yields null, which is how a full pool shows itself, so the
            // body only ever sees a ped that got a slot. The three loops after it work the same
            // way.
            ped->m_nPedType = PedTypeEnum::TOWNPERSON;
            ped->SetPosition(Around());
            CWorld::Add(ped);
        }
        while (CObject* box = new CObject) {
            box->SetModelIndexNoCreate(kCrateModel);
            // Around returns points at z = 1, so the crate's origin ends up at z = 0.
            box->SetPosition(Around() - CVector(0.0f, 0.0f, 1.0f));
            box->SetFlag(EF_USES_COLLISION, true);
            // Peds and crates are added to the world here; the cars and props below are only given
            // a position, and the plain loop reaches them through their pool slots.
            CWorld::Add(box);
        }
        while (CAutomobile* car = new CAutomobile) car->SetPosition(Around());
        while (CPropAnim* prop = new CPropAnim) prop->SetPosition(Around());

        SetTargetingPeds(&GameTargetingPeds());
        targeting = player->GetTargetingSystem();
        targeting->SetParams(kPi / 2.0f, 1.0f, kPi / 3.0f, 1.0f, 0.1f, 20.0f, kPi, 1.0f, 3.0f, 0.0f, false);
        // Time is set before the single Update. Neither benchmark loop advances the clock or
        // updates targeting again, so each pass asks about the same frozen scene.
        CTimer::m_snTimeInMilliseconds = 1000;
        CTimer::ms_fTimeStep = 1.0f;
        targeting->Update(true);
        g_CameraManager.m_vecPosition = kSquare + CVector(0.0f, 0.0f, 1.5f);
        L = ScriptVM::Open();
        start = CommandRow("PhotoGetEntityStart");
        next = CommandRow("PhotoGetEntityNext");
    }
    CPed* player = nullptr;
    TargetingSystem* targeting = nullptr;
    AimableCrateModel crate;
    lua_State* L = nullptr;
    CommandRowFunction start = nullptr, next = nullptr;
};

// Built on the first call, which both benchmarks make before their timed loops, so the set-up is
// not measured.
FullSquare& Square() {
    static FullSquare square;
    return square;
}

void BM_PhotoGetEntityNextWalk(benchmark::State& state) {
    FullSquare& s = Square();
    if (s.start == nullptr || s.next == nullptr || s.L == nullptr) {
        state.SkipWithError("no photo rows");
        return;
    }
    int found = 0;
    for (auto _ : state) {
        ScriptVM::SetTop(s.L, 0);
        s.start(s.L);
        for (;;) {
            // The row is called directly, so nobody else clears the stack. Without this, index 1
            // would still hold an older result and the end mark would be missed.
            ScriptVM::SetTop(s.L, 0);
            s.next(s.L);
            // Tested before counting, so the end mark itself is not counted as an entity.
            if (LuaParam::GetInt(s.L, 1) == -1) break;
            ++found;
        }
    }
    // found adds up over all iterations and kAvgIterations divides it again: 370 after 10 walks is
    // shown as 37.
    state.counters["in_photo"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhotoGetEntityNextWalk)->Unit(benchmark::kMicrosecond);

// Tells whether one slot's entity counts as in the photo. An empty slot is turned away first, and
// the line test runs only for entities that targeting accepts.
bool PlainInFrame(CPed* player, const TargetingSystem& t, CEntity* e) {
    if (e == nullptr) return false;
    const ETargetType kind = t.EvaluateTarget(e);
    const float score = t.CalcTargetScore(kind, e, true);
    if (!t.CanSee(e, false) || score == TargetingSystem::kNoneScore || kind == TARGET_NONE) return false;
    // The player and the entity are stamped with the code after the world's current one, ahead of
    // the line test: at 7 both get 8, and the cast wraps 65,535 round to 0.
    const uint16_t code = uint16_t(CWorld::ms_nCurrentScanCode + 1);
    player->m_nScanCode = code;
    e->m_nScanCode = code;
    // The line ends half the entity's height above its position: at z = 1 with a height of 1.8,
    // that is z = 1.9.
    const CVector middle = e->GetPosition() + CVector(0.0f, 0.0f, 0.5f * e->GetHeight());
    return CWorld::GetIsLineOfSightClear(g_CameraManager.GetPosition(), middle, kSightFlags);
}

void BM_PlainTargetingAndSightOverTheSameSlots(benchmark::State& state) {
    FullSquare& s = Square();
    const TargetingSystem& t = *s.targeting;
    int found = 0;
    for (auto _ : state) {
        for (int i = 0; i < CPools::ms_pObjectPool->GetSize(); ++i)
            found += PlainInFrame(s.player, t, CPools::ms_pObjectPool->GetSlot(i)) ? 1 : 0;
        for (int i = 0; i < CPools::ms_pVehiclePool->GetSize(); ++i)
            found += PlainInFrame(s.player, t, CPools::ms_pVehiclePool->GetSlot(i)) ? 1 : 0;
        for (int i = 0; i < CPools::ms_pPedPool->GetSize(); ++i)
            found += PlainInFrame(s.player, t, CPools::ms_pPedPool->GetSlot(i)) ? 1 : 0;
        // The player is also asked about separately, after the ped slots; both stamps then land on
        // the same entity.
        found += PlainInFrame(s.player, t, s.player) ? 1 : 0;
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i)
            found += PlainInFrame(s.player, t, CPools::ms_pPropAnimPool->GetSlot(i)) ? 1 : 0;
    }
    // Same counter name as in the walk, so the two counts can be set side by side.
    state.counters["in_photo"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainTargetingAndSightOverTheSameSlots)->Unit(benchmark::kMicrosecond);

}  // namespace
