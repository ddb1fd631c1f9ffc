// The point-of-interest tracks: stays at zero times, the hang-out's chat
// with one member and with two, sitting, and leaving through a dock
// location's doorway.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/POITracks.h"
#include "game/ai/DockManager.h"
#include "game/ai/Docker.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIManager.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/Population.h"
#include "game/world/World.h"
#include "support/PlacedPoints.h"
#include "support/StandIns.h"
#include "support/WorldTestSupport.h"

namespace {

// A ped that records being flagged for removal.
class DockingPed : public CPed {
public:
    int removals = 0;
    void FlagToDestroyWhenNextProcessed() override { ++removals; }
};

// Peds at a dynamic hang-out point made a step ahead of the first, with the
// world data pools the points come from; all let go afterwards.
class POITracks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        testing::internal::CaptureStderr();
        DATManager::Init();
        testing::internal::GetCapturedStderr();
        POIManager::CreateInstance();
        flags_ = CPopulation::ms_nFlags;
        CPopulation::ms_nFlags |= CPopulation::FLAG_POI_GROUPS;
        clock_ = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds = 100000;
        standins::SetPathsFound(true);
    }
    void TearDown() override {
        standins::SetPathsFound(false);
        CWorld::Player.m_pPed = player_;
        POIManager::ReleaseAll();
        POIManager::m_spInstance->m_ScenarioPOI.m_nType = CPOI::kNoType;
        for (auto& p : peds_) p->ClearPOI(false);
        peds_.clear();
        CDockManager::Shutdown();
        DATManager::Shutdown();
        disc_.reset();
        CPopulation::ms_nFlags = flags_;
        CTimer::m_snTimeInMilliseconds = clock_;
    }

    template <typename P = CPed>
    P* NewPed(const CVector& at, uint8_t createdBy = 1) {
        auto* ped = new P;
        peds_.emplace_back(ped);
        ped->m_nModelIndex = 2610;
        ped->m_nCreatedBy = createdBy;
        ped->SetPosition(at);
        ped->SetHeading(0.0f);
        return ped;
    }
    ActionContext& ContextOf(CPed* ped) {
        contexts_.push_back(std::make_unique<ActionContext>());
        contexts_.back()->m_Ped = ped;
        contexts_.back()->m_pController = &controller_;
        return *contexts_.back();
    }

    ActionController controller_;  // its node time is what the stays read
    std::vector<std::unique_ptr<CPed>> peds_;
    std::vector<std::unique_ptr<ActionContext>> contexts_;
    std::unique_ptr<CacheDisc> disc_;
    CPed* const player_ = CWorld::Player.m_pPed;
    uint8_t flags_ = 0;
    uint32_t clock_ = 0;
};

TEST(POIStay, TheLimitIsDrawnFromTheBoundsOrTwiceTheShortest) {
    struct Case {
        float t, shortest, longest;
        bool over;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, false}, {0.01f, 0.0f, 0.0f, true},  // zero times: over as soon as the node has played
        {19.9f, 10.0f, 0.0f, false}, {20.1f, 10.0f, 0.0f, true},  // shortest above longest: twice the shortest
        {4.9f, 5.0f, 8.0f, false}, {8.1f, 5.0f, 8.0f, true},
    };
    for (const Case& c : cases) EXPECT_EQ(POIStayIsOver(c.t, c.shortest, c.longest), c.over) << c.t << " " << c.shortest;
}

// A spectator with both times 0 leaves once its node has played at all; a
// hang-out with both times 0 never leaves on time.
TEST_F(POITracks, ZeroTimesEndASpectatorAtOnceButNeverAHangOut) {
    CPed* ped = NewPed(CVector(0, 0, 0));
    CDynamicPOI* poi = POIManager::CreateDynamicPOI(10.0f, CVector(0, 1, 0), 0.0f);
    ASSERT_NE(poi, nullptr);
    ASSERT_TRUE(poi->AddPed(ped, true));
    ActionContext& context = ContextOf(ped);
    HangOutTrack hang;
    hang.Reset();
    hang.m_fShortest = 0.0f;
    hang.Begin(&context);
    controller_.m_fNodeTime = 1000.0f;
    EXPECT_TRUE(hang.Update(0.02f));
    EXPECT_EQ(hang.m_bLeave, 0);
    hang.m_fShortest = 1.0f;
    EXPECT_FALSE(hang.Update(0.02f)) << "a limit of 2 s is long passed";
    EXPECT_EQ(hang.m_bLeave, 1);


    // The scenario copy made a spectator point with a group of its own.
    CPed* watcher = NewPed(CVector(2, 0, 0));
    CStaticPOI& stand = POIManager::m_spInstance->m_ScenarioPOI;
    stand.m_nType = 1;
    stand.SetPosition(CVector(2.0f, 3.0f, 0.0f));
    stand.PlugInPedGroup(new CPOIGroup(CVector(2.0f, 3.0f, 0.0f), 0.0f, 4, CPOI::kAnyPedType, 0, 0.0f));
    ASSERT_TRUE(stand.AddPed(watcher, true));
    ActionContext& watching = ContextOf(watcher);
    SpectatorTrack watch;
    watch.Reset();
    watch.m_fShortest = 0.0f;
    watch.Begin(&watching);
    controller_.m_fNodeTime = 0.0f;
    EXPECT_TRUE(watch.Update(0.02f)) << "the node has not played yet";
    EXPECT_NE(watcher->m_vecLookAtPoint.MagnitudeSqr(), 0.0f) << "looking at the point";
    controller_.m_fNodeTime = 0.01f;
    EXPECT_FALSE(watch.Update(0.02f));
    watch.End();
    EXPECT_EQ(watcher->m_pCurrentPOI, nullptr);
    EXPECT_EQ(watcher->m_vecLookAtPoint.MagnitudeSqr(), 0.0f);
}

// One settled member never opens a conversation however long it waits; a
// second settled member with the player near makes one possible.
TEST_F(POITracks, AHangOutOfOnePedNeverStartsAConversation) {
    CPed* player = NewPed(CVector(0, -2, 0));
    CWorld::Player.m_pPed = player;
    CPed* ped = NewPed(CVector(0, 0, 0));
    CDynamicPOI* poi = POIManager::CreateDynamicPOI(10.0f, CVector(0, 1, 0), 0.0f);
    ASSERT_NE(poi, nullptr);
    ASSERT_TRUE(poi->AddPed(ped, true));
    CPOIGroup* group = poi->m_pGroup;
    ASSERT_NE(group, nullptr);
    // Standing at its place in the ring, facing the centre: settled there.
    CVector place, toCentre;
    ASSERT_TRUE(group->GetPOIGroupInfo(ped, place, toCentre));
    ped->SetPosition(place);
    ped->SetHeading(std::atan2(-toCentre.x, toCentre.y));
    ActionContext& context = ContextOf(ped);
    HangOutTrack hang;
    hang.Reset();
    hang.Begin(&context);
    for (int frame = 0; frame < 300; ++frame) {
        CTimer::m_snTimeInMilliseconds += 100;
        ASSERT_TRUE(hang.Update(0.02f));
    }
    EXPECT_TRUE(ped->m_bSettledInGroup);
    EXPECT_FALSE(group->m_bConversationRunning);
    EXPECT_EQ(group->m_pSpeaker.Get(), nullptr);

    // A running conversation with its group down to one ends.
    group->m_bConversationRunning = true;
    group->m_LastSpeech.event = 89;
    EXPECT_TRUE(hang.Update(0.02f));
    EXPECT_FALSE(group->m_bConversationRunning);
    EXPECT_EQ(group->m_LastSpeech.event, kSpeechEventNoPackage);

    // Leaving closes the group to newcomers and lets the point go.
    hang.m_fShortest = 0.0f;
    hang.m_fLongest = 0.0f;
    hang.m_bLeave = 1;
    hang.End();
    EXPECT_TRUE(group->IsFull());
    EXPECT_EQ(ped->m_pCurrentPOI, nullptr);
    EXPECT_FALSE(ped->m_bSettledInGroup);
}

// In a ring of look-alikes (one model, as the town's townsfolk are) the
// talk still passes between them: after an opening another member answers
// and the opener does not answer itself; after a continuation the one who
// said it goes on.
TEST_F(POITracks, LookAlikesInARingAnswerOneAnotherNotThemselves) {
    CPed* player = NewPed(CVector(0, -2, 0));
    CWorld::Player.m_pPed = player;
    CPed* opener = NewPed(CVector(0, 0, 0));
    CPed* other = NewPed(CVector(1, 0, 0));
    CDynamicPOI* poi = POIManager::CreateDynamicPOI(10.0f, CVector(0, 1, 0), 0.0f);
    ASSERT_NE(poi, nullptr);
    ASSERT_TRUE(poi->AddPed(opener, true));
    ASSERT_TRUE(poi->AddPed(other, true));
    CPOIGroup* group = poi->m_pGroup;
    ASSERT_NE(group, nullptr);
    HangOutTrack tracks[2];
    CPed* members[2] = {opener, other};
    for (int i = 0; i < 2; ++i) {
        CVector place, toCentre;
        ASSERT_TRUE(group->GetPOIGroupInfo(members[i], place, toCentre));
        members[i]->SetPosition(place);
        members[i]->SetHeading(std::atan2(-toCentre.x, toCentre.y));
        tracks[i].Reset();
        tracks[i].Begin(&ContextOf(members[i]));
        ASSERT_TRUE(tracks[i].Update(0.02f));
        ASSERT_TRUE(members[i]->m_bSettledInGroup) << i;
    }
    struct Case {
        int lastEvent;
        CPed* answers;
    } cases[] = {
        {80, other},   // an opening: someone else answers
        {92, other},
        {77, opener},  // a continuation: its speaker goes on
    };
    for (const Case& c : cases) {
        group->m_bConversationRunning = true;
        group->m_LastSpeech.event = static_cast<uint16_t>(c.lastEvent);
        group->m_LastSpeech.speakerModel = static_cast<uint8_t>(opener->m_nModelIndex & 0xFF);
        group->m_pSpeaker = opener;
        const uint32_t said = group->m_nLastSpeechTime = 0;
        CTimer::m_snTimeInMilliseconds += 100;
        // The one who must not answer goes first.
        const int first = c.answers == opener ? 1 : 0;
        ASSERT_TRUE(tracks[first].Update(0.02f));
        EXPECT_EQ(group->m_pSpeaker.Get(), opener) << c.lastEvent;
        EXPECT_EQ(group->m_nLastSpeechTime, said) << c.lastEvent;
        ASSERT_TRUE(tracks[1 - first].Update(0.02f));
        EXPECT_EQ(group->m_pSpeaker.Get(), c.answers) << c.lastEvent;
        EXPECT_EQ(group->m_nLastSpeechTime, CTimer::m_snTimeInMilliseconds) << c.lastEvent;
    }
    for (HangOutTrack& t : tracks) t.End();
}

// Sitting asks for SIT until an ambient sitter's time is up, then stands it
// up, lets the point go and releases SIT; without a point there is nothing
// to sit on.
TEST_F(POITracks, ASitterHoldsSitUntilItsTimeThenLetsThePointGo) {
    CPed* ped = NewPed(CVector(0, 0, 0));
    CDynamicPOI* poi = POIManager::CreateDynamicPOI(10.0f, CVector(0, 1, 0), 0.0f);
    ASSERT_TRUE(poi->AddPed(ped, true));
    ActionContext& context = ContextOf(ped);
    SitDownTrack sit;
    sit.Reset();
    sit.m_fShortest = 3.0f;
    sit.m_fLongest = 3.0f;
    controller_.m_fNodeTime = 0.0f;
    sit.Begin(&context);
    EXPECT_FLOAT_EQ(sit.m_fSitTime, 3.0f);
    const ActionIntention& intention = *ped->GetActionIntention();
    EXPECT_TRUE(intention.IsActionRequested(ActionIntention::SIT));
    controller_.m_fNodeTime = 2.9f;
    EXPECT_TRUE(sit.Update(0.02f));
    controller_.m_fNodeTime = 3.1f;
    EXPECT_FALSE(sit.Update(0.02f));
    sit.End();
    EXPECT_EQ(ped->m_pCurrentPOI, nullptr);
    EXPECT_EQ(intention.m_RequestStates[ActionIntention::SIT].m_Flags & ActionIntention::kHeld, 0);
    EXPECT_FALSE(sit.Update(0.02f)) << "no point";
}

// A doorway locked to peds lets the ped go at once and forgets the
// location; an open one is walked to and stepped through, fading the ped
// out until it is removed.
TEST_F(POITracks, ALockedDockDoorReleasesThePedAndAnOpenOneTakesItThrough) {
    disc_ = placed_points::Load({{"HallDoorway", {0.5f, 7.5f, 0}, true}});
    CDockManager::ReInitialise();
    CDocker* docker = CDockManager::AddDocker(0, 0, -2);
    ASSERT_NE(docker, nullptr);
    docker->SetOverrideActive(true);
    CDockLocation* location = docker->AddDockLocation(placed_points::PointListIndex("HallDoorway"),
                                                      placed_points::TriggerIndex("HallDoorway"));
    ASSERT_NE(location, nullptr);
    Trigger* doorway = g_TriggerManager.GetTrigger(location->m_nTrigger);
    ASSERT_NE(doorway, nullptr);

    auto* ped = NewPed<DockingPed>(CVector(0.7f, -0.6f, 0.0f));
    ped->m_pDockLocation = location;
    ped->m_bDockRequested = true;
    ActionContext& context = ContextOf(ped);
    DockTrack dock;
    dock.Reset();
    doorway->SetDoorLockedToPeds(true);
    dock.Begin(&context);
    EXPECT_FALSE(ped->m_bDockRequested);
    EXPECT_FALSE(dock.Update(0.02f));
    EXPECT_EQ(ped->m_pDockLocation, nullptr);

    doorway->SetDoorLockedToPeds(false);
    ped->m_pDockLocation = location;
    dock.Begin(&context);
    ASSERT_TRUE(dock.Update(0.02f));
    EXPECT_GT(ped->GetActionIntention()->m_IntentionVectors[0].y, 0.9f) << "towards the doorway";
    EXPECT_EQ(dock.m_bSteppingThrough, 0);
    // It walks there along its intention (locomotion stands in here).
    for (int frame = 0; frame < 400 && dock.m_bSteppingThrough == 0; ++frame) {
        ++CTimer::m_FrameCounter;
        const ActionIntention& way = *ped->GetActionIntention();
        ped->SetPosition(ped->GetPosition() + way.m_IntentionVectors[0] * (0.25f * way.m_fThrottle));
        ASSERT_TRUE(dock.Update(0.02f)) << frame;
    }
    EXPECT_LT((ped->GetPosition() - CVector(0.5f, 7.5f, 0.0f)).Magnitude2D(), 0.75f);
    ASSERT_EQ(dock.m_bSteppingThrough, 1);
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagFadingOut));
    EXPECT_GT(ped->GetActionIntention()->m_fThrottle, 0.0f) << "walking on through";
    EXPECT_EQ(ped->removals, 0);
    ped->m_nAlpha = 0;
    EXPECT_TRUE(dock.Update(0.02f));
    EXPECT_EQ(ped->removals, 1);

    // A docker gone idle lets a ped that is not hurrying go.
    docker->SetOverrideActive(false);
    EXPECT_FALSE(dock.Update(0.02f));
    EXPECT_EQ(ped->m_pDockLocation, nullptr);

    // A docker its script deletes while a ped hurries to it frees the place:
    // the ped lets it go without reading it.
    docker->SetOverrideActive(true);
    ped->m_pDockLocation = location;
    ped->m_nAlpha = 255;
    dock.m_bHurry = 1;
    dock.Begin(&context);
    ASSERT_TRUE(dock.Update(0.02f));
    CDockManager::OnScriptDeletion(-2);
    EXPECT_FALSE(dock.Update(0.02f));
    EXPECT_EQ(ped->m_pDockLocation, nullptr);
}

}  // namespace
