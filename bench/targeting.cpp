// The player's targeting under the lock-on button in the sample town's
// crowded square: 23 peds and 20 crates within reach, 600 frames at 30 a
// second. Beside it, a plain loop that judges and scores every candidate
// every frame and tests its line of sight afresh. The refresh intervals and
// the sight cache are meant to bring the targeting to at most half the
// plain loop's time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/flow/TargetingPedAnswers.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/physics/Object.h"
#include "game/physics/ObjectData.h"
#include "game/weapons/TargetingPeds.h"
#include "game/weapons/TargetingSystem.h"

#include "BoxModelBench.h"
#include "TownBuildingsBench.h"

namespace {

constexpr int kPeds = 23;
constexpr int kCrates = 20;
// One benchmark iteration is this whole run: 600 steps of 33 ms, or 19.8 seconds of game time.
constexpr int kFrames = 600;
constexpr int kCrateModel = 12150;
constexpr float kPi = 3.1415927f;
const CVector kSquare(-80.0f, -400.0f, 1.0f);

// The peds' own answers, with the player's lock-on button held throughout.
class HeldLock : public ITargetingPeds {
public:
    // Bound while the square is being constructed, before its constructor installs this wrapper
    // with SetTargetingPeds. Every answer but LockOnInput is passed on to it.
    const ITargetingPeds& peds = GameTargetingPeds();
    int PedSlots() const override { return peds.PedSlots(); }
    CEntity* PedInSlot(int i) const override { return peds.PedInSlot(i); }
    bool IsPlayer(const CEntity* e) const override { return peds.IsPlayer(e); }
    int PadOf(const CEntity* e) const override { return peds.PadOf(e); }
    bool IsDead(const CEntity* e) const override { return peds.IsDead(e); }
    bool IsAttacking(const CEntity* e, const CEntity* o) const override { return peds.IsAttacking(e, o); }
    bool IsAuthority(const CEntity* e) const override { return peds.IsAuthority(e); }
    bool IsProtected(const CEntity* e, const CEntity* o) const override { return peds.IsProtected(e, o); }
    bool CanSelect(const CEntity* o, const CEntity* e) const override { return peds.CanSelect(o, e); }
    int WeaponModel(const CEntity* e) const override { return peds.WeaponModel(e); }
    CEntity* GrappleTarget(const CEntity* e) const override { return peds.GrappleTarget(e); }
    CEntity* PropTarget(const CEntity* e) const override { return peds.PropTarget(e); }
    bool AttackSphere(const CEntity* e, int i, CVector* c) const override { return peds.AttackSphere(e, i, c); }
    // Holds for a player asked about pad 0; any other pad or ped gets false.
    bool LockOnInput(const CEntity* e, int pad) const override { return pad == 0 && peds.IsPlayer(e); }
};

// Builds the scene both benchmarks run on. The world must exist before the player, peds and crates
// are put into it. The targeting code is given the address of the lock member, so the object must
// neither move nor die while targeting runs; Square keeps it as a static.
struct CrowdedSquare {
    CrowdedSquare() {
        StartWorldWithTownBuildings();
        // A fixed seed gives the same crowd on every run. All positions and headings draw from one
        // sequence, so adding a ped or a draw shifts everything placed after it.
        base::SeedRandom(7373);
        // A crate that takes hits and may be aimed at.
        crate = AddAimableCrateModel(kCrateModel);
        player = StandBenchPlayer(kSquare);
        // Everyone within 18 m ahead of the player, in the half he faces.
        auto ahead = [](float minR) {
            // An angle of 0 points along +y and a quarter turn points along -x. The distance grows
            // evenly with its draw: with a minimum of 2, a draw of 0.5 gives 10 m.
            const float a = kPi * (base::RandomReal() - 0.5f);
            const float r = minR + (18.0f - minR) * base::RandomReal();
            return kSquare + CVector(-std::sin(a) * r, std::cos(a) * r, 0.0f);
        };
        for (int i = 0; i < kPeds; ++i) {
            CPed* ped = new CPed;
            // The types go round in threes: 8 greasers, 8 preppies and 7 jocks.
            ped->m_nPedType = i % 3 == 0 ? PedTypeEnum::GREASER : (i % 3 == 1 ? PedTypeEnum::PREPPY : PedTypeEnum::JOCK);
            ped->SetPosition(ahead(2.0f));
            ped->SetHeading(2.0f * kPi * base::RandomReal());
            CWorld::Add(ped);
            peds.push_back(ped);
            // Kept in step with peds by index. Shuffle measures its sway from these places.
            places.push_back(ped->GetPosition());
            // The peds and then the crates, 43 in all, for the plain loop to walk; the targeting
            // system is not handed this list.
            candidates.push_back(ped);
        }
        for (int i = 0; i < kCrates; ++i) {
            CObject* box = new CObject;
            box->SetModelIndexNoCreate(kCrateModel);
            // The square's points lie at z 1, so taking one off puts the crate's origin at z 0.
            box->SetPosition(ahead(3.0f) - CVector(0.0f, 0.0f, 1.0f));
            box->SetFlag(EF_USES_COLLISION, true);
            CWorld::Add(box);
            candidates.push_back(box);
        }
        SetTargetingPeds(&lock);
        targeting = player->GetTargetingSystem();
        // The plain loop scores through this same system, so both benchmarks judge by the same
        // parameters.
        targeting->SetParams(kPi / 2.0f, 1.0f, kPi / 3.0f, 1.0f, 0.1f, 20.0f, kPi, 1.0f, 3.0f, 0.0f, false);
        CTimer::m_snTimeInMilliseconds = 1000;
        CTimer::ms_fTimeStep = 1.0f;
    }
    CPed* player = nullptr;
    TargetingSystem* targeting = nullptr;
    std::vector<CPed*> peds;
    std::vector<CVector> places;
    std::vector<CEntity*> candidates;
    AimableCrateModel crate;
    HeldLock lock;
};

// Built on the first call, which each benchmark makes before its timed loop, so the setup is not
// measured. The second benchmark takes over the clock and the aim as the first left them.
CrowdedSquare& Square() {
    static CrowdedSquare square;
    return square;
}

// The crowd sways a little about its places each frame, so scores really
// change.
void Shuffle(CrowdedSquare& s, int frame) {
    for (size_t i = 0; i < s.peds.size(); ++i) {
        // At most half a metre to either side along x, with the index as phase so that the peds do
        // not move as one. In frame 5, ped 1 has the sine of 1.5 and stands about 0.5 m off. The
        // offset is added to the stored place, not to the current position, so the crowd never
        // drifts.
        const float w = 0.5f * std::sin(0.1f * float(frame) + float(i));
        s.peds[i]->SetPosition(s.places[i] + CVector(w, 0.0f, 0.0f));
    }
}

void BM_PlayerTargetingUnderLock(benchmark::State& state) {
    CrowdedSquare& s = Square();
    int locked = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            // The clock runs on across iterations though the frame number starts again at 0.
            // Setting it back would upset whatever the targeting times by it.
            CTimer::m_snTimeInMilliseconds += 33;
            Shuffle(s, f);
            s.targeting->Update(false);
            // Counts the frames that end with a target. Averaged over the iterations it lies
            // between 0 and 600, and can be set beside the plain loop's figure to see that both
            // found something to aim at.
            locked += s.targeting->GetTarget() != nullptr ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(locked);
    state.counters["locked"] = benchmark::Counter(locked, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayerTargetingUnderLock)->Unit(benchmark::kMillisecond);

// Borrows the system's judging and scoring but never calls its Update, so the choice of the best
// candidate is made here, anew in each frame.
void BM_PlainScoreEveryCandidateEveryFrame(benchmark::State& state) {
    CrowdedSquare& s = Square();
    TargetingSystem& t = *s.targeting;
    int locked = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            CTimer::m_snTimeInMilliseconds += 33;
            Shuffle(s, f);
            const CVector eye = s.player->GetPosition() + CVector(0.0f, 0.0f, 1.2f);
            // The aim is set from the eye point, 1.2 m above the player's position, before any
            // candidate is judged in this frame.
            t.SetAim(eye, eye, s.player->GetForwardVector());
            CEntity* best = nullptr;
            float bestScore = TargetingSystem::kNoneScore;
            for (CEntity* e : s.candidates) {
                const float score = t.CalcTargetScore(t.EvaluateTarget(e), e, false);
                // A candidate without a score is dropped before the sight test, so it costs no
                // line through the world.
                if (score == TargetingSystem::kNoneScore) continue;
                CColPoint point;
                CEntity* hit = nullptr;
                // The line ends at half the candidate's height above its position: 0.9 m up for a
                // height of 1.8.
                const CVector to = e->GetPosition() + CVector(0.0f, 0.0f, 0.5f * e->GetHeight());
                // The line ends inside the candidate, whose own collision would otherwise count as
                // blocking it. The setting is global, so it is cleared straight after the test, or
                // later lines would pass through this entity too.
                CWorld::pIgnoreEntity = e;
                const bool blocked = CWorld::ProcessLineOfSight(eye, to, point, hit, 0x4b);
                CWorld::pIgnoreEntity = nullptr;
                // The sight test has already run by now, even for a candidate that cannot win.
                // Comparing scores first would skip tests and make the plain loop cheaper than the
                // one described. On equal scores the earlier candidate stays.
                if (blocked || score <= bestScore) continue;
                best = e;
                bestScore = score;
            }
            // Counted as in BM_PlayerTargetingUnderLock, one for each frame with a winner;
            // DoNotOptimize then keeps the compiler from dropping the total.
            locked += best != nullptr ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(locked);
    state.counters["locked"] = benchmark::Counter(locked, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainScoreEveryCandidateEveryFrame)->Unit(benchmark::kMillisecond);

}  // namespace
