// The town by day with the player on its square: townsfolk who come by the
// square's bench take its seats by their own trees, walk to them, turn the
// seats' way and sit; the group the population gathers at its ring stays
// there, each at its place; one who comes up the Gullhouse's step
// while the square's docker works walks in through the door and is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/General.h"
#include "base/Timer.h"
#include "game/ai/DockManager.h"
#include "game/ai/Docker.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIManager.h"
#include "game/ai/POIService.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/PointListManager.h"
#include "game/areas/TriggerManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/progress/Clock.h"
#include "game/world/World.h"
#include "TownSquareView.h"

namespace rest_and_dock_test {

// Far from the ring while its group forms out of his sight, then beside it.
const CVector kOnTheSquare(-65.5f, -387.5f, 0.2f);
const CVector kByTheRing(-84.5f, -388.5f, 0.2f);
const CVector kAwayEye(-62.0f, -388.0f, 2.5f);
const CVector kAwayAt(-62.0f, -430.0f, 0.0f);
// From the main street north-east of the square, looking south-west over
// the ring to the bench and its two sitters before the Gullhouse's front.
const CVector kViewEye(-72.0f, -380.0f, 3.0f);
const CVector kViewAt(-89.0f, -393.0f, 0.5f);
const CVector kBenchFront(-83.5f, -396.5f, 0.2f);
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

    // One game frame of 33 ms with the player standing at `at`.
    void Frame(const CVector& at) {
        m_player->SetPosition(at);
        m_player->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        POIManager::Update();
        CPopulation::Update(true);
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        CStreaming::Update();
        CStreaming::LoadAllRequestedModels(false);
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

    // An ambient townsperson, as the population makes one, facing along
    // `heading`; its tree and default objective are its own.
    static CPed* Passerby(int model, const CVector& at, float heading) {
        CPed* ped = CPopulation::AddPed(model, at, 1, nullptr);
        if (ped != nullptr) ped->SetPedHeading(heading);
        return ped;
    }

    bool m_ownDocks = false;
};

TEST_F(TownRestAndDock, TownsfolkSitOnTheBenchesHangOutInTheRingAndOneLeavesByTheDoor) {
    CStaticPOI* westBench = Point("SquareBenchWest");
    CStaticPOI* eastBench = Point("SquareBenchEast");
    CStaticPOI* ring = Point("SquareRing");
    ASSERT_NE(westBench, nullptr) << "the disc's town carries the benches";
    ASSERT_NE(eastBench, nullptr);
    ASSERT_NE(ring, nullptr);
    for (int frame = 0; frame < 60; ++frame) Frame(kOnTheSquare);
    CPOIGroup* group = ring->m_pGroup;
    ASSERT_NE(group, nullptr) << "the population gathers a group at the ring";
    ASSERT_GE(group->GetCurrentSize(), 2) << "a group to talk";
    const int members = group->GetCurrentSize();
    const int model = group->GetValidGroupMember(0)->m_nModelIndex;
    // Nobody else about: the square's crowd is cleared and no more made.
    CPopulation::SetStopPedProduction(true);
    for (CPed* ped : Townsfolk()) {
        if (group->IsMember(ped)) continue;
        CWorld::Remove(ped);
        delete ped;
    }
    // The square's docker at the Gullhouse's front door, as its script
    // makes it.
    CDocker* docker = CDockManager::AddDocker(0, 0, -2);
    ASSERT_NE(docker, nullptr);
    ASSERT_NE(docker->AddDockLocation(g_PointListManager.GetPointListIndex("GullhouseDoorDock"),
                                      g_TriggerManager.GetTriggerIndex("GullhouseFrontDoor")),
              nullptr);
    docker->SetFlag(CDocker::kFacingCheck, true);
    docker->m_fMaxRange = 2.0f;
    ASSERT_TRUE(docker->AddActivePeriod(0, 1440));

    // Passers-by: two at the bench and one coming up the Gullhouse's step
    // towards its door (heading south).
    CPed* sitters[2] = {Passerby(model, kBenchFront + CVector(-1.5f, 2.0f, 0.0f), 0.0f),
                        Passerby(model, kBenchFront + CVector(1.5f, 2.0f, 0.0f), 0.0f)};
    CPed* leaver = Passerby(model, kDoorStep + CVector(0.0f, 1.6f, 0.0f), 3.1415927f);
    for (CPed* ped : {sitters[0], sitters[1], leaver}) ASSERT_NE(ped, nullptr);

    bool leaverAtStep = false;
    for (int frame = 0; frame < 300; ++frame) {
        Frame(kByTheRing);
        if (IsTownsperson(leaver) && (leaver->GetPosition() - kDoorStep).Magnitude2D() < 0.75f) leaverAtStep = true;
    }
    // Each sitter took a seat of its own and sits there the seat's way.
    ASSERT_TRUE(IsTownsperson(sitters[0]) && IsTownsperson(sitters[1]));
    ASSERT_NE(sitters[0]->m_pCurrentPOI, nullptr);
    ASSERT_NE(sitters[1]->m_pCurrentPOI, nullptr);
    EXPECT_NE(sitters[0]->m_pCurrentPOI, sitters[1]->m_pCurrentPOI);
    for (CPed* sitter : sitters) {
        const auto* seat = static_cast<const CStaticPOI*>(sitter->m_pCurrentPOI);
        EXPECT_TRUE(seat == westBench || seat == eastBench);
        EXPECT_LT((sitter->GetPosition() - seat->GetPosition()).Magnitude2D(), 0.5f) << "at its seat";
        const CVector faces = CGeneral::GetVectorFromWorldEditorHeading(seat->m_fHeading);
        const CVector forward = sitter->GetForwardVector();
        EXPECT_GT(faces.x * forward.x + faces.y * forward.y, 0.9f) << "turned the seat's way";
    }
    // The ring: its members stayed, each settled at its place (their talk
    // is heard in the game's own run, which loads the speech).
    ASSERT_EQ(group->GetCurrentSize(), members);
    for (int i = 0; i < CPedGroup::kMaxMembers; ++i) {
        CPed* ped = group->GetMember(i);
        if (ped == nullptr) continue;
        EXPECT_LT((ped->GetPosition() - group->GetPlace(i)).Magnitude2D(), 0.5f) << i << ": at its place";
        EXPECT_TRUE(ped->m_bSettledInGroup) << i;
    }
    // The passer-by at the door reached the step and is gone through it.
    EXPECT_TRUE(leaverAtStep);
    EXPECT_FALSE(IsTownsperson(leaver)) << "it left the world";

    Look(kViewEye, kViewAt);
    DrawFrame("townsfolk_rest");
    ExpectStoredPicture("townsfolk-rest");
}

// At midday the square's second docker, as its script makes it, sends
// passers-by near the bench's front (but beyond its own three metres) to
// the seats; an hour earlier they are left to stroll.
TEST_F(TownRestAndDock, AtMiddayTheBenchDockerSeatsPassersBy) {
    CStaticPOI* westBench = Point("SquareBenchWest");
    CStaticPOI* eastBench = Point("SquareBenchEast");
    ASSERT_NE(westBench, nullptr);
    ASSERT_NE(eastBench, nullptr);
    for (int frame = 0; frame < 60; ++frame) Frame(kOnTheSquare);
    const std::vector<CPed*> folk = Townsfolk();
    ASSERT_FALSE(folk.empty());
    const int model = folk.front()->m_nModelIndex;
    CPopulation::SetStopPedProduction(true);
    CPopulation::ClearPOIGroups();
    for (CPed* ped : Townsfolk()) {
        CWorld::Remove(ped);
        delete ped;
    }
    const int benchList = g_PointListManager.GetPointListIndex("SquareBenchFront");
    ASSERT_GE(benchList, 0);
    CDocker* docker = CDockManager::AddDocker(0, 0, -2);
    ASSERT_NE(docker, nullptr);
    ASSERT_NE(docker->AddDockLocation(benchList, -1), nullptr);
    docker->m_fMaxRange = 5.0f;
    ASSERT_TRUE(docker->AddActivePeriod(12 * 60, 60));

    struct Case {
        int hour;
        bool seated;
    };
    for (const Case c : {Case{11, false}, Case{12, true}}) {
        Clock::ms_nGameClockHours = c.hour;
        Clock::ms_nGameClockMinutes = 10;
        CPed* passers[2] = {Passerby(model, kBenchFront + CVector(-2.0f, 3.5f, 0.0f), 0.0f),
                            Passerby(model, kBenchFront + CVector(2.0f, 3.5f, 0.0f), 0.0f)};
        for (CPed* ped : passers) ASSERT_NE(ped, nullptr);
        bool docked[2] = {false, false};
        for (int frame = 0; frame < 300; ++frame) {
            Frame(kByTheRing);
            for (int i = 0; i < 2; ++i) {
                const CDockLocation* dock = IsTownsperson(passers[i]) ? passers[i]->m_pDockLocation : nullptr;
                if (dock != nullptr && dock->m_nPointList == benchList) docked[i] = true;
            }
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(IsTownsperson(passers[i])) << c.hour << ": nobody leaves the world at the bench";
            EXPECT_EQ(docked[i], c.seated) << c.hour << " " << i;
            const auto* seat = static_cast<const CStaticPOI*>(passers[i]->m_pCurrentPOI);
            if (!c.seated) {
                EXPECT_TRUE(seat != westBench && seat != eastBench) << c.hour << " " << i;
                continue;
            }
            ASSERT_TRUE(seat == westBench || seat == eastBench) << i;
            EXPECT_LT((passers[i]->GetPosition() - seat->GetPosition()).Magnitude2D(), 0.5f) << i << ": at its seat";
        }
        if (c.seated) {
            EXPECT_NE(passers[0]->m_pCurrentPOI, passers[1]->m_pCurrentPOI);
        }
        for (CPed* ped : passers) {
            CWorld::Remove(ped);
            delete ped;
        }
    }
    Clock::ms_nGameClockHours = 11;
    Clock::ms_nGameClockMinutes = 0;
}

}  // namespace rest_and_dock_test
