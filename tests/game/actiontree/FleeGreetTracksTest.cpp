// Fleeing, greeting, walking up to the player and the player's physical
// state.
#include <gtest/gtest.h>

#include <vector>

#include "AIConditionFixture.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "game/actiontree/tracks/FleeGreetTracks.h"
#include "game/ai/FleeObjective.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/HitRecord.h"
#include "game/world/World.h"
#include "support/StandIns.h"

namespace {

constexpr int kAbhor = 0, kDispassionate = 2, kAdore = 4;

// Starts a test with no player ped and with path searches that succeed, then puts the old player
// back, since CWorld::Player outlives the test.
class FleeGreetWorld : public aiconditions::PedWorld {
protected:
    void SetUp() override {
        PedWorld::SetUp();
        savedPlayer = CWorld::Player.m_pPed;
        CWorld::Player.m_pPed = nullptr;
        standins::SetPathsFound(true);
    }
    void TearDown() override {
        standins::SetPathsFound(false);
        me->m_ObjectiveQueue.ClearObjectives();
        // Tests point this at a CStimulus on their own stack; clearing it here also covers a test
        // that a failed ASSERT ended early.
        me->m_pCurrentStimulus = nullptr;
        CWorld::Player.m_pPed = savedPlayer;
        PedWorld::TearDown();
    }
    bool Requested(ActionIntention::ActionRequest request) const {
        const auto* state = me->GetActionIntention()->GetActionRequestState(request);
        return (state->m_Flags & ActionIntention::kRequestedNow) != 0;
    }
    CPed* savedPlayer = nullptr;
};

TEST_F(FleeGreetWorld, AFleeRunsFromTheFirstThreatThereIsAndMarksTheOwnerWhileItRuns) {
    // The values serve twice, as bit numbers in Case::sources and as indexes into the expected
    // array below, so the two must keep the same order.
    enum Source { kTarget, kObjective, kHitter, kStimulusObject, kStimulusPoint, kPlayer };
    struct Case {
        const char* what;
        bool fromTarget;
        int sources;  // bits of Source present
        Source expected;
    };
    // The target counts only with fromTarget; after it come objective, hitter, stimulus object,
    // stimulus place and player. 0x3F sets all six bits. The second case takes away bits 1 to 4 (3
    // << kStimulusObject covers both stimulus bits) and leaves 0x21, target and player. As
    // fromTarget is false there, the player is expected although a target is set.
    const Case cases[] = {
        {"the target when asked", true, 0x3F, kTarget},
        {"the target only when asked", false, 0x3F & ~(1 << kObjective) & ~(1 << kHitter) & ~(3 << kStimulusObject),
         kPlayer},
        {"the flee objective's entity", false, 0x3F, kObjective},
        {"the hitter", true, 0x3F & ~(1 << kTarget) & ~(1 << kObjective), kHitter},
        {"the stimulus's object", false, (1 << kStimulusObject) | (1 << kPlayer), kStimulusObject},
        {"the stimulus's place", false, (1 << kStimulusPoint) | (1 << kPlayer), kStimulusPoint},
        {"the player", true, 1 << kPlayer, kPlayer},
    };
    CPed* target = PedAt({5, 0, 0});
    CPed* threat = PedAt({-5, 0, 0});
    CPed* hitter = PedAt({0, -5, 0});
    CPed* object = PedAt({3, 3, 0});
    CPed* player = PlayerAt({-3, -3, 0});
    const CVector place(6.0f, 7.0f, 0.0f);
    HitRecord hit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto has = [&](Source s) { return (c.sources & (1 << s)) != 0; };
        me->m_PedTarget.SetTarget(has(kTarget) ? target : nullptr);
        me->m_ObjectiveQueue.ClearObjectives();
        if (has(kObjective)) me->m_ObjectiveQueue.AddObjective(new FleeObjective(me, threat));
        hit.m_Hitter = has(kHitter) ? hitter : nullptr;
        context.m_pHitRecord = &hit;
        // The place is passed even when an object is, so the object case also shows that the
        // object comes before the place.
        CStimulus stimulus(12, nullptr, has(kStimulusObject) ? object : nullptr, &place, 10.0f, 10.0f);
        me->m_pCurrentStimulus = has(kStimulusObject) || has(kStimulusPoint) ? &stimulus : nullptr;
        g_Controller0Ped = has(kPlayer) ? player : nullptr;

        FleeTrack track;
        track.Reset();
        track.m_bFleeFromTarget = c.fromTarget;
        EXPECT_TRUE(track.Begin(&context));
        // Begin marks the owner and End takes the mark back to 0, so a Begin without its End would
        // leave the owner marked as fleeing.
        EXPECT_EQ(me->m_nFleeing, 1);
        CEntity* const expected[] = {target, threat, hitter, object, nullptr, player};
        EXPECT_EQ(track.m_pFleeFrom.Get(), expected[c.expected]);
        if (c.expected == kStimulusPoint) {
            EXPECT_EQ(track.m_vecFleeFrom.x, place.x);
        }
        EXPECT_TRUE(track.End());
        EXPECT_EQ(me->m_nFleeing, 0);
        // The stimulus dies at the end of this pass, so the owner must not carry its address into
        // the next.
        me->m_pCurrentStimulus = nullptr;
    }
    context.m_pHitRecord = nullptr;
    me->m_PedTarget.SetTarget(nullptr);
}

TEST_F(FleeGreetWorld, AFleeFromAStimulusPlaceRaisesItsStimulusWithoutASubjectOnceClear) {
    // The buffer is a shared instance, so the test shuts it down only if it was the one to start
    // it.
    const bool started = CStimulusBuffer::m_spInstance == nullptr;
    if (started) CStimulusBuffer::Initialise();
    CStimulusBuffer::Flush();
    // No floor: the flight runs straight away from the place.
    standins::SetPathsFound(false);
    const CVector place(1.7f, -0.6f, 0.0f);
    CStimulus stimulus(12, nullptr, nullptr, &place, 10.0f, 10.0f);
    me->m_pCurrentStimulus = &stimulus;

    // Both passes share the buffer: the one with 0 must add nothing and the one with 1 a single
    // stimulus, which is why the total is read after both.
    for (int raise : {0, 1}) {
        SCOPED_TRACE(raise);
        me->SetPosition(CVector(0.7f, -0.6f, 0.0f));
        FleeTrack track;
        track.Reset();
        track.m_bRaiseStimulus = raise;
        track.Begin(&context);
        EXPECT_TRUE(track.Update(0.02f)) << "a metre from the place: away it goes";
        EXPECT_LT(me->GetActionIntention()->m_IntentionVectors[0].x, 0.0f);
        // Past the flee range there is nowhere further to go.
        me->SetPosition(CVector(-35.3f, -0.6f, 0.0f));
        // The owner is now 37 metres from the place (1.7 + 35.3), and false says the track is
        // done.
        EXPECT_FALSE(track.Update(0.02f));
        track.End();
    }
    ASSERT_EQ(CStimulusBuffer::GetNumStimuli(), 1u) << "only when asked";
    const CStimulus* raised = CStimulusBuffer::GetStimulus(0);
    EXPECT_EQ(raised->m_nKind, FleeTrack::kStimulusFleeEnded);
    EXPECT_EQ(raised->m_pSubject.Get(), nullptr);
    EXPECT_EQ(raised->m_pObject.Get(), me);
    me->m_pCurrentStimulus = nullptr;
    CStimulusBuffer::Flush();
    if (started) CStimulusBuffer::Shutdown();
}

TEST_F(FleeGreetWorld, AGreetingGoesToTheFirstSeenPedInRangeByAttitude) {
    struct Ahead {
        float y;
        int type, attitude;
    };
    struct Case {
        const char* what;
        std::vector<Ahead> peds;  // in list order, straight ahead
        ActionIntention::ActionRequest expected;
    };
    // Peds are taken in list order, not by nearness. At 1.5 a ped is skipped and the look goes on
    // to the one at 3.0; at 5.0 an abhorred ped ends the look, so the adored one listed after it
    // gets nothing. A dispassionate ped at 5.0 does not end it, so attitude is weighed before the
    // far limit.
    const Case cases[] = {
        {"one it abhors", {{3.0f, aiconditions::kNerd, kAbhor}}, ActionIntention::TAUNT_POS},
        {"one it adores", {{3.0f, aiconditions::kJock, kAdore}}, ActionIntention::TAUNT_NEG},
        {"dispassionate never", {{3.0f, aiconditions::kNerd, kDispassionate}}, ActionIntention::NONE},
        {"too close is passed over",
         {{1.5f, aiconditions::kNerd, kAbhor}, {3.0f, aiconditions::kJock, kAdore}},
         ActionIntention::TAUNT_NEG},
        {"a far one first ends the look",
         {{5.0f, aiconditions::kNerd, kAbhor}, {3.0f, aiconditions::kJock, kAdore}},
         ActionIntention::NONE},
        {"a dispassionate far one does not",
         {{5.0f, aiconditions::kNerd, kDispassionate}, {3.0f, aiconditions::kJock, kAdore}},
         ActionIntention::TAUNT_NEG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++CTimer::m_FrameCounter;
        me->GetActionIntention()->Clear();
        std::vector<CPed*> list;
        for (const Ahead& a : c.peds) {
            list.push_back(PedAt({0.0f, a.y, 0.0f}, a.type));
            // Attitude is set per type, not per ped, so two peds in one case need different types
            // or the second call would overwrite the first.
            me->SetAttitudeTo(a.type, a.attitude);
        }
        int n = 0;
        for (CPed* p : list) me->m_PedMemory.m_apKnownPeds[n++] = p;
        me->m_PedMemory.m_nKnownPeds = n;
        GreetTrack track;
        track.Reset();
        track.Begin(&context);
        // True even where nobody is greeted: finding no one does not end the track.
        EXPECT_TRUE(track.Update(0.02f));
        EXPECT_EQ(Requested(ActionIntention::TAUNT_POS), c.expected == ActionIntention::TAUNT_POS);
        EXPECT_EQ(Requested(ActionIntention::TAUNT_NEG), c.expected == ActionIntention::TAUNT_NEG);
    }
}

TEST_F(FleeGreetWorld, APlayerTauntingTheOwnerIsAnsweredInKind) {
    GlobalNameInit();
    CPed* player = PlayerAt({0, 3, 0});
    TargetingSystem targeting;
    // The player's own targeting system is kept aside and put back at the end, because the one
    // lent here is a local that dies with the test.
    TargetingSystem* const own = player->m_pTargetingSystem;
    player->m_pTargetingSystem = &targeting;
    ActionNodePlayable taunt;
    ActionController* controller = player->GetActionController();
    ASSERT_NE(controller, nullptr);
    controller->m_pCurrentNode = &taunt;
    // One Begin serves all the cases, so the track has to read the player's action and aim afresh
    // on each Update.
    GreetTrack track;
    track.Reset();
    track.Begin(&context);

    struct Case {
        const ActionTreeName* node;
        bool aimedAtOwner;
        ActionIntention::ActionRequest expected;
    };
    const Case cases[] = {
        {&GlobalName::NegTaunt, true, ActionIntention::TAUNT_NEG},
        {&GlobalName::PosTaunt, true, ActionIntention::TAUNT_POS},
        {&GlobalName::NegTaunt, false, ActionIntention::NONE},
        {&GlobalName::Idle, true, ActionIntention::NONE},
    };
    for (const Case& c : cases) {
        me->GetActionIntention()->Clear();
        taunt.m_Name = *c.node;
        targeting.SetTarget(c.aimedAtOwner ? me : nullptr);
        track.Update(0.02f);
        EXPECT_EQ(Requested(ActionIntention::TAUNT_POS), c.expected == ActionIntention::TAUNT_POS);
        EXPECT_EQ(Requested(ActionIntention::TAUNT_NEG), c.expected == ActionIntention::TAUNT_NEG);
    }
    controller->m_pCurrentNode = nullptr;
    player->m_pTargetingSystem = own;
}

TEST_F(FleeGreetWorld, TheTeacherWalksToThePlayerAndStopsWithoutOne) {
    TeacherTrack track;
    track.Reset();
    track.Begin(&context);
    EXPECT_FALSE(track.Update(0.02f)) << "no player";
    // Off the floor's grid lines, where the path search finds its way.
    me->SetPosition(CVector(0.7f, -0.6f, 0.0f));
    PlayerAt({10.7f, -0.6f, 0});
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_GT(me->GetActionIntention()->m_IntentionVectors[0].x, 0.9f);
    // Standing on the player's own spot makes the distance zero, which ends the walk.
    me->SetPosition(CVector(10.7f, -0.6f, 0.0f));
    EXPECT_FALSE(track.Update(0.02f)) << "arrived";
}

TEST(FleeGreetPhysicalState, TheStateStepsAndStaysWithinItsBounds) {
    const int8_t saved = CWorld::Player.m_nPhysicalState;
    struct Case {
        const char* what;
        int from;
        int which;  // 0 increase, 1 decrease, 2 reset
        int to;
    };
    // An increase adds 2 and a decrease takes 1, held within 0 to 2: from 1 an increase would give
    // 3 and stops at 2, from 0 a decrease would give -1 and stops at 0.
    const Case cases[] = {
        {"increase from rested: two steps", 0, 0, 2}, {"increase from fatigued: clamped", 1, 0, 2},
        {"decrease from rested: clamped", 0, 1, 0},   {"decrease from tired", 2, 1, 1},
        {"reset", 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWorld::Player.SetPhysicalState(static_cast<char>(c.from));
        IncrPlayerPhysicalStateTrack up;
        DecrPlayerPhysicalStateTrack down;
        ResetPlayerPhysicalStateTrack reset;
        Track* const tracks[] = {&up, &down, &reset};
        Track* track = tracks[c.which];
        // A null context will do, since these tracks change CWorld::Player and need no ped from
        // the context.
        EXPECT_TRUE(track->Begin(nullptr));
        EXPECT_FALSE(track->Update(0.02f)) << "done at once";
        EXPECT_EQ(CWorld::Player.GetPhysicalState(), c.to);
    }
    CWorld::Player.SetPhysicalState(saved);
}

}  // namespace
