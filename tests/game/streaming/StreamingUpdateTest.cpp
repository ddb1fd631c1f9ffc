// The frame's update: the requests it cancels and keeps, the busy state, the
// camera sweep and scene loads; and the status queries.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/EngineHooks.h"
#include "base/Timer.h"
#include "engine/render/scenegraph/Atomic.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/core/StreamingWorld.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/progress/Clock.h"
#include "game/progress/SeasonManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/World.h"
#include "StreamingTestStores.h"
#include "support/JoinText.h"
#include "support/StreamingRecords.h"
#include "support/WorldTestSupport.h"
#include "support/StandIns.h"

namespace {

// A scene-graph object as the model loaders hand it out: held once.
CAtomic* SceneObject() {
    auto* atomic = new CAtomic();
    atomic->m_nRefCount = 1;
    return atomic;
}

// Record array and lists as the start-up leaves them, with the double of the
// stores installed.
void StartRecords() {
    StartStreamingRecords();
    CStreaming::ms_numModelsRequested = CStreaming::ms_numPriorityRequests = 0;
    CStreaming::ms_channelError = -1;
    CStreaming::ms_bIsBusy = false;
    CStreaming::ms_iFramesSinceBusy = 0;
}

std::vector<int> Requested() {
    std::vector<int> out;
    for (CStreamingInfo* i = CStreaming::ms_pStartRequestedList->GetNext(); i != CStreaming::ms_pEndRequestedList;
         i = i->GetNext())
        out.push_back(CStreaming::GetModelIndex(i));
    return out;
}

// Without a streaming buffer the load pipeline starts no read, so requests
// wait in the list for as many frames as a test needs.
class StreamingUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGameHooks();  // the camera the sweep looks from
        FakeStores::Install();
        StartRecords();
        for (int c = 0; c < 2; ++c) {
            buffers_[c] = CStreaming::ms_pStreamingBuffer[c];
            CStreaming::ms_pStreamingBuffer[c] = nullptr;
        }
        for (int index : {10, 11, 12, 13, 14, 15, 20, 21}) CStreaming::GetStreamingInfo(index)->SetCdPosnAndSize(index, 1);
        // Far above the world: no sweep, no model wanted around the camera.
        g_CameraManager.m_vecPosition = CVector(0, 0, 500.0f);
    }
    void TearDown() override {
        for (int c = 0; c < 2; ++c) CStreaming::ms_pStreamingBuffer[c] = buffers_[c];
        // A retry over no buffer leaves its channel in error: the next test
        // starts with idle channels.
        for (CStreamingChannel& channel : CStreaming::ms_channel) channel = CStreamingChannel{};
        CStreaming::ms_channelError = -1;
        CStreaming::ResetIndex();
        FakeStores::Uninstall();
        g_CameraManager.m_vecPosition = CVector();
        CStreaming::ms_bIsBusy = true;
        CStreaming::ms_iFramesSinceBusy = 0;
    }
    uint8_t* buffers_[2] = {};
};

TEST_F(StreamingUpdate, PlainRequestsLastOneFrameAndProtectedOnesStay) {
    struct Case {
        int index;
        int flags;
        bool stays;
    };
    const Case cases[] = {
        {10, 0, false},
        {11, STREAMFLAGS_NOFADEIN | STREAMFLAGS_SCENELOAD, false},
        {12, STREAMFLAGS_DONT_DELETE, true},
        {13, STREAMFLAGS_MISSION_REQUIRED, true},
        {14, STREAMFLAGS_REQUIRED, true},
        {15, STREAMFLAGS_PRIORITY, true},
    };
    for (const Case& c : cases) {
        // The season marks are not a reason to stay, and survive either way.
        CStreaming::GetStreamingInfo(c.index)->m_flags = STREAMFLAGS_SEASON_MARK4;
        CStreaming::RequestModel(c.index, c.flags);
    }
    CStreaming::Update();
    for (const Case& c : cases) {
        const CStreamingInfo* info = CStreaming::GetStreamingInfo(c.index);
        EXPECT_EQ(info->m_status, c.stays ? STREAMSTATE_REQUESTED : STREAMSTATE_NOTLOADED) << c.index;
        EXPECT_EQ(CStreaming::IsInRequestList(c.index), c.stays) << c.index;
        EXPECT_TRUE(info->m_flags & STREAMFLAGS_SEASON_MARK4) << c.index;
    }
    EXPECT_EQ(Requested(), (std::vector<int>{15, 14, 13, 12}));
    EXPECT_EQ(CStreaming::ms_numModelsRequested, 4);
    EXPECT_EQ(CStreaming::ms_numPriorityRequests, 1);
}

TEST_F(StreamingUpdate, BusyHoldsForFourteenIdleFramesAfterTenBusyOnes) {
    CStreaming::RequestModel(20, STREAMFLAGS_REQUIRED);
    for (int frame = 0; frame < 10; ++frame) CStreaming::Update();
    EXPECT_EQ(CStreaming::ms_iFramesSinceBusy, -9);
    CStreaming::RemoveModel(20);
    for (int frame = 1; frame <= 14; ++frame) {
        CStreaming::Update();
        EXPECT_TRUE(CStreaming::IsBusy()) << "idle frame " << frame;
    }
    CStreaming::Update();
    EXPECT_FALSE(CStreaming::IsBusy());
    // A queued request alone makes it busy again at once.
    CStreaming::RequestModel(21, 0);
    EXPECT_TRUE(CStreaming::IsBusy());
}

TEST_F(StreamingUpdate, AfterAboutTwoHundredBusyFramesScriptsStopWaiting) {
    CStreaming::RequestModel(20, STREAMFLAGS_REQUIRED);
    for (int frame = 1; frame <= 250; ++frame) {
        CStreaming::Update();
        if (frame == 200) {
            EXPECT_TRUE(CStreaming::IsBusy());
        }
    }
    EXPECT_FALSE(CStreaming::IsBusy());
    EXPECT_EQ(CStreaming::ms_numModelsRequested, 1) << "still streaming";
}

// Each running frame asks the world's extra area for its textures; a
// paused frame only loads.
TEST_F(StreamingUpdate, RunningFramesAskTheExtraAreaForItsTextures) {
    struct CountingWorld : IStreamingWorld {
        void RequestExtraAreaTexturesFadeIn() override { ++asked; }
        int asked = 0;
    } world;
    SetStreamingWorld(&world);
    CStreaming::Update();
    EXPECT_EQ(world.asked, 1);
    CTimer::m_UserPause = true;
    CStreaming::Update();
    CTimer::m_UserPause = false;
    EXPECT_EQ(world.asked, 1);
    SetStreamingWorld(nullptr);
}

TEST_F(StreamingUpdate, PendingReadErrorOnlyRetries) {
    CStreaming::RequestModel(10, 0);
    CStreaming::ms_channelError = 0;
    CStreaming::Update();
    EXPECT_TRUE(CStreaming::IsInRequestList(10)) << "nothing but the retry ran";
    CStreaming::ms_channelError = -1;
}

TEST_F(StreamingUpdate, ModelLoadingMeansBeingReadOrConverted) {
    const struct {
        uint8_t state;
        bool loading;
    } cases[] = {{STREAMSTATE_NOTLOADED, false}, {STREAMSTATE_LOADED, false},   {STREAMSTATE_REQUESTED, false},
                 {STREAMSTATE_READING, true},    {STREAMSTATE_FINISHING, true}, {STREAMSTATE_READINGSECONDPART, true}};
    for (const auto& c : cases) {
        CStreaming::GetStreamingInfo(30)->m_status = c.state;
        EXPECT_EQ(CStreaming::IsModelLoading(30), c.loading) << int(c.state);
    }
    CStreaming::GetStreamingInfo(30)->m_status = STREAMSTATE_NOTLOADED;
    EXPECT_FALSE(CStreaming::IsModelLoading(-5));
    EXPECT_FALSE(CStreaming::IsModelLoading(5000));
}

// The sweep around the camera over real entities and model descriptions.
class StreamingCameraSweep : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        InstallGameHooks();  // the camera the sweep looks from
    }
    void SetUp() override {
        SetStreamingStores(nullptr);
        StartRecords();
        CModelInfo::Initialise();
        col_.m_boundingBox.Set({-1, -1, 0}, {1, 1, 1});
        col_.m_boundingSphere.Set(1.5f, CVector());
        standins::SetChapter(0);
        Clock::ms_nGameClockHours = 12;
    }
    void TearDown() override {
        for (CBuilding* e : placed_) {
            CWorld::Remove(e);
            delete e;
        }
        CModelInfo::Initialise();
        CStreaming::ResetIndex();
        g_AreaTransitionManager->m_bLoading = false;
        CStreaming::ms_oldSectorX = CStreaming::ms_oldSectorY = 0;
    }
    // A simple, time or prop model with its draw distance (props have none).
    CBaseModelInfo* Model(int index, ModelInfoType type, float drawDistance) {
        const std::string name = JoinText("m", std::to_string(index));
        CBaseModelInfo* mi = nullptr;
        if (type == MODELINFO_PANIM) {
            mi = CModelInfo::AddPAnimModel(index, name.c_str());
        } else if (type == MODELINFO_PED) {
            mi = CModelInfo::AddPedModel(index, name.c_str(), false);
        } else {
            CSimpleModelInfo* simple = type == MODELINFO_TIME ? CModelInfo::AddTimeModel(index, name.c_str())
                                                              : CModelInfo::AddSimpleModel(index, name.c_str());
            simple->SetLodDistances(drawDistance);
            mi = simple;
        }
        mi->SetColModel(col_, false);
        return mi;
    }
    CBuilding* Place(int model, float x, float y) {
        auto* e = new CBuilding();
        e->SetModelIndexNoCreate(static_cast<unsigned>(model));
        e->SetPosition(x, y, 0);
        CWorld::Add(e);
        placed_.push_back(e);
        return e;
    }
    static bool Wanted(int model) { return CStreaming::IsInRequestList(model); }
    CColModel col_;
    std::vector<CBuilding*> placed_;
};

TEST_F(StreamingCameraSweep, WindowReachesEightyUnitsOrTheDrawDistance) {
    // The camera sits in the middle of sector (18, 18).
    const CVector camera(25.0f, 25.0f, 10.0f);
    Model(100, MODELINFO_SIMPLE, 10.0f);
    Model(101, MODELINFO_SIMPLE, 10.0f);
    Model(102, MODELINFO_SIMPLE, 300.0f);
    Model(103, MODELINFO_PED, 0.0f);
    Model(104, MODELINFO_PANIM, 0.0f);
    Place(100, 25.0f + 70.0f, 25.0f);   // within 80 units, short draw distance
    Place(101, 25.0f + 90.0f, 25.0f);   // beyond the window
    Place(102, 25.0f + 79.0f, 25.0f + 30.0f);  // past 80 but inside its draw distance and the square
    Place(103, 25.0f + 60.0f, 25.0f);   // a ped model is only taken in the camera's own sector
    Place(104, 25.0f + 60.0f, 25.0f + 20.0f);  // a prop within the window
    CStreaming::AddModelsToRequestList(camera, 0);
    EXPECT_TRUE(Wanted(100));
    EXPECT_FALSE(Wanted(101));
    EXPECT_TRUE(Wanted(102));
    EXPECT_FALSE(Wanted(103));
    EXPECT_TRUE(Wanted(104));

    // While an area loads the window grows to 100.
    CStreaming::FlushRequestList();
    g_AreaTransitionManager->m_bLoading = true;
    CStreaming::AddModelsToRequestList(camera, 0);
    EXPECT_TRUE(Wanted(101));
}

TEST_F(StreamingCameraSweep, ChapterClockProxyAndVisibilityHoldModelsBack) {
    const CVector camera(25.0f, 25.0f, 10.0f);
    Model(110, MODELINFO_SIMPLE, 50.0f)->m_chapterMask = 0x02;  // chapter 1 only
    auto* night = static_cast<CTimeModelInfo*>(Model(111, MODELINFO_TIME, 50.0f));
    night->m_timeOn = 20;
    night->m_timeOff = 6;
    Model(112, MODELINFO_SIMPLE, 50.0f);
    Model(113, MODELINFO_SIMPLE, 50.0f);
    Place(110, 30.0f, 30.0f);
    Place(111, 35.0f, 30.0f);
    Place(112, 40.0f, 30.0f)->SetFlag(EF_VISIBLE, false);
    Place(113, 45.0f, 30.0f);
    CStreaming::AddModelsToRequestList(camera, 0);
    EXPECT_FALSE(Wanted(110));
    EXPECT_FALSE(Wanted(111)) << "a night model at noon";
    EXPECT_FALSE(Wanted(112));
    EXPECT_TRUE(Wanted(113));

    CStreaming::FlushRequestList();
    standins::SetChapter(1);
    Clock::ms_nGameClockHours = 23;
    CStreaming::AddModelsToRequestList(camera, 0);
    EXPECT_TRUE(Wanted(110));
    EXPECT_TRUE(Wanted(111));
    standins::SetChapter(0);
}

// An entity excluded from streaming requests never brings its model in.
TEST_F(StreamingCameraSweep, ExcludedEntitiesAreNotAskedFor) {
    const CVector camera(25.0f, 25.0f, 10.0f);
    Model(114, MODELINFO_SIMPLE, 50.0f);
    Model(115, MODELINFO_SIMPLE, 50.0f);
    Place(114, 30.0f, 30.0f)->SetFlag(EF_NO_STREAMING_REQUEST, true);
    Place(115, 35.0f, 30.0f);
    CStreaming::AddModelsToRequestList(camera, 0);
    EXPECT_FALSE(Wanted(114));
    EXPECT_TRUE(Wanted(115));
}

// A model streamed by speed waits while the player's vehicle moves fast.
TEST_F(StreamingCameraSweep, SpeedStreamedModelsWaitForASlowerPlayer) {
    const CVector camera(25.0f, 25.0f, 10.0f);
    static_cast<CSimpleModelInfo*>(Model(120, MODELINFO_SIMPLE, 50.0f))->m_flags |=
        CSimpleModelInfo::FLAG_STREAMED_BY_SPEED;
    Model(121, MODELINFO_SIMPLE, 50.0f);
    Place(120, 30.0f, 30.0f);
    Place(121, 35.0f, 30.0f);
    CPed player;
    player.m_nPedType = PedTypeEnum::PLAYER1;
    CAutomobile car;
    player.m_pMyVehicle = &car;
    CWorld::Player.m_pPed = &player;
    CWorld::Player.m_fMoveAmount = 0.5f;
    CStreaming::AddModelsToRequestList(camera, 0);
    EXPECT_FALSE(Wanted(120));
    EXPECT_TRUE(Wanted(121));

    CStreaming::FlushRequestList();
    CWorld::Player.m_fMoveAmount = 0.0f;
    CStreaming::AddModelsToRequestList(camera, 0);
    EXPECT_TRUE(Wanted(120));
    CWorld::Player.m_pPed = nullptr;
    player.m_pMyVehicle = nullptr;
}

TEST_F(StreamingCameraSweep, NoSweepWithTheCameraHighUpButFarAwayDeletionRuns) {
    Model(120, MODELINFO_SIMPLE, 50.0f);
    Model(121, MODELINFO_SIMPLE, 50.0f);
    CBuilding* near = Place(120, 30.0f, 30.0f);
    // The sweep's plain requests end with the update that made them; the
    // entity's scan code shows whether the sweep looked at it.
    for (float height : {55.0f, 54.9f}) {
        g_CameraManager.m_vecPosition = CVector(25.0f, 25.0f, height);
        near->m_nScanCode = 0;
        CStreaming::Update();
        EXPECT_EQ(near->m_nScanCode != 0, height < 55.0f) << height;
    }
    // Three sectors back toward -x the old position's objects are dropped.
    CBuilding* left = Place(121, 25.0f - 3 * 50.0f, 25.0f);
    left->m_pQvlObject = SceneObject();
    CStreaming::ms_oldSectorX = 15;
    CStreaming::ms_oldSectorY = 18;
    g_CameraManager.m_vecPosition = CVector(25.0f, 25.0f, 55.0f);
    CStreaming::Update();
    EXPECT_EQ(CStreaming::ms_oldSectorX, 18);
    EXPECT_EQ(left->m_pQvlObject, nullptr);
    g_CameraManager.m_vecPosition = CVector();
}

TEST_F(StreamingCameraSweep, SceneLoadLeavesNoSceneFlagBehind) {
    Model(130, MODELINFO_SIMPLE, 50.0f);
    Place(130, 30.0f, 30.0f);
    CStreaming::RequestModel(131, 0);
    CStreaming::RequestModel(132, STREAMFLAGS_REQUIRED | STREAMFLAGS_SCENELOAD);
    CStreaming::LoadScene(CVector(25.0f, 25.0f, 0.0f));
    EXPECT_FALSE(CStreaming::IsInRequestList(131)) << "plain requests go first";
    for (int index = 0; index < 18324; ++index) {
        const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
        if (info != nullptr) {
            ASSERT_FALSE(info->m_flags & STREAMFLAGS_SCENELOAD) << index;
        }
    }
}

}  // namespace
