// Two of the sample disc's townsfolk meet on the town square: the one that
// notices the other opens an exchange, the two play it out in turns and end
// it; then the player greets one of them, and it reads the greeting as a
// stimulus and answers it. Each ped's social nodes are stepped as its action
// tree will play them: the real conditions choose and gate the nodes, the
// social tracks' entry points run each frame the node plays, and the exit
// test runs once a frame as the ped's processing calls it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/SocialConditions.h"
#include "game/ai/POIManager.h"
#include "game/ai/PedSocial.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/streaming/Streaming.h"
#include "game/world/World.h"
#include "writers/formats/SampleKinds.h"
#include "TownSquareView.h"

namespace town_social_test {

// The player on the square's east side looking west across it; the two
// townsfolk meet a few steps in front of him.
const CVector kOnTheSquare(-84.0f, -388.0f, 0.2f);
const CVector kEye(-80.0f, -394.0f, 3.0f);
const CVector kAt(-90.0f, -388.0f, 0.0f);
const CVector kMeetHere(-90.0f, -389.0f, 0.2f);
const CVector kMeetThere(-88.6f, -389.0f, 0.2f);

// A played social action's animation, before its node's flag track lets
// the action end.
constexpr int kAnimationFrames = 20;
constexpr StimulusEnum kGreeting = 10;

// Where one ped's social nodes stand: none playing, an action node (and
// for how many frames its animation has played), or the wait node.
struct NodeInPlay {
    enum Kind { kNone, kAct, kWait } kind = kNone;
    int frames = 0;
};

class TownSocial : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        CStimulusBuffer::Initialise();
        POIManager::Initialise();
        PutPlayerOnTheSquare(kOnTheSquare, 5858, kEye, kAt);
        CStreaming::RequestModel(formats::kSamplePrefectIndex, 0x10);
        CStreaming::LoadAllRequestedModels(false);
    }
    void TearDown() override {
        CStimulusBuffer::Shutdown();
        // The hang-out points let go of their peds before the peds go; the
        // manager is made once in a run, so the next test starts without it.
        POIManager::ReleaseAll();
        delete POIManager::m_spInstance;
        POIManager::m_spInstance = nullptr;
        EndTown();
    }

    // An ambient townsperson of the disc's own figure, standing at `at`
    // facing `towards`.
    CPed* Townsperson(const CVector& at, const CVector& towards) {
        CPed* ped = CPopulation::AddPed(formats::kSamplePrefectIndex, at, 1, nullptr);
        if (ped == nullptr) return nullptr;
        ped->m_nPedType = PedTypeEnum::TOWNPERSON;
        const CVector way = towards - at;
        ped->SetPedHeading(std::atan2(-way.x, way.y));
        return ped;
    }

    template <typename ConditionKind>
    static bool Matches(CPed* ped) {
        ConditionKind condition;
        return condition.Match(&ped->m_pPedActionTree->m_ActionContext);
    }

    // One frame of 33 ms for these peds: the social part's per-frame calls
    // as the ped's processing makes them, then its social nodes go on or are
    // chosen afresh. The peds' own body tree is not played: while an
    // exchange runs, the social nodes stand in its place.
    void Frame(const std::vector<CPed*>& peds) {
        ++CTimer::m_FrameCounter;
        CTimer::m_snPreviousTimeInMilliseconds = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds += 33;
        for (CPed* ped : peds) {
            ped->m_PedSocial.Update();
            ped->m_PedSocial.TestForExitCondition();
        }
        for (CPed* ped : peds) Step(ped);
    }

    // The ambient tree's social bank for one ped. A node chosen plays on
    // until its track lets it go; then the bank is matched again: an acting
    // ped is asked whether to go on socialising (which picks its next
    // action), the act node starts unless the action was interrupted, and a
    // waiting ped plays the wait node.
    void Step(CPed* ped) {
        NodeInPlay& node = m_nodes[ped];
        CPedSocial& social = ped->m_PedSocial;
        if (node.kind == NodeInPlay::kAct) {
            if (++node.frames < kAnimationFrames) return;
            // The action node's flag track releases the social hold once its
            // animation has played.
            if (node.frames == kAnimationFrames) ped->m_PedFlags.Set(96, false);
            // The track "SocializeActionComplete" is not built yet: its entry
            // point is called each frame as the track will call it.
            if (!social.SocializeActionComplete()) node = NodeInPlay{};
            return;
        }
        if (node.kind == NodeInPlay::kWait) {
            // Likewise for the track "Socialize" and its entry point.
            if (!social.SocializeWait()) node = NodeInPlay{};
            return;
        }
        const bool goOn = Matches<ConditionShouldSocialize>(ped);
        if ((goOn || social.m_nState == CPedSocial::kStateReply) && Matches<ConditionIsSocialStateAct>(ped)) {
            if (!Matches<ConditionSocialActionInterrupted>(ped)) return;
            Matches<ConditionSocialScriptCallback>(ped);
            m_played[ped].push_back(social.m_nSocialAction);
            node.kind = NodeInPlay::kAct;
            node.frames = 0;
        } else if (Matches<ConditionIsSocialStateWait>(ped)) {
            node.kind = NodeInPlay::kWait;
        }
    }

    std::map<CPed*, NodeInPlay> m_nodes;
    std::map<CPed*, std::vector<SocialAnimEnum>> m_played;
};

TEST_F(TownSocial, TwoTownsfolkRunAnExchangeToItsEndAndOneAnswersThePlayersGreeting) {
    CPed* a = Townsperson(kMeetHere, kMeetThere);
    CPed* b = Townsperson(kMeetThere, kMeetHere);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::vector<CPed*> pair = {a, b};

    // The townsperson's tree makes the nearest fellow its target, and the
    // social track (not built yet, called here as it will call it) makes it
    // want to socialise with its target.
    a->m_PedTarget.SetTarget(b, 0, CVector(0.0f, 0.0f, 0.0f));
    a->m_PedSocial.SetWantsToSocializeWithPed(GetEntityAsPed(a->GetTarget()), true, kSocialAnimNone, false);
    ASSERT_TRUE(Matches<ConditionIsWantingToSocialize>(a));

    Frame(pair);
    EXPECT_EQ(a->m_PedSocial.GetSocialPartner(), b) << "a opens the exchange";
    EXPECT_EQ(b->m_PedSocial.GetSocialPartner(), a);
    EXPECT_TRUE(Matches<ConditionIsSocialTarget>(b));

    int frames = 1;
    bool crossed = false;  // b acted after a's opening
    for (; frames < 3000; ++frames) {
        Frame(pair);
        crossed = crossed || !m_played[b].empty();
        if (!a->m_PedSocial.IsInExchange() && !b->m_PedSocial.IsInExchange() && m_nodes[a].kind == NodeInPlay::kNone &&
            m_nodes[b].kind == NodeInPlay::kNone)
            break;
    }
    ASSERT_LT(frames, 3000) << "the exchange never ended";
    // a greets, b chats back: two of a kind who got on, they end at a new
    // hang-out spot between them.
    EXPECT_EQ(m_played[a], std::vector<SocialAnimEnum>{kSocialGreeting});
    EXPECT_EQ(m_played[b], std::vector<SocialAnimEnum>{kSocialChitChat});
    CDynamicPOI* spot = POIManager::FindDynamicPOIByPed(a);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(POIManager::FindDynamicPOIByPed(b), spot);
    EXPECT_EQ(spot->m_nType, POITypeEnum::Hang_Out);
    EXPECT_TRUE(crossed) << "b replied";
    EXPECT_LE(frames * 33, 31000 + 2 * kAnimationFrames * 33) << "no exchange between peds outlasts 30 seconds";
    EXPECT_EQ(a->m_PedSocial.GetSocialPartner(), nullptr);
    EXPECT_EQ(b->m_PedSocial.GetSocialPartner(), nullptr);
    for (CPed* p : pair) EXPECT_FALSE(p->m_PedFlags.Get(96)) << "no social hold left behind";

    // The player walks up to b, aims at it and greets it: his greeting node
    // starts his own exchange with his target (the track "PlayerSocializing",
    // called as it will call it) and raises the greeting stimulus at him.
    const CVector nextToB = b->GetPosition() + CVector(1.2f, 0.0f, 0.0f);
    m_player->SetPosition(nextToB);
    m_player->m_PedTarget.SetTarget(b, 0, CVector(0.0f, 0.0f, 0.0f));
    m_player->m_PedSocial.PlayerSocializing(nullptr);
    EXPECT_EQ(b->m_PedSocial.GetSocialPartner(), m_player);
    EXPECT_TRUE(Matches<ConditionIsSocializingWithPlayer>(b));
    CStimulusBuffer::AddStimulus(kGreeting, m_player, b, &nextToB, -1.0f, -1.0f);

    const std::vector<CPed*> answering = {b};
    m_played[b].clear();
    for (int frame = 0; frame < 60 && m_played[b].empty(); ++frame) Frame(answering);
    EXPECT_EQ(b->m_PedSocial.m_aReceivedCounts[kSocialGreeting], 1) << "the greeting reached b";
    ASSERT_FALSE(m_played[b].empty()) << "b answers";
    EXPECT_EQ(m_played[b].front(), kSocialDismissShrug) << "the seeded scene's townsperson shrugs it off";
    const CStimulus* greeting = CStimulusBuffer::FindStimulus(m_player, kGreeting, -1);
    EXPECT_TRUE(greeting == nullptr || greeting->m_bFinished) << "read once";

    // Left unanswered by the player, b ends the exchange in its own time.
    for (int frame = 0; frame < 900 && b->m_PedSocial.IsInExchange(); ++frame) Frame(answering);
    EXPECT_FALSE(b->m_PedSocial.IsInExchange());
}

}  // namespace town_social_test
