// Effect tracks: when they start, retry and stop their effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/StandIns.h"
#include "base/Hash.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "game/actiontree/tracks/EffectTracks.h"
#include "game/anim/AnimResources.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/core/VisibleArea.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EntityEffectKeeper.h"
#include "game/peds/Ped.h"

namespace {

uint16_t AnyEffect(unsigned) { return 7; }

// A ped whose body has one socket, "jaw", with a context naming both.
struct EffectRig {
    AM_SocketOffSet sockets[1];
    AM_Model model;
    AM_RenObj body;
    CPed ped;
    ActionContext context;
    int savedArea = CGameState::currArea;
    EffectRig() {
        sockets[0].m_hash = HashUCstring("jaw");
        model.m_pSockets = sockets;
        model.m_numSockets = 1;
        body.m_pModel = &model;
        ped.m_pAnimInstance = &body;
        context.m_Ped = &ped;
        context.m_pRenderObject = &body;
        standins::SetEffectIdFromHash(&AnyEffect);
        trace::Enable(true);
        trace::Clear();
    }
    ~EffectRig() {
        ped.m_pAnimInstance = nullptr;
        trace::Enable(false);
        standins::SetEffectIdFromHash(nullptr);
        CGameState::currArea = savedArea;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& call) {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

struct PoolsUp {
    PoolsUp() { CPools::Initialise(); }
};

// An area outside and one inside, as the area table has them.
int AreaWhere(bool outside) {
    for (int area = 0; area < VisibleAreaEnum::kNumAreas; ++area)
        if (CGameState::IsOutSide(area) == outside) return area;
    return -1;
}

TEST(EffectTracks, BreathWaitsForItsPlaceAndRetriesOnlyWhenAsked) {
    PoolsUp pools;
    const int outside = AreaWhere(true), inside = AreaWhere(false);
    ASSERT_GE(outside, 0);
    ASSERT_GE(inside, 0);
    for (int retry : {1, 0}) {
        SCOPED_TRACE(retry);
        EffectRig rig;
        CGameState::currArea = outside;
        BreathTrack breath;
        breath.Reset();
        breath.m_Effect = ActionTreeString("fen_breath");
        breath.m_Socket = ActionTreeString("jaw");
        breath.m_Place = BreathTrack::kIndoors;
        breath.m_bRetry = retry;
        breath.Begin(&rig.context);
        EXPECT_TRUE(breath.Update(0.02f));
        EXPECT_EQ(EffectRig::Count(trace::Take(), "EffectManager::CreateEffect(7)"), 0);
        CGameState::currArea = inside;
        EXPECT_TRUE(breath.Update(0.02f));
        EXPECT_EQ(EffectRig::Count(trace::Take(), "EffectManager::CreateEffect(7)"), retry);
        breath.End();
        EXPECT_EQ(EffectRig::Count(trace::Take(), "EffectProxy::KillEffect"), 1);
    }
}

TEST(EffectTracks, RipplesEndWhenTheSocketIsMissingAndFadeOutAtTheEnd) {
    PoolsUp pools;
    EffectRig rig;
    FXWaterRipplesTrack missing;
    missing.Reset();
    missing.m_Effect = ActionTreeString("fen_ripple");
    missing.m_Socket = ActionTreeString("tail");
    missing.Begin(&rig.context);
    EXPECT_FALSE(missing.Update(0.02f));

    // Dry: the new effect is dropped, and made again next frame.
    FXWaterRipplesTrack dry;
    dry.Reset();
    dry.m_Effect = ActionTreeString("fen_ripple");
    dry.m_Socket = ActionTreeString("jaw");
    dry.Begin(&rig.context);
    trace::Take();
    EXPECT_TRUE(dry.Update(0.02f));
    EXPECT_TRUE(dry.Update(0.02f));
    const std::vector<std::string> calls = trace::Take();
    EXPECT_EQ(EffectRig::Count(calls, "EffectManager::CreateEffect(7)"), 2);
    EXPECT_EQ(EffectRig::Count(calls, "EffectProxy::KillEffect"), 2);
    dry.End();
    EXPECT_EQ(EffectRig::Count(trace::Take(), "EffectProxy::KillInTime(1.000000)"), 1);
}

TEST(EffectTracks, AttachedEffectsFollowTheSurfaceFilter) {
    PoolsUp pools;
    struct Case {
        int filter;
        int surface;
        bool attached;
    };
    for (const Case c : {Case{-1, 4, true}, Case{0, 4, true}, Case{4, 4, true}, Case{5, 4, false}}) {
        SCOPED_TRACE(c.filter);
        EffectRig rig;
        EntityEffectKeeper* keeper = new EntityEffectKeeper;
        ASSERT_NE(keeper, nullptr);
        keeper->m_pOwner = &rig.ped;
        rig.ped.m_pEffectKeeper = keeper;
        rig.ped.m_nSurfaceTypeStandingOn = static_cast<uint8_t>(c.surface);
        AddAttachedEffectTrack attach;
        attach.Reset();
        attach.m_Effect = ActionTreeString("fen_spark");
        attach.m_Socket = ActionTreeString("jaw");
        attach.m_SurfaceFilter = c.filter;
        attach.Begin(&rig.context);
        EXPECT_EQ(EffectRig::Count(trace::Take(), "EffectManager::CreateEffect(7)"), c.attached ? 1 : 0);
        rig.ped.m_pEffectKeeper = nullptr;
        delete keeper;
    }
}

TEST(EffectTracks, DialogueVariantsWaitForTheLineThenStartOnce) {
    PoolsUp pools;
    EffectRig rig;
    EntityEffectKeeper* keeper = new EntityEffectKeeper;
    ASSERT_NE(keeper, nullptr);
    keeper->m_pOwner = &rig.ped;
    rig.ped.m_pEffectKeeper = keeper;
    DialogLineTrack line;
    DialogLineTrack::CurrentLine = &line;
    DialogAddAttachedEffectTrack attach;
    attach.Reset();
    attach.m_Effect = ActionTreeString("fen_spark");
    attach.m_Socket = ActionTreeString("jaw");
    attach.m_PedChoice = 8;  // the context's own ped
    attach.Begin(&rig.context);
    EXPECT_TRUE(attach.Update(0.02f));
    EXPECT_EQ(EffectRig::Count(trace::Take(), "EffectManager::CreateEffect(7)"), 0);
    line.HasStarted(true);
    EXPECT_TRUE(attach.Update(0.02f));
    EXPECT_TRUE(attach.Update(0.02f));
    EXPECT_EQ(EffectRig::Count(trace::Take(), "EffectManager::CreateEffect(7)"), 1);
    DialogLineTrack::CurrentLine = nullptr;
    rig.ped.m_pEffectKeeper = nullptr;
    delete keeper;
}

TEST(EffectTracks, DetachingKillsAtOnceOrFadesOut) {
    PoolsUp pools;
    struct Case {
        float fade;
        int stop;
        const char* kill;
        int rateCalls;
    };
    for (const Case c : {Case{0.0f, 1, "EffectProxy::KillEffect", 0}, Case{2.0f, 1, "EffectProxy::KillInTime(2.000000)", 1},
                         Case{2.0f, 0, "EffectProxy::KillInTime(2.000000)", 0}}) {
        SCOPED_TRACE(c.fade);
        EffectRig rig;
        EntityEffectKeeper* keeper = new EntityEffectKeeper;
        ASSERT_NE(keeper, nullptr);
        keeper->m_pOwner = &rig.ped;
        rig.ped.m_pEffectKeeper = keeper;
        // An effect already on the jaw, as the keeper holds one.
        AM_Attachment onJaw;
        onJaw.m_pSocket = &rig.sockets[0];
        EffectManager::CreateEffect(7, &keeper->m_aSlots[0], false);
        keeper->m_aSlots[0].SetAttachParent(nullptr, &onJaw);
        ASSERT_NE(keeper->GetEffect(7, &rig.sockets[0]), nullptr);
        trace::Take();

        DetachEffectTrack detach;
        detach.Reset();
        detach.m_Effect = ActionTreeString("fen_spark");
        detach.m_Socket = ActionTreeString("jaw");
        detach.m_fFadeTime = c.fade;
        detach.m_bStopParticles = c.stop;
        detach.Begin(&rig.context);
        const std::vector<std::string> calls = trace::Take();
        EXPECT_EQ(EffectRig::Count(calls, c.kill), 1);
        EXPECT_EQ(EffectRig::Count(calls, "EffectProxy::SetParticleRateMultiplier(0.000000)"), c.rateCalls);
        EXPECT_EQ(keeper->m_aSlots[0].GetAttachment(), nullptr);
        rig.ped.m_pEffectKeeper = nullptr;
        delete keeper;
    }
}

TEST(EffectTracks, TracksWithoutTheirPedOrSocketDoNothing) {
    PoolsUp pools;
    EffectRig rig;
    ActionContext none;
    WallImpactTrack wall;
    wall.Reset();
    wall.Begin(&none);
    FXDecalTrack decal;
    decal.Reset();
    decal.m_Socket = ActionTreeString("tail");
    decal.Begin(&rig.context);  // a socket the model lacks
    decal.Begin(&none);
    FXCeilingTrack ceiling;
    ceiling.Reset();
    ceiling.Begin(&none);
    EXPECT_TRUE(ceiling.Update(0.02f));
    const std::vector<std::string> calls = trace::Take();
    EXPECT_EQ(EffectRig::Count(calls, "EffectManager::CreateEffectAt(7)"), 0);
}

}  // namespace
