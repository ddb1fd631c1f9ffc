// The sample town's animated props as the disc places them: the triggers of
// the town's world data put up the Gullhouse's front door, the park's gate
// and the square's crate, and the hall's lockers when the hall is the area;
// the props stream in their trees by name and play them. The crate breaks
// when it has taken its tuning's damage; a locker opened stays opened when
// the hall goes and comes back. They run in a program of their own: the
// props' trees and records they start as start-up does would outlive them
// in the other town tests' program.
#include <gtest/gtest.h>

#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/core/GameState.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/RefCounter.h"
#include "game/tuning/GlobalButes.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropLocker.h"
#include "game/world/World.h"
#include "game/streamdisc/StreetView.h"

namespace {

const CVector kSquare(-90.5f, -387.5f, 0.2f);

class TownProps : public StreetView {
protected:
    void SetUp() override {
        // As start-up: the names' keys, then the tuning tree in which the
        // prop models find their records.
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            GlobalNameInit();
            StreetView::StartTuningTree();
        }));
        ASSERT_NE(GlobalButes::g_pGlobalsNode, nullptr);
        Doors::Init();
        CLockerStates::Clear();
        // As start-up: each prop model's tree by its record's name, and the
        // doors' shared tree streamed in for good.
        CModelInfo::SetupPropActionTrees();
        CModelInfo::LoadDefaultPropActFiles();
        m_savedArea = CGameState::currArea;
        CGameState::currArea = 0;
        CIplStore::LoadIpls(kSquare, false);
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        Look(kSquare + CVector(0.0f, 12.0f, 2.0f), kSquare);
    }
    void TearDown() override {
        // The props go with the triggers that placed them.
        DATManager::UnloadDat(DATManager::GetCurrentKind());
        for (CPropAnim* p : Props()) {
            CWorld::Remove(p);
            delete p;
        }
        // The props' trees are given back too: the level's end gives back
        // only what lies below them.
        for (int index = StreamIndex::kFirstActionTree; index < StreamIndex::kFirstScript; ++index) {
            const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
            if (info != nullptr && info->m_status != STREAMSTATE_NOTLOADED) CStreaming::RemoveModel(index);
        }
        // The models go back while their prop records stand.
        sample_disc::RemoveStreamed(StreamIndex::kFirstLip);
        CGameState::currArea = m_savedArea;
        Doors::Init();
        CLockerStates::Clear();
        GlobalButes::Shutdown();
        StreetView::TearDown();
        ActionNode::Shutdown();
    }
    static std::vector<CPropAnim*> Props(const char* model = nullptr) {
        std::vector<CPropAnim*> found;
        const int index = model != nullptr ? CModelInfo::GetModelIndex(model) : -1;
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            CPropAnim* p = CPools::ms_pPropAnimPool->GetSlot(i);
            if (p != nullptr && (model == nullptr || static_cast<int>(p->m_nModelIndex) == index)) found.push_back(p);
        }
        return found;
    }
    // The props' frames: each prop near the camera takes its step, and the
    // trees they asked for stream in.
    static void Frames(int n) {
        for (int f = 0; f < n; ++f) {
            const CVector camera = CameraService().Position();
            for (CPropAnim* p : Props()) p->ProcessNearCamera(camera, CTimer::ms_fTimeStep);
            CStreaming::LoadAllRequestedModels(false);
        }
    }
    // The town's world data read, and its props put up as a scene load
    // does for the area.
    static void LoadTown() {
        DATManager::LoadDat("town.dat", DATManager::GetCurrentKind());
        DATManager::InitAfterLoad();
        g_AreaTransitionManager->CreateAreaProps(VisibleAreaEnum(CGameState::currArea));
    }
    static bool Plays(CPropAnim* prop, const char* node) {
        prop->PreActionTreeUsage();
        return prop->m_ActionController.IsPlaying(node, true, true);
    }

    int m_savedArea = 0;
};

TEST_F(TownProps, TheTriggersPlaceTheTownsPropsWhichPlayTheirStreamedTrees) {
    LoadTown();
    ASSERT_EQ(Props("town_door").size(), 1u);
    ASSERT_EQ(Props("town_gate").size(), 1u);
    ASSERT_EQ(Props("town_crate").size(), 1u);
    EXPECT_TRUE(Props("town_locker").empty()) << "the lockers stand in the hall, not on the streets";
    CPropAnim* door = Props("town_door")[0];
    EXPECT_TRUE(door->IsDoor());
    EXPECT_NEAR(door->GetPosition().x, -91.15f, 1e-4f) << "hinged at its trigger";
    EXPECT_TRUE(CModelInfo::GetPAnimModelInfo(Props("town_gate")[0]->m_nModelIndex)->IsGate());
    EXPECT_TRUE(Props("town_crate")[0]->IsDamageable());

    const std::vector<CPropAnim*> letterboxes = Props("town_letterbox");
    ASSERT_FALSE(letterboxes.empty()) << "placed by the street's slots";
    for (CPropAnim* box : letterboxes) EXPECT_EQ(box->m_pActionTree, nullptr);
    Frames(3);
    for (CPropAnim* box : letterboxes) {
        ASSERT_NE(box->m_pActionTree, nullptr) << "streamed in by its record's tree name";
        EXPECT_TRUE(Plays(box, "Waiting"));
    }
    const int slot = letterboxes[0]->m_nActionTreeIndex;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(g_PropActionTreeRefCount.GetNumRefs(slot), static_cast<int>(letterboxes.size())) << "one tree, shared";
    ASSERT_NE(door->m_pActionTree, nullptr);
    EXPECT_TRUE(Plays(door, "Closing")) << "shut at once";
    EXPECT_TRUE(door->OpenDoor(false, nullptr, false));
    EXPECT_TRUE(Plays(door, "Opening"));
}

TEST_F(TownProps, TheCrateBreaksOnceItHasTakenItsTuningsDamage) {
    LoadTown();
    ASSERT_EQ(Props("town_crate").size(), 1u);
    CPropAnim* crate = Props("town_crate")[0];
    // In view, so that it has its object (a prop without one takes no
    // damage).
    Look(crate->GetPosition() + CVector(3.0f, 3.0f, 1.5f), crate->GetPosition());
    DrawFrame("town_crate");
    Frames(2);
    ASSERT_NE(crate->m_pAnimInstance, nullptr);
    EXPECT_EQ(crate->GetDamageThreshold(1), 10);
    const uint32_t saved = CTimer::m_snTimeInMillisecondsPauseMode;
    uint32_t clock = 50000;
    // Hits 200 ms apart on the pause clock, each counted.
    auto hit = [&](int damage) {
        clock += 200;
        CTimer::m_snTimeInMillisecondsPauseMode = clock;
        crate->DamageProp(crate->GetPosition(), damage, nullptr);
    };
    hit(6);
    EXPECT_FALSE(crate->GetPropFlag(PropFlag::kBroken));
    EXPECT_EQ(crate->m_nDamageTaken, 6);
    hit(6);
    EXPECT_TRUE(crate->GetPropFlag(PropFlag::kBroken)) << "no damage animation: the first stage is its last";
    EXPECT_TRUE(crate->IsDestroyed());
    EXPECT_FLOAT_EQ(crate->m_fFadeTime, 2.0f) << "it fades out over its tuning's time";
    CTimer::m_snTimeInMillisecondsPauseMode = saved;
}

TEST_F(TownProps, ALockerOpenedStaysOpenedWhenTheHallGoesAndComesBack) {
    LoadTown();
    auto enter = [](int area) {
        CGameState::currArea = area;
        g_AreaTransitionManager->ClearAreaProps(VisibleAreaEnum(area));
        g_AreaTransitionManager->CreateAreaProps(VisibleAreaEnum(area));
    };
    enter(36);
    std::vector<CPropAnim*> lockers = Props("town_locker");
    ASSERT_EQ(lockers.size(), 2u);
    EXPECT_TRUE(Props("town_door").empty()) << "the street's props leave with the street";
    CPropAnim* north = lockers[0]->GetPosition().y > lockers[1]->GetPosition().y ? lockers[0] : lockers[1];
    const CVector northAt = north->GetPosition();
    Frames(3);
    ASSERT_NE(north->m_pActionTree, nullptr);
    EXPECT_TRUE(Plays(north, "Closed"));
    // The player opens it: the node plays, and its track stores the state.
    north->PlayNode("/Global/Locker/Opened/");
    north->SaveLockerState();
    EXPECT_TRUE(Plays(north, "Opened"));

    enter(0);
    EXPECT_TRUE(Props("town_locker").empty());
    enter(36);
    lockers = Props("town_locker");
    ASSERT_EQ(lockers.size(), 2u);
    for (CPropAnim* locker : lockers) {
        const bool isNorth = (locker->GetPosition() - northAt).Magnitude() < 0.01f;
        EXPECT_EQ(locker->GetPropFlag(PropFlag::kLockerStored), isNorth) << "only the one opened";
    }
}

}  // namespace
