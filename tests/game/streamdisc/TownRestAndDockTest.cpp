// The town by day with the player on its square: two townsfolk handed the
// square's benches walk to them and sit, a group gathered at its hang-out
// stands in a ring, and a passer-by at the Gullhouse's step walks in
// through the door and is gone. Each ped's point-of-interest or dock track
// is stepped each frame as its tree's node will play it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/POITracks.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/DockManager.h"
#include "game/ai/Docker.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIManager.h"
#include "game/ai/POIService.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/PointListManager.h"
#include "game/areas/TriggerManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/world/World.h"
#include "writers/formats/SampleTownPOIs.h"
#include "TownSquareView.h"

namespace rest_and_dock_test {

const CVector kOnTheSquare(-65.5f, -387.5f, 0.2f);
const CVector kAwayEye(-62.0f, -388.0f, 2.5f);
const CVector kAwayAt(-62.0f, -430.0f, 0.0f);
// From the main street north-east of the square, looking south-west over
// the ring to the bench and its two sitters before the Gullhouse's front.
const CVector kViewEye(-72.0f, -380.0f, 3.0f);
const CVector kViewAt(-89.0f, -393.0f, 0.5f);
const CVector kDoorStep(-91.15f, -395.2f, 0.2f);

class TownRestAndDock : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        POIManager::Initialise();
        SetPointsOfInterest(&ThePOIService());
        m_ownDocks = CDockManager::m_spInstance == nullptr;
        CDockManager::Initialise();
        PutPlayerOnTheSquare(kOnTheSquare, 6161, kAwayEye, kAwayAt);
    }
    void TearDown() override {
        CDockManager::ClearDockers();
        if (m_ownDocks) CDockManager::Shutdown();
        CPopulation::ClearPOIGroups();
        CPopulation::SetStopPedProduction(false);
        SetPointsOfInterest(nullptr);
        POIManager::ReleaseAll();
        delete POIManager::m_spInstance;
        POIManager::m_spInstance = nullptr;
        EndTown();
    }

    // One game frame of 33 ms: the peds' trees run in the world's
    // processing; their walking is stood in for after it.
    void Frame() {
        m_player->SetPosition(kOnTheSquare);
        m_player->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        POIManager::Update();
        CPopulation::Update(true);
        CWorld::Process();
        StepTracks();
        for (CPed* ped : Townsfolk()) Walk(ped);
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        CStreaming::Update();
        CStreaming::LoadAllRequestedModels(false);
    }

    // The ped steps its intention's way at its throttle and, standing,
    // turns a little towards the way its tree points it.
    static void Walk(CPed* ped) {
        constexpr float kPace = 0.1f;
        constexpr float kTurn = 0.2f;
        const ActionIntention* intention = ped->GetActionIntention();
        if (intention == nullptr || ped->m_pPedActionTree == nullptr) return;
        CVector way = intention->m_IntentionVectors[0];
        way.z = 0.0f;
        if (intention->m_fThrottle > 0.0f && way.Magnitude2D() > 0.0f) {
            way.Normalize();
            ped->SetPosition(ped->GetPosition() + way * (intention->m_fThrottle * kPace));
            ped->SetPedHeading(std::atan2(-way.x, way.y));
            return;
        }
        const CVector wanted = intention->m_IntentionVectors[0];
        if (wanted.Magnitude2D() == 0.0f) return;
        const CVector forward = ped->GetForwardVector();
        const float now = std::atan2(-forward.x, forward.y);
        const float turn = std::remainder(std::atan2(-wanted.x, wanted.y) - now, 6.2831853f);
        ped->SetPedHeading(now + std::clamp(turn, -kTurn, kTurn));
    }

    // A ped's track, begun now and stepped each frame until it ends; the
    // ped stays put otherwise (idle, so its tree does not stroll it off).
    template <typename T>
    T* Play(CPed* ped) {
        ped->m_ObjectiveQueue.SetDefaultObjective(new IdleObjective(ped));
        auto* context = new ActionContext;
        context->m_Ped = ped;
        m_contexts.emplace_back(context);
        auto* track = new T;
        track->Reset();
        track->Begin(context);
        m_tracks.emplace_back(track);
        m_running.push_back(true);
        m_peds.push_back(ped);
        return track;
    }
    void StepTracks() {
        for (size_t i = 0; i < m_tracks.size(); ++i) {
            if (!m_running[i]) continue;
            // A ped gone from the world is not asked after.
            if (!IsTownsperson(m_peds[i])) {
                m_running[i] = false;
                continue;
            }
            if (!m_tracks[i]->Update(0.033f)) {
                // A walk to a point that has not arrived yet is played
                // again, as the tree matches its node again.
                auto* walk = dynamic_cast<MoveToPOITrack*>(m_tracks[i].get());
                if (walk != nullptr && walk->m_bArrived == 0 && m_peds[i]->m_pCurrentPOI != nullptr) {
                    walk->Begin(m_contexts[i].get());
                    continue;
                }
                m_tracks[i]->End();
                m_running[i] = false;
            }
        }
    }

    static CStaticPOI* Point(const char* name) {
        const int index = POIManager::GetPOIIndex(name);
        return index >= 0 ? POIManager::GetStaticPOI(index) : nullptr;
    }

    bool IsTownsperson(const CPed* ped) const {
        for (const CPed* p : Townsfolk()) {
            if (p == ped) return true;
        }
        return false;
    }

    bool m_ownDocks = false;
    std::vector<std::unique_ptr<ActionContext>> m_contexts;
    std::vector<std::unique_ptr<Track>> m_tracks;
    std::vector<bool> m_running;
    std::vector<CPed*> m_peds;
};

TEST_F(TownRestAndDock, TownsfolkSitOnTheBenchesHangOutInTheRingAndOneLeavesByTheDoor) {
    CStaticPOI* westBench = Point("SquareBenchWest");
    CStaticPOI* eastBench = Point("SquareBenchEast");
    CStaticPOI* ring = Point("SquareRing");
    ASSERT_NE(westBench, nullptr) << "the disc's town carries the benches";
    ASSERT_NE(eastBench, nullptr);
    ASSERT_NE(ring, nullptr);
    for (int frame = 0; frame < 60; ++frame) Frame();
    CPOIGroup* group = ring->m_pGroup;
    ASSERT_NE(group, nullptr) << "the population gathers a group at the ring";
    ASSERT_GE(group->GetCurrentSize(), 1);
    const int model = group->GetValidGroupMember(0)->m_nModelIndex;
    // Nobody else about: the square's crowd is cleared and no more made.
    CPopulation::SetStopPedProduction(true);
    for (CPed* ped : Townsfolk()) {
        if (group->IsMember(ped)) continue;
        CWorld::Remove(ped);
        delete ped;
    }
    // Two more join the ring, as a script would bring them.
    while (group->GetCurrentSize() < 3) {
        CVector place, toCentre;
        ASSERT_TRUE(group->GetNextFreePOIGroupPosition(place, toCentre));
        CPed* ped = CPopulation::AddPed(model, place - toCentre * 2.0f, 2, nullptr);
        ASSERT_NE(ped, nullptr);
        ASSERT_TRUE(ring->AddPed(ped, true));
    }
    // Two are handed the benches a few steps from them.
    CPed* sitters[2] = {CPopulation::AddPed(model, westBench->GetPosition() + CVector(2.0f, 3.0f, 0.0f), 2, nullptr),
                        CPopulation::AddPed(model, eastBench->GetPosition() + CVector(2.0f, 3.0f, 0.0f), 2, nullptr)};
    ASSERT_NE(sitters[0], nullptr);
    ASSERT_NE(sitters[1], nullptr);
    ASSERT_TRUE(westBench->AddPed(sitters[0], true));
    ASSERT_TRUE(eastBench->AddPed(sitters[1], true));
    // A docker at the Gullhouse's front door, and a passer-by two metres
    // short of its step.
    CDocker* docker = CDockManager::AddDocker(0, 0, -2);
    ASSERT_NE(docker, nullptr);
    CDockLocation* door = docker->AddDockLocation(g_PointListManager.GetPointListIndex("GullhouseDoorDock"),
                                                  g_TriggerManager.GetTriggerIndex("GullhouseFrontDoor"));
    ASSERT_NE(door, nullptr);
    docker->SetOverrideActive(true);
    docker->m_fMaxRange = 2.5f;
    CPed* leaver = CPopulation::AddPed(model, kDoorStep + CVector(0.0f, 2.0f, 0.0f), 1, nullptr);
    ASSERT_NE(leaver, nullptr);
    leaver->SetPedHeading(3.1415927f);  // facing the door

    for (int i = 0; i < CPedGroup::kMaxMembers; ++i) {
        if (CPed* ped = group->GetMember(i)) Play<HangOutTrack>(ped);
    }
    for (CPed* sitter : sitters) {
        Play<MoveToPOITrack>(sitter)->m_bFaceHeading = 1;
        Play<SitDownTrack>(sitter);
    }
    leaver->m_pDockLocation = door;  // handed its door, as passing the docker does
    Play<DockTrack>(leaver);

    bool leaverAtStep = false;
    for (int frame = 0; frame < 240; ++frame) {
        Frame();
        if (IsTownsperson(leaver) && (leaver->GetPosition() - kDoorStep).Magnitude2D() < 0.75f) leaverAtStep = true;
    }
    // The sitters at their benches.
    const CStaticPOI* benches[2] = {westBench, eastBench};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(IsTownsperson(sitters[i])) << i;
        EXPECT_LT((sitters[i]->GetPosition() - benches[i]->GetPosition()).Magnitude2D(), 0.5f) << i << ": at the bench";
        EXPECT_EQ(sitters[i]->m_pCurrentPOI, benches[i]) << i;
        // Turned the bench's way.
        const CVector faces = CGeneral::GetVectorFromWorldEditorHeading(benches[i]->m_fHeading);
        const CVector forward = sitters[i]->GetForwardVector();
        EXPECT_GT(faces.x * forward.x + faces.y * forward.y, 0.9f) << i;
    }
    // The ring settled, each at its place.
    ASSERT_EQ(group->GetCurrentSize(), 3);
    for (int i = 0; i < CPedGroup::kMaxMembers; ++i) {
        CPed* ped = group->GetMember(i);
        if (ped == nullptr) continue;
        EXPECT_LT((ped->GetPosition() - group->GetPlace(i)).Magnitude2D(), 0.5f) << i << ": at its place";
        EXPECT_TRUE(ped->m_bSettledInGroup) << i;
    }
    // The passer-by reached the step and is gone through the door.
    EXPECT_TRUE(leaverAtStep);
    EXPECT_FALSE(IsTownsperson(leaver)) << "it left the world";

    Look(kViewEye, kViewAt);
    DrawFrame("townsfolk_rest");
    ExpectStoredPicture("townsfolk-rest");
}

}  // namespace rest_and_dock_test
