// Effect tracks: when they start, retry and stop their effects.
#include <gtest/gtest.h>

#include <memory>

#include "support/StandIns.h"
#include "support/TestEffects.h"
#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "game/visuals/DecalManager.h"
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

struct PoolsUp {
    PoolsUp() { CPools::Initialise(); }
};

// A ped whose body has one socket, "jaw", with a context naming both, and
// an effect keeper; the effects the tracks name, "fen_spark" being effect 7.
struct EffectRig : PoolsUp {
    AM_SocketOffSet sockets[1];
    AM_Model model;
    AM_RenObj body;
    CPed ped;
    ActionContext context;
    EntityEffectKeeper* keeper = new EntityEffectKeeper;
    // Saved when the rig is built and put back by its destructor, because the tests change the
    // shared current area.
    int savedArea = CGameState::currArea;
    // An effect's number is its place in this list, so "e2" to "e6" only hold places and put
    // "fen_spark" at 7.
    TestEffects effects{std::vector<std::string>{"fen_breath", "fen_ripple", "e2", "e3", "e4", "e5", "e6", "fen_spark"}};
    EffectRig() {
        sockets[0].m_hash = HashUCstring("jaw");
        model.m_pSockets = sockets;
        model.m_numSockets = 1;
        body.m_pModel = &model;
        ped.m_pAnimInstance = &body;
        context.m_Ped = &ped;
        context.m_pRenderObject = &body;
        if (keeper != nullptr) keeper->m_pOwner = &ped;
        ped.m_pEffectKeeper = keeper;
    }
    // The ped is destroyed after this body has run. Its pointers are cleared here so that it then
    // holds neither the deleted keeper nor a body it does not own.
    ~EffectRig() {
        ped.m_pEffectKeeper = nullptr;
        delete keeper;
        ped.m_pAnimInstance = nullptr;
        CGameState::currArea = savedArea;
    }
};

// An area outside or inside, as the area table has them.
int AreaWhere(bool outside) {
    // Gives the first area of the wanted kind, or -1 if there is none, which the caller has to
    // rule out before using it as the current area.
    for (int area = 0; area < VisibleAreaEnum::kNumAreas; ++area)
        if (CGameState::IsOutSide(area) == outside) return area;
    return -1;
}

TEST(EffectTracks, BreathWaitsForItsPlaceAndRetriesOnlyWhenAsked) {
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
        const int before = EffectManager::GetEffectsStarted();
        // Begin runs outdoors, so an indoors breath cannot start yet. After the move inside only a
        // track with m_bRetry tries again, hence the expected count of before + retry: one start
        // with 1, none with 0.
        breath.Begin(&rig.context);
        EXPECT_TRUE(breath.Update(0.02f));
        EXPECT_EQ(EffectManager::GetEffectsStarted(), before);
        CGameState::currArea = inside;
        EXPECT_TRUE(breath.Update(0.02f));
        EXPECT_EQ(EffectManager::GetEffectsStarted(), before + retry);
        breath.End();
        EXPECT_EQ(breath.m_Proxy.GetEffectContainerPtr(), nullptr);
        EXPECT_EQ(breath.m_Proxy.GetParent(), nullptr);
    }
}

TEST(EffectTracks, RipplesEndWhenTheSocketIsMissingAndFadeOutAtTheEnd) {
    EffectRig rig;
    FXWaterRipplesTrack missing;
    missing.Reset();
    missing.m_Effect = ActionTreeString("fen_ripple");
    // The model has only "jaw", so the socket is not found and the first Update ends the track.
    missing.m_Socket = ActionTreeString("tail");
    missing.Begin(&rig.context);
    EXPECT_FALSE(missing.Update(0.02f));

    // Dry: each frame's new effect is dropped again.
    FXWaterRipplesTrack dry;
    dry.Reset();
    dry.m_Effect = ActionTreeString("fen_ripple");
    dry.m_Socket = ActionTreeString("jaw");
    dry.Begin(&rig.context);
    // Read after Begin, so only starts made by Update count. The counter tallies starts, not
    // living effects, which is why it rises by 2 although the proxy is already empty after the
    // first frame.
    const int before = EffectManager::GetEffectsStarted();
    EXPECT_TRUE(dry.Update(0.02f));
    EXPECT_EQ(dry.m_Proxy.GetEffectContainerPtr(), nullptr);
    EXPECT_TRUE(dry.Update(0.02f));
    EXPECT_EQ(EffectManager::GetEffectsStarted(), before + 2);
    dry.End();
    EXPECT_EQ(dry.m_Proxy.GetEffectContainerPtr(), nullptr);
}

TEST(EffectTracks, AttachedEffectsFollowTheSurfaceFilter) {
    struct Case {
        int filter;
        bool attached;
    };
    // The ped stands on surface 4. Filters -1 and 0 let that pass just as 4 itself does, while 5
    // names another surface and blocks the effect.
    for (const Case c : {Case{-1, true}, Case{0, true}, Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.filter);
        EffectRig rig;
        ASSERT_NE(rig.keeper, nullptr);
        rig.ped.m_nSurfaceTypeStandingOn = 4;
        AddAttachedEffectTrack attach;
        attach.Reset();
        attach.m_Effect = ActionTreeString("fen_spark");
        attach.m_Socket = ActionTreeString("jaw");
        attach.m_SurfaceFilter = c.filter;
        const int before = EffectManager::GetEffectsStarted();
        attach.Begin(&rig.context);
        EXPECT_EQ(EffectManager::GetEffectsStarted(), before + (c.attached ? 1 : 0));
    }
}

TEST(EffectTracks, DialogueVariantsWaitForTheLineThenStartOnce) {
    EffectRig rig;
    ASSERT_NE(rig.keeper, nullptr);
    DialogLineTrack line;
    // CurrentLine is shared and points at a local here, so it is set back to null before the test
    // ends. The ASSERT comes earlier, so its early return cannot leave the pointer behind.
    DialogLineTrack::CurrentLine = &line;
    DialogAddAttachedEffectTrack attach;
    attach.Reset();
    attach.m_Effect = ActionTreeString("fen_spark");
    attach.m_Socket = ActionTreeString("jaw");
    attach.m_PedChoice = 8;  // the context's own ped
    const int before = EffectManager::GetEffectsStarted();
    attach.Begin(&rig.context);
    EXPECT_TRUE(attach.Update(0.02f));
    EXPECT_EQ(EffectManager::GetEffectsStarted(), before);
    // Until this call nothing starts, though the track keeps running. Afterwards the first Update
    // starts the effect and the second must not start another, so the count rises by 1 in all.
    line.HasStarted(true);
    EXPECT_TRUE(attach.Update(0.02f));
    EXPECT_TRUE(attach.Update(0.02f));
    EXPECT_EQ(EffectManager::GetEffectsStarted(), before + 1);
    DialogLineTrack::CurrentLine = nullptr;
}

TEST(EffectTracks, DetachingKillsAtOnceOrFadesOut) {
    struct Case {
        float fade;
        int stop;
        int killSteps;  // 0: killed at once
        float rate;
    };
    // 2 s is 50 steps of 0.04 s.
    for (const Case c : {Case{0.0f, 1, 0, 1.0f}, Case{2.0f, 1, 50, 0.0f}, Case{2.0f, 0, 50, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.fade << " " << c.stop);
        EffectRig rig;
        ASSERT_NE(rig.keeper, nullptr);
        // An effect already on the jaw, as the keeper holds one.
        AM_Attachment onJaw;
        onJaw.m_pSocket = &rig.sockets[0];
        EffectProxyAttach& slot = rig.keeper->m_aSlots[0];
        EffectManager::CreateEffect(7, &slot, false);
        slot.SetAttachParent(nullptr, &onJaw);
        // Without this check a failed setup would look like a successful detach.
        ASSERT_NE(rig.keeper->GetEffect(7, &rig.sockets[0]), nullptr);

        DetachEffectTrack detach;
        detach.Reset();
        detach.m_Effect = ActionTreeString("fen_spark");
        detach.m_Socket = ActionTreeString("jaw");
        detach.m_fFadeTime = c.fade;
        detach.m_bStopParticles = c.stop;
        detach.Begin(&rig.context);
        // The slot lets go of the socket in all three cases, but while fading the effect itself
        // lives on in the slot.
        EXPECT_EQ(slot.GetAttachment(), nullptr);
        if (c.killSteps == 0) {
            EXPECT_EQ(slot.GetEffectContainerPtr(), nullptr);
            EXPECT_EQ(EffectManager::GetContainerCount(), 0);
            continue;
        }
        ASSERT_NE(slot.GetLiveEffect(), nullptr);
        EXPECT_EQ(slot.GetLiveEffect()->GetKillCountDown(), c.killSteps);
        ASSERT_NE(FirstParticleSystem(slot.GetEffectContainerPtr()), nullptr);
        EXPECT_EQ(FirstParticleSystem(slot.GetEffectContainerPtr())->GetParticleRateMultiply(), c.rate);
        // Ends the fade by hand, so that the effect does not outlive this case.
        slot.KillEffect();
    }
}

TEST(EffectTracks, TracksWithoutTheirPedOrSocketDoNothing) {
    EffectRig rig;
    ActionContext none;
    // If no decal is placed the next index stands still, for the missing socket as well as for the
    // missing ped.
    const int decals = DecalManager::NextIndex();
    WallImpactTrack wall;
    wall.Reset();
    wall.Begin(&none);
    EXPECT_TRUE(wall.Update(0.02f));
    FXDecalTrack decal;
    decal.Reset();
    decal.m_Socket = ActionTreeString("tail");
    decal.Begin(&rig.context);  // a socket the model lacks
    decal.Begin(&none);
    FXCeilingTrack ceiling;
    ceiling.Reset();
    ceiling.Begin(&none);
    EXPECT_TRUE(ceiling.Update(0.02f));
    EXPECT_EQ(DecalManager::NextIndex(), decals);
}

}  // namespace
