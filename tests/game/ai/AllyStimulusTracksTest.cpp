// The tracks ally, attitude and stimulus nodes play, stepped as a node
// steps them: attitudes worsen, allies join and leave, tethers and stances
// are set, stimuli are raised about the right ped, and peds walk to a
// stimulus, away from it and to a place they investigate.
#include <gtest/gtest.h>

#include <memory>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/SocialAllyTracks.h"
#include "game/actiontree/tracks/StimulusTracks.h"
#include "game/ai/MoveObjectives.h"
#include "game/ai/PedAlly.h"
#include "game/ai/PedTether.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/SocialRunSupport.h"
#include "game/ai/StimulusBuffer.h"
#include "game/hud/ConversationSystem.h"
#include "game/peds/AttitudeSet.h"
#include "game/peds/Attitudes.h"
#include "support/TestSupport.h"

namespace {

constexpr StimulusEnum kShove = 40, kHoot = 41;

class AllyStimulusTracks : public social_run::RunWorld {
protected:
    void SetUp() override {
        RunWorld::SetUp();
        CAttitudes::Shutdown();
        CAttitudes::LoadAttitudeSets("", 0, "Attitude.dat");
        g_ConversationSystem.ResetPeds();
    }
    void TearDown() override {
        g_ConversationSystem.ResetPeds();
        CAttitudes::Shutdown();
        RunWorld::TearDown();
    }
    ActionContext* ContextOf(CPed* ped) {
        context_.m_Ped = ped;
        return &context_;
    }
    // Plays a track as its node would until it ends; false when it never
    // ended within the frames, each frame walking the owner along its
    // intention and moving the clock on.
    template <class T>
    int Play(T& track, CPed* owner, int frames = 400) {
        track.Begin(ContextOf(owner));
        for (int i = 1; i <= frames; ++i) {
            if (!track.Update(0.02f)) return i;
            if (const ActionIntention* intention = owner->GetActionIntention())
                owner->SetPosition(owner->GetPosition() + intention->m_IntentionVectors[0] * intention->m_fThrottle);
            CTimer::m_snTimeInMilliseconds += 20;
        }
        return -1;
    }
    static CStimulus* Raised(CPed* subject, StimulusEnum kind) { return CStimulusBuffer::FindStimulus(subject, kind, -1); }

    ActionContext context_;
};

// Each play worsens the faction table one step (three make a whole
// attitude) and the owner's own attitude one step while it is above the
// bottom; a ped without its own attitude takes the table's and worsens it.
TEST_F(AllyStimulusTracks, AttitudeToTheTargetWorsensInTheTableAndInThePed) {
    struct Case {
        int own;  // -1: the ped keeps no attitude of its own
        int ownAfter;
    };
    for (const Case c : {Case{4, 1}, Case{1, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.own);
        CAttitudes::Shutdown();
        CAttitudes::LoadAttitudeSets("", 0, "Attitude.dat");
        CAttitudes::SetDefaultAttitude(PedTypeEnum::JOCK, PedTypeEnum::NERD, 3);
        CPed* jock = Someone(PedTypeEnum::JOCK);
        CPed* nerd = Someone(PedTypeEnum::NERD, social_test::kBoy, CVector(2, 0, 0));
        if (c.own >= 0) jock->SetAttitudeTo(PedTypeEnum::NERD, c.own);
        jock->m_PedTarget.SetTarget(nerd, 0, CVector());
        DeteriorateAttitudeToTargetTrack track;
        track.Reset();
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(track.Begin(ContextOf(jock)));
            EXPECT_FALSE(track.Update(0.02f));
        }
        EXPECT_EQ(CAttitudes::GetAttitude(PedTypeEnum::JOCK, PedTypeEnum::NERD), 2);
        EXPECT_EQ(jock->GetAttitudeTo(PedTypeEnum::NERD), c.ownAfter);
        EXPECT_EQ(CAttitudes::GetAttitude(PedTypeEnum::NERD, PedTypeEnum::JOCK),
                  CAttitudes::GetAttitude(PedTypeEnum::NERD, PedTypeEnum::PREFECT))
            << "the target's side is untouched";
        // No target, nothing worsens.
        jock->SetAttitudeTo(PedTypeEnum::NERD, 3);
        jock->m_PedTarget.SetTarget(nullptr, 0, CVector());
        track.Begin(ContextOf(jock));
        track.Update(0.02f);
        EXPECT_EQ(jock->GetAttitudeTo(PedTypeEnum::NERD), 3);
    }
}

TEST_F(AllyStimulusTracks, AllyTracksJoinAndLeaveChainsAndSetMoraleOnlyUnderALeader) {
    CPed* leader = Someone(PedTypeEnum::JOCK);
    CPed* kid = Someone(PedTypeEnum::NERD, social_test::kBoy, CVector(2, 0, 0));

    SetAllyMoraleTrack morale;
    morale.Reset();
    morale.m_nMorale = PedAlly::kMistreated;
    EXPECT_FALSE(morale.Begin(ContextOf(kid))) << "no leader, no morale";
    EXPECT_EQ(kid->m_PedAlly.m_nAllyMorale, PedAlly::kContent);

    // The kid joins the ped it targets, forced by the default option.
    kid->m_PedTarget.SetTarget(leader, 0, CVector());
    RecruitAllySelfTrack join;
    join.Reset();
    EXPECT_TRUE(join.Begin(ContextOf(kid)));
    EXPECT_EQ(kid->m_PedAlly.m_pAllyLeader.Get(), leader);
    EXPECT_EQ(leader->m_PedAlly.m_pAllyFollower.Get(), kid);

    EXPECT_TRUE(morale.Begin(ContextOf(kid)));
    EXPECT_EQ(kid->m_PedAlly.m_nAllyMorale, PedAlly::kMistreated);
    SetAllyStateTrack state;
    state.Reset();
    state.m_nState = PedAlly::kWaiting;
    EXPECT_TRUE(state.Begin(ContextOf(kid)));
    EXPECT_EQ(kid->m_PedAlly.m_nAllyState, PedAlly::kWaiting);

    // The leader lets its followers go on the dismiss track's first update.
    DismissAllyTrack dismiss;
    dismiss.Reset();
    EXPECT_TRUE(dismiss.Begin(ContextOf(leader)));
    EXPECT_EQ(kid->m_PedAlly.m_pAllyLeader.Get(), leader) << "nothing before the update";
    EXPECT_FALSE(dismiss.Update(0.02f));
    EXPECT_EQ(kid->m_PedAlly.m_pAllyLeader.Get(), nullptr);

    // The kid leaves by itself once begun.
    join.Begin(ContextOf(kid));
    DismissAllySelfTrack leave;
    leave.Reset();
    EXPECT_TRUE(leave.Begin(ContextOf(kid)));
    EXPECT_EQ(leader->m_PedAlly.m_pAllyFollower.Get(), nullptr);
}

TEST_F(AllyStimulusTracks, TetherToTheTargetAndClearItThenSetAConversationStance) {
    CPed* keeper = Someone(PedTypeEnum::PREFECT);
    CPed* kid = Someone(PedTypeEnum::NERD, social_test::kBoy, CVector(3, 0, 0));
    TetherToTarget tether;
    tether.Reset();
    TetherClear clear;
    clear.Reset();
    EXPECT_FALSE(tether.Begin(ContextOf(kid))) << "no target ped";
    EXPECT_FALSE(clear.Begin(ContextOf(kid))) << "no tether to clear";
    kid->m_PedTarget.SetTarget(keeper, 0, CVector());
    EXPECT_TRUE(tether.Begin(ContextOf(kid)));
    ASSERT_TRUE(kid->m_PedTether.IsTethered());
    EXPECT_TRUE(kid->m_PedTether.IsInsideTether(CVector(14.5f, 0, 0), 0.0f));
    EXPECT_FALSE(kid->m_PedTether.IsInsideTether(CVector(15.5f, 0, 0), 0.0f)) << "15 m round the target";
    EXPECT_TRUE(clear.Begin(ContextOf(kid)));
    EXPECT_FALSE(kid->m_PedTether.IsTethered());

    PedSetConversationStanceTrack stance;
    stance.Reset();
    stance.m_nPedIndex = 1;
    stance.m_nStatus = 3;
    EXPECT_FALSE(stance.Begin(ContextOf(keeper))) << "no one in that place of the conversation";
    g_ConversationSystem.AddPed(keeper);
    g_ConversationSystem.AddPed(kid);
    EXPECT_TRUE(stance.Begin(ContextOf(keeper)));
    EXPECT_EQ(kid->m_nConversationStatus, 3);
    EXPECT_EQ(kid->m_nConversationMood, 2);
    EXPECT_EQ(keeper->m_nConversationStatus, 0) << "the owner is not the one addressed";
}

// A raised stimulus is of the track's kind, from the owner and about its
// target; a ped busy with one partner raises nothing about another.
TEST_F(AllyStimulusTracks, StimuliAreRaisedByKindAboutTheTarget) {
    CPed* player = Player();
    CPed* kid = Someone(PedTypeEnum::NERD, social_test::kBoy, CVector(2, 0, 0));
    CPed* other = Someone(PedTypeEnum::JOCK, social_test::kBoy, CVector(4, 0, 0));
    CreateStimulusTrack create;
    create.Reset();
    create.m_nKind = kShove;
    kid->m_PedTarget.SetTarget(other, 0, CVector());
    create.Begin(ContextOf(kid));
    CStimulus* shove = Raised(kid, kShove);
    ASSERT_NE(shove, nullptr);
    EXPECT_EQ(shove->m_pObject.Get(), other);

    create.m_nKind = kHoot;
    create.m_bAboutTarget = 0;
    create.Begin(ContextOf(kid));
    ASSERT_NE(Raised(kid, kHoot), nullptr);
    EXPECT_EQ(Raised(kid, kHoot)->m_pObject.Get(), nullptr) << "not about anyone";

    // Without an owner the player raises it.
    create.Begin(ContextOf(nullptr));
    EXPECT_NE(Raised(player, kHoot), nullptr);

    // Busy with the player, the kid raises nothing about the jock it
    // grapples; about its own partner it does.
    CStimulusBuffer::Flush();
    Pair(kid, player, CPedSocial::kStateInitiate, kEmotionIndifferent);
    kid->m_pGrappleTarget = other;
    create.m_bAboutTarget = 1;
    create.Begin(ContextOf(kid));
    EXPECT_EQ(Raised(kid, kHoot), nullptr);
    Pair(other, kid, CPedSocial::kStateInitiate, kEmotionIndifferent);
    create.Begin(ContextOf(kid));
    EXPECT_NE(Raised(kid, kHoot), nullptr);
    EXPECT_EQ(Raised(kid, kHoot)->m_pObject.Get(), other) << "the grappled ped comes first";
    kid->m_pGrappleTarget = nullptr;
    kid->m_PedSocial.m_pSocialPartner = nullptr;
    other->m_PedSocial.m_pSocialPartner = nullptr;

    // Clearing drops every stimulus the kid takes part in.
    ClearStimulusTrack clear;
    clear.Begin(ContextOf(kid));
    EXPECT_EQ(Raised(kid, kHoot), nullptr);
}

TEST_F(AllyStimulusTracks, AWeakerStimulusDoesNotDrawThePedOffAStrongerOne) {
    CPed* kid = Someone(PedTypeEnum::NERD);
    CPed* thrower = Someone(PedTypeEnum::JOCK, social_test::kBoy, CVector(8, 0, 0));
    Act(kShove, thrower, thrower);
    CStimulus* stimulus = Raised(thrower, kShove);
    ASSERT_NE(stimulus, nullptr);
    kid->m_pCurrentStimulus = stimulus;
    const int priority = stimulus->GetPriority();

    struct Case {
        int running;  // the priority of the move already under way
        bool kept;
    };
    for (const Case c : {Case{priority + 1, true}, Case{priority, false}}) {
        SCOPED_TRACE(c.running);
        kid->m_ObjectiveQueue.ClearObjectives();
        auto* running = new MoveToStimulusObjective(kid, CVector(0, 5, 0), c.running);
        kid->m_ObjectiveQueue.JumpQueue(running);
        MoveToStimulusTrack track;
        track.Reset();
        track.Begin(ContextOf(kid));
        auto* now = ObjectiveCast<MoveToStimulusObjective>(kid->m_ObjectiveQueue.GetCurrentObjective());
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now == running, c.kept);
        EXPECT_EQ(kid->m_ObjectiveQueue.GetObjective(1), nullptr) << "one move at a time";
        if (!c.kept) {
            EXPECT_EQ(now->m_nStimulusPriority, priority);
            EXPECT_FLOAT_EQ(now->m_fSpeed, 0.5f);
        }
    }
    // Walked to, the objective is done and the track ends.
    MoveToStimulusTrack walk;
    walk.Reset();
    kid->m_ObjectiveQueue.ClearObjectives();
    EXPECT_GT(Play(walk, kid), 0);
    EXPECT_LT((kid->GetPosition() - stimulus->m_vecLocation).Magnitude2D(), 8.5f);
    EXPECT_EQ(ObjectiveCast<MoveToStimulusObjective>(kid->m_ObjectiveQueue.GetCurrentObjective()), nullptr);
    kid->m_pCurrentStimulus = nullptr;
}

TEST_F(AllyStimulusTracks, AFleeFromAStimulusEndsOnceFurtherThanTheFleeDistance) {
    CPed* kid = Someone(PedTypeEnum::NERD, social_test::kBoy, CVector(2, 0, 0));
    CPed* thrower = Someone(PedTypeEnum::JOCK);
    Act(kShove, thrower, thrower);
    kid->m_pCurrentStimulus = Raised(thrower, kShove);
    ASSERT_NE(kid->m_pCurrentStimulus, nullptr);
    const CVector from = kid->m_pCurrentStimulus->m_vecLocation;
    MoveAwayFromStimulusTrack flee;
    flee.Reset();
    flee.m_fFleeDistance = 6.0f;
    EXPECT_GT(Play(flee, kid), 1);
    EXPECT_GE((kid->GetPosition() - from).Magnitude2D(), 5.0f);

    // Already beyond it, the flee ends at once.
    kid->SetPosition(from + CVector(7.0f, 0, 0));
    EXPECT_EQ(Play(flee, kid), 1);
    kid->m_pCurrentStimulus = nullptr;
    EXPECT_EQ(Play(flee, kid), 1) << "no stimulus, no flee";
}

TEST_F(AllyStimulusTracks, AnInvestigationStaysAtThePlaceForTheStayTimeAfterArriving) {
    CPed* player = Player(CVector(5, 0, 0));
    CPed* kid = Someone(PedTypeEnum::NERD);
    InvestigateAreaTrack look;
    look.Reset();
    look.Begin(ContextOf(kid));
    uint32_t arrived = 0;
    for (int i = 0; i < 400 && arrived == 0; ++i) {
        ASSERT_TRUE(look.Update(0.02f));
        if (look.m_nState == InvestigateAreaTrack::kStaying) arrived = CTimer::m_snTimeInMilliseconds;
        if (const ActionIntention* intention = kid->GetActionIntention())
            kid->SetPosition(kid->GetPosition() + intention->m_IntentionVectors[0] * intention->m_fThrottle);
        CTimer::m_snTimeInMilliseconds += 20;
    }
    ASSERT_NE(arrived, 0u) << "never reached the player's place";
    EXPECT_LT((kid->GetPosition() - player->GetPosition()).Magnitude2D(), 2.5f);
    player->SetPosition(CVector(-20, 0, 0));  // the place was taken when it began
    CTimer::m_snTimeInMilliseconds = arrived + 4999;
    EXPECT_TRUE(look.Update(0.02f));
    CTimer::m_snTimeInMilliseconds = arrived + 5000;
    EXPECT_FALSE(look.Update(0.02f));
}

TEST_F(AllyStimulusTracks, ObjectiveTracksPushAtTheHeadAndRemoveOnlyTheirKind) {
    CPed* player = Player(CVector(0, 4, 0));
    CPed* kid = Someone(PedTypeEnum::NERD);
    AddWanderObjectiveTrack wander;
    wander.Reset();
    wander.Begin(ContextOf(kid));
    EXPECT_FALSE(wander.Update(0.02f));
    auto* wandering = ObjectiveCast<WanderObjective>(kid->m_ObjectiveQueue.GetCurrentObjective());
    ASSERT_NE(wandering, nullptr);
    EXPECT_FLOAT_EQ(wandering->m_fSpeed, 0.3f);

    RemoveObjectiveTrack remove;
    remove.Reset();
    remove.m_nKind = kObjectiveFlee;
    remove.Begin(ContextOf(kid));
    EXPECT_EQ(kid->m_ObjectiveQueue.GetCurrentObjective(), wandering) << "another kind stays";
    remove.m_nKind = kObjectiveWander;
    remove.Begin(ContextOf(kid));
    EXPECT_EQ(kid->m_ObjectiveQueue.GetObjective(0), nullptr);

    // To the player's position as it was, then the move is done.
    MoveToCurrentPlayerPositionTrack go;
    go.Reset();
    go.m_fSpeed = 0.2f;
    go.Begin(ContextOf(kid));
    auto* move = ObjectiveCast<MoveToPosObjective>(kid->m_ObjectiveQueue.GetCurrentObjective());
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->m_fSpeed, 0.2f);
    EXPECT_EQ(move->GetPosition().y, 4.0f);
    (void)player;
    kid->m_ObjectiveQueue.ClearObjectives();
}

}  // namespace
