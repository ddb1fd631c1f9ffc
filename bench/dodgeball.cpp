// A dodgeball match's frame for the computer's side: nine participants on
// the court (two leads playing the lead's game, six team mates keeping
// formation, the referee idle), each steering as its track asks, the
// match's ball bookkeeping and the ball's swept-sphere query through the
// empty world.
// Beside it a plain loop makes the same sweep query and, for the nine, the
// same distance tests (to the ball, to their lead and to the other lead).
// The frame is meant to cost at most twice the loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/Catalogues.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/minigames/dodgeball/DodgeballCameraCtrl.h"
#include "game/minigames/dodgeball/DodgeballAITracks.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/peds/Ped.h"
#include "game/placement/IplStore.h"
#include "game/world/CollisionQuery.h"
#include "game/world/Placeable.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"

namespace {

bool SkipNothing(CEntity*) { return false; }

struct Court {
    Court() {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        CIplStore::Initialise();
        InstallActionTreeCatalogues();
        Track::Init();
        Condition::Init();
        base::SeedRandom(2718);
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::ms_fTimeStep = 1.0f;
        if (!CMiniGameSystem::InitDodgeball()) std::abort();
        game = g_pDodgeballGame;
        game->m_Arena.Build({-4, 8, 0}, {-4, -8, 0}, {0, 0, 0}, 1.0f, 1.0f, 1.0f, 2.0f);
        game->m_pArena = &game->m_Arena;
        for (int i = 0; i < kDodgeballParticipants; ++i) {
            CPed* ped = new CPed;
            peds.push_back(ped);
            CMiniGamePedInfo info;
            info.team = i < kDodgeballPlayers ? i / 4 : 2;
            info.member = i < kDodgeballPlayers ? i % 4 : 0;
            info.ped = ped;
            game->SetPed(info);
            game->m_Peds[i].m_Flags = DodgeballFlags();
            game->m_Peds[i].m_Flags.Set(DodgeballFlags::FirstTeam, i < 4);
            if (i < kDodgeballPlayers) game->m_Peds[i].m_Flags.SetMember(i % 4);
            ped->SetPosition(i < kDodgeballPlayers ? game->m_Arena.m_vStartPos[i] : game->m_Arena.m_vRefereePos);
            contexts[i].m_Ped = ped;
        }
        game->m_Peds[0].m_Flags.Set(DodgeballFlags::IsLead, true);
        game->m_Peds[4].m_Flags.Set(DodgeballFlags::IsLead, true);
        game->m_Peds[8].m_Flags.Set(DodgeballFlags::IsReferee, true);
        game->m_GameFlags.Set(DodgeballGameFlags::Active, true);
        // The other side's lead holds the ball: the match keeps one ball
        // and does not look for another every frame.
        ball = std::make_unique<CWeapon>();
        ball->SetModelIndexNoCreate(kBallModel);
        peds[4]->m_pWeapon = ball.get();
        for (int i = 0; i < kDodgeballPlayers; ++i) {
            std::unique_ptr<DodgeballBaseAITrack> track;
            if (i == 0 || i == 4) track = std::make_unique<DodgeballLeadAITrack>();
            else track = std::make_unique<DodgeballSupportAITrack>();
            track->Reset();
            track->Begin(&contexts[i]);
            tracks.push_back(std::move(track));
        }
        auto idle = std::make_unique<DodgeballIdleAITrack>();
        idle->Reset();
        idle->Begin(&contexts[kDodgeballReferee]);
        tracks.push_back(std::move(idle));
        camera.Reset();
    }
    ~Court() {
        peds[4]->m_pWeapon = nullptr;
        for (ActionContext& context : contexts) context.m_Ped = nullptr;
        tracks.clear();
        CMiniGameSystem::Term();
        for (CPed* ped : peds) delete ped;
        ball.reset();
    }

    // The ball flies across the court and back.
    CVector BallAt(int frame) const {
        const float t = static_cast<float>(frame % 200) / 200.0f;
        return CVector(-3.0f + 6.0f * t, 2.0f * std::sin(6.2831853f * t), 1.0f);
    }
    int Sweep(int frame) const {
        CColPoint contact;
        SweptSphereCollisionQuery query(BallAt(frame), BallAt(frame + 1), 0.2f, 0x9f, &contact, SkipNothing, true,
                                        true, nullptr);
        return query.Process();
    }

    static constexpr int kBallModel = 306;
    CDodgeballGame* game = nullptr;
    std::unique_ptr<CWeapon> ball;
    std::vector<CPed*> peds;
    ActionContext contexts[kDodgeballParticipants];
    std::vector<std::unique_ptr<DodgeballBaseAITrack>> tracks;
    CDodgeballCameraCtrl camera;
};

Court& TheCourt() {
    static Court court;
    return court;
}

void BM_DodgeballMatchFrame(benchmark::State& state) {
    Court& court = TheCourt();
    int frame = 0;
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 33;
        court.game->UpdateBall();
        for (auto& track : court.tracks) benchmark::DoNotOptimize(track->Update(1.0f));
        benchmark::DoNotOptimize(court.Sweep(frame++));
        court.camera.Update();
    }
}
BENCHMARK(BM_DodgeballMatchFrame);

void BM_DodgeballPlainLoop(benchmark::State& state) {
    Court& court = TheCourt();
    int frame = 0;
    for (auto _ : state) {
        const CVector ball = court.BallAt(frame);
        float sum = 0.0f;
        for (int i = 0; i < kDodgeballParticipants; ++i) {
            const CVector at = court.peds[i]->GetPosition();
            const CPed* lead = court.game->GetPed(court.game->GetLeadPedIndex(i));
            const CPed* other = court.game->GetPed(court.game->GetOtherLeadPedIndex(i));
            sum += (ball - at).Magnitude();
            if (lead != nullptr) sum += (lead->GetPosition() - at).Magnitude();
            if (other != nullptr) sum += (other->GetPosition() - at).Magnitude();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(court.Sweep(frame++));
    }
}
BENCHMARK(BM_DodgeballPlainLoop);

}  // namespace
