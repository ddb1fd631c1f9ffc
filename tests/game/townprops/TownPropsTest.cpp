// The sample town's animated props as the disc places them: the triggers of
// the town's world data put up the Gullhouse's front door, the park's gate
// and the square's crate, and the hall's lockers when the hall is the area;
// the props stream in their trees by name and play them. The crate sags
// through its damage stages and breaks; the door's leaf turns as it is
// pushed and swings shut; a locker opened stays opened when the hall goes
// and comes back. They run in a program of their own: the
// props' trees and records they start as start-up does would outlive them
// in the other town tests' program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "game/actiontree/tracks/PropTracks.h"
#include "game/anim/AnimTrack.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/RefCounter.h"
#include "game/tuning/GlobalButes.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropDoor.h"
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
    // The town's one prop of the model, seen from the offset and drawn, so
    // that it has its object; null (with a failure) when it is not there.
    CPropAnim* InView(const char* model, const CVector& eye) {
        LoadTown();
        const std::vector<CPropAnim*> found = Props(model);
        EXPECT_EQ(found.size(), 1u) << model;
        if (found.size() != 1u) return nullptr;
        CPropAnim* prop = found[0];
        Look(prop->GetPosition() + eye, prop->GetPosition());
        DrawFrame(model);
        Frames(2);
        EXPECT_NE(prop->m_pAnimInstance, nullptr) << model;
        return prop->m_pAnimInstance != nullptr ? prop : nullptr;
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

// The letterboxes' flaps lift on their top edge and fall back, over and
// over, by the animation their own tree plays under the model's name.
TEST_F(TownProps, TheLetterboxesFlapByTheirOwnTree) {
    LoadTown();
    const std::vector<CPropAnim*> letterboxes = Props("town_letterbox");
    ASSERT_FALSE(letterboxes.empty());
    CPropAnim* box = letterboxes[0];
    Look(box->GetPosition() + CVector(-1.2f, -2.5f, 1.6f), box->GetPosition() + CVector(0.0f, 0.0f, 1.0f));
    DrawFrame("town_letterbox");
    Frames(3);
    ASSERT_NE(box->m_pAnimInstance, nullptr) << "in view, with its skeleton";
    ASSERT_NE(box->m_pActionTree, nullptr);
    EXPECT_TRUE(Plays(box, "Waiting"));
    // The flap's joint over a few seconds of frames: how far it turns out of
    // the slot's plane, and whether it comes back.
    float most = 0.0f, least = 1.0f;
    for (int f = 0; f < 150; ++f) {
        box->ProcessNearCamera(CameraService().Position(), CTimer::ms_fTimeStep);
        box->Update(CTimer::ms_fTimeStep / 50.0f);
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        const CMatrix* flap = box->m_pAnimInstance->GetJointMatrix(1);
        ASSERT_NE(flap, nullptr);
        const float lift = std::fabs(std::asin(std::clamp(flap->up.y, -1.0f, 1.0f)));
        most = std::max(most, lift);
        if (most > 0.5f) least = std::min(least, lift);
    }
    EXPECT_GT(most, 0.7f) << "the flap lifts well out of the slot";
    EXPECT_LT(least, 0.1f) << "and falls back";
    EXPECT_TRUE(Plays(box, "Waiting")) << "over and over";
}

// The crate's model sags through three damage stages, each played as the
// stage is left: a hit over a stage's threshold (10) moves it on and plays
// that stage's animation; leaving the last one breaks it.
TEST_F(TownProps, TheCrateSagsThroughItsDamageStagesThenBreaks) {
    // In view, so that it has its object (a prop without one takes no
    // damage).
    CPropAnim* crate = InView("town_crate", CVector(3.0f, 3.0f, 1.5f));
    ASSERT_NE(crate, nullptr);
    const CPAnimModelInfo* info = CModelInfo::GetPAnimModelInfo(crate->m_nModelIndex);
    for (int stage = 1; stage <= 3; ++stage) {
        EXPECT_NE(info->GetAnimationIndex(static_cast<DamageState::Type>(stage)), 255) << stage;
        EXPECT_EQ(crate->GetDamageThreshold(stage), 10);
    }
    EXPECT_EQ(info->GetAnimationIndex(static_cast<DamageState::Type>(4)), 255) << "the third stage is its last";
    const uint32_t saved = CTimer::m_snTimeInMillisecondsPauseMode;
    uint32_t clock = 50000;
    const float restZ = crate->m_pAnimInstance->GetJointMatrix(1)->pos.z;
    struct Hit {
        int damage;
        int stage;  // after the hit
        bool broken;
    };
    const Hit hits[] = {{6, 1, false}, {6, 2, false}, {11, 3, false}, {4, 3, false}, {7, 4, true}};
    float lastZ = restZ;
    for (const Hit& h : hits) {
        SCOPED_TRACE(::testing::Message() << "a hit of " << h.damage << " to stage " << h.stage);
        const int before = crate->m_nDamageStage;
        clock += 200;  // each hit counted, well apart on the pause clock
        CTimer::m_snTimeInMillisecondsPauseMode = clock;
        crate->DamageProp(crate->GetPosition(), h.damage, nullptr);
        EXPECT_EQ(crate->m_nDamageStage, h.stage);
        EXPECT_EQ(crate->IsDestroyed(), h.broken);
        if (h.stage == before) continue;
        // The stage left plays its sag on the first track, to its end.
        const AM_AnimTrack* track = crate->m_pAnimInstance->m_apAnimTracks[0];
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->GetAnimIndex(0), info->GetAnimationIndex(static_cast<DamageState::Type>(before)));
        for (int f = 0; f < 20; ++f) {
            crate->Update(CTimer::ms_fTimeStep / 50.0f);
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        }
        const float z = crate->m_pAnimInstance->GetJointMatrix(1)->pos.z;
        EXPECT_LT(z, lastZ - 0.02f) << "it sank further";
        lastZ = z;
    }
    EXPECT_FLOAT_EQ(crate->m_fFadeTime, 2.0f - 20 * CTimer::ms_fTimeStep / 50.0f) << "it fades out over its tuning's time";
    CTimer::m_snTimeInMillisecondsPauseMode = saved;
}

// The Gullhouse's door: a push turns its leaf on the hinge as far as the
// push goes, and once nobody pushes it swings shut by itself, the leaf
// following all the way.
TEST_F(TownProps, APushedDoorTurnsItsLeafAndSwingsShut) {
    CPropAnim* door = InView("town_door", CVector(2.0f, 6.0f, 1.5f));
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR(PropDoor::LeafAngle(*door), 0.0f, 1.0f) << "shut";
    // Each step below is a frame of its own.
    auto endFrame = [] { RV_AnimationManager::gAnimationManager.EndOfFrameUpdate(); };
    endFrame();
    PropDoor::StartParametric(*door);
    PropDoor::PushOpen(*door, 0.5f);
    PropDoor::StepPushed(*door, CTimer::ms_fTimeStep / 50.0f);
    EXPECT_NEAR(PropDoor::LeafAngle(*door), 0.5f * PropDoor::kPushLimit * 57.29578f, 2.0f) << "half open";
    // Swung away from the street it faces, into the Gullhouse.
    EXPECT_LT(door->m_pAnimInstance->GetJointMatrix(1)->right.y, -0.5f);
    DrawFrame("town_door");
    ExpectStoredPicture("town-gullhouse-door-pushed");
    float last = PropDoor::LeafAngle(*door);
    int frames = 0;
    while (Plays(door, "OpenParametric") && frames < 200) {
        endFrame();
        door->Update(CTimer::ms_fTimeStep / 50.0f);
        const float angle = PropDoor::LeafAngle(*door);
        EXPECT_LE(angle, last + 0.01f) << "frame " << frames;
        last = angle;
        ++frames;
    }
    EXPECT_GT(frames, 10) << "it swings, not snaps";
    EXPECT_TRUE(Plays(door, "Immediate")) << "shut at the end";
    EXPECT_NEAR(PropDoor::LeafAngle(*door), 0.0f, 1.0f);
}

// The player at the Gullhouse's door: the door stands with its outside
// socket before the leaf's middle, by which his tree's door node takes it
// as the door he works; walking on through the doorway he pushes the leaf
// open as far as his place demands, and once he is through it swings shut
// behind him.
TEST_F(TownProps, ThePlayerPushesTheDoorWalkingThroughAndItSwingsShutBehindHim) {
    CPropAnim* door = InView("town_door", CVector(2.0f, 6.0f, 1.5f));
    ASSERT_NE(door, nullptr);
    const CVector hinge = door->GetPosition();
    auto at = [&](float y) { return hinge + CVector(0.65f, y, 0.0f); };
    CMatrix socket;
    ASSERT_TRUE(G_GetSocketMat(door, HashUCstring("Outside"), &socket, false));
    EXPECT_LT((CVector(socket.pos) - at(0.7f)).Magnitude(), 0.01f) << "before the leaf's middle, on the street";

    CPlayerPed* player = new CPlayerPed;
    player->m_nPedType = PedTypeEnum::PLAYER1;
    CWorld::Player.m_pPed = player;
    player->SetPosition(at(1.2f));
    player->m_pTargetProp = door;
    player->m_nTargetPropSocket = HashUCstring("Outside");

    // A frame as the game runs it: the player's control asks for the door,
    // the prop pass, then the pushes are weighed.
    auto frame = [&] {
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        player->UpdateDoorUse();
        Frames(1);
        Doors::UpdateAfterProps();
    };
    // 5 cm a frame from before the socket to 1.5 m beyond the hinge's line.
    float most = 0.0f;
    int widest = -1, shut = -1;
    for (int f = 0; f < 200 && shut == -1; ++f) {
        player->SetPosition(at(std::max(1.2f - 0.05f * f, -1.5f)));
        frame();
        if (door->m_fParametricTime > most) {
            most = door->m_fParametricTime;
            widest = f;
        }
        if (most > 0.0f && Plays(door, "Immediate")) shut = f;
    }
    EXPECT_GT(most, 0.5f) << "pushed well open as he passed";
    ASSERT_NE(shut, -1) << "shut behind him";
    EXPECT_GT(shut - widest, 5) << "it swings, not snaps";
    EXPECT_NEAR(PropDoor::LeafAngle(*door), 0.0f, 1.0f);
    // He walks into the hall: the street's door goes, and with it his hold.
    CGameState::currArea = 36;
    g_AreaTransitionManager->ClearAreaProps(VisibleAreaEnum(36));
    EXPECT_EQ(player->m_pTargetProp.Get(), nullptr);
    CWorld::Player.m_pPed = nullptr;
    delete player;
}

// A hall locker the player opens: his tree's track stores its state for the
// chapter and the locker plays its open node. When the hall goes and comes
// back, the locker made again from its trigger finds the state stored and
// its tree opens it at once; the other stays shut.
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
    // The street's props leave with the street; the hall's own side door
    // comes with the hall.
    for (CPropAnim* door : Props("town_door")) EXPECT_EQ(door->m_nAreaCode, 36);
    CPropAnim* north = lockers[0]->GetPosition().y > lockers[1]->GetPosition().y ? lockers[0] : lockers[1];
    const CVector northAt = north->GetPosition();
    Frames(3);
    ASSERT_NE(north->m_pActionTree, nullptr);
    EXPECT_TRUE(Plays(north, "Closed"));

    // The player, targeting it, runs the track that stores its state; the
    // open node plays.
    {
        CPlayerPed* player = new CPlayerPed;
        player->m_nPedType = PedTypeEnum::PLAYER1;
        CWorld::Player.m_pPed = player;
        ActionContext context;
        context.m_Ped = player;
        PropSaveLockerStateTrack save;
        player->m_pTargetProp = north;
        save.Begin(&context);
        context.m_Ped = nullptr;
        player->m_pTargetProp = nullptr;
        CWorld::Player.m_pPed = nullptr;
        delete player;
    }
    EXPECT_TRUE(north->GetPropFlag(PropFlag::kLockerStored));
    north->PlayNode("/Global/Locker/Opened/");
    EXPECT_TRUE(Plays(north, "Opened"));

    enter(0);
    EXPECT_TRUE(Props("town_locker").empty());
    enter(36);
    lockers = Props("town_locker");
    ASSERT_EQ(lockers.size(), 2u);
    // Seen from the hall in front of them (they face west), a little to
    // the south, the hall round them.
    CIplStore::LoadIpls(northAt, false);
    CStreaming::LoadAllRequestedModels(false);
    Look(northAt + CVector(-2.4f, -0.6f, 1.5f), northAt);
    DrawFrame("town_lockers");
    for (int f = 0; f < 30; ++f) {
        Frames(1);
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    }
    for (CPropAnim* locker : lockers) {
        const bool isNorth = (locker->GetPosition() - northAt).Magnitude() < 0.01f;
        SCOPED_TRACE(isNorth ? "the one opened" : "the other");
        EXPECT_EQ(locker->GetPropFlag(PropFlag::kLockerStored), isNorth);
        EXPECT_EQ(Plays(locker, "Opened"), isNorth);
        ASSERT_NE(locker->m_pAnimInstance, nullptr);
        // Its door swung out towards the hall (-x), or flat shut: the hinge
        // joint's forward row is the door's leaf reversed.
        const float outward = locker->m_pAnimInstance->GetJointMatrix(1)->forward.x;
        if (isNorth) {
            EXPECT_GT(outward, 0.5f);
        } else {
            EXPECT_NEAR(outward, 0.0f, 0.01f);
        }
    }
    DrawFrame("town_lockers");
    ExpectStoredPicture("town-hall-locker-open");
}

}  // namespace
