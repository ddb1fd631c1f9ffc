// The player goes through the sample level's quad gate into the school
// hallways and back out through the hallways' door, the doors driven as the
// door tracks drive them (the transition trigger set while the player passes
// the door); each way the screen fades, the area changes, the scene round
// the destination loads from the sample disc and the player stands at the
// door's destination.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/UserInputManager.h"
#include "engine/render/BlockedRendering.h"
#include "game/camera/CameraManager.h"
#include "game/flow/Game.h"
#include "game/core/Pools.h"
#include "game/peds/PlayerPed.h"
#include "game/script/ScriptManager.h"
#include "support/ScriptTestSupport.h"
#include "game/streaming/Streaming.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/DATManager.h"
#include "game/placement/IplStore.h"
#include "game/world/TempColModels.h"
#include "game/areas/TriggerManager.h"
#include "game/world/World.h"
#include "SampleDiscSetup.h"

namespace {

class SampleDoor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(sample_disc::StartLevel(&m_levelTextures));
        theAreaTransitionManager().Reset();
        scripts_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
        g_CameraManager.SetScreenFade(0.0f, 0, false);
        g_UserInputManager.SetInputEnabledFromAreaTransitions(true);

        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(4.0f, 8.0f, 0.0f);  // on the street, before the gate
        m_player->SetPedHeading(0.0f);
        CWorld::Add(m_player);
        g_Controller0Ped = m_player;
    }
    void TearDown() override {
        CWorld::Remove(m_player);
        delete m_player;
        g_Controller0Ped = nullptr;
        theAreaTransitionManager().Reset();
        scripts_.reset();
        BlockedRendering::getInstance().clearBlocked("DoorTransitionTest", __LINE__);
        g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
        sample_disc::EndLevel(m_levelTextures);
        CGame::currArea = 0;
    }

    // Passes the door named: the door track sets the transition trigger,
    // then frames run until the move is over. The frames it took, or -1.
    static int GoThrough(const char* door) {
        Trigger* trigger = g_TriggerManager.GetTrigger(door);
        EXPECT_NE(trigger, nullptr) << door;
        if (trigger == nullptr) return -1;
        theAreaTransitionManager().SetTransitionTrigger(trigger);
        for (int frame = 1; frame <= 300; ++frame) {
            theAreaTransitionManager().Update();
            if (!theAreaTransitionManager().IsLoading()) return frame;
        }
        return -1;
    }

    bool PlayerAt(float x, float y) const {
        const CVector& p = m_player->GetPosition();
        return std::fabs(p.x - x) < 0.01f && std::fabs(p.y - y) < 0.01f;
    }

    CTexDictionary* m_levelTextures = nullptr;
    CPlayerPed* m_player = nullptr;
    std::unique_ptr<ScriptTestRuntime> scripts_;
};

TEST_F(SampleDoor, ThroughTheQuadGateIntoTheHallwaysAndBack) {
    testing::internal::CaptureStderr();
    DATManager::LoadDat("campus.dat", 2);
    DATManager::InitAfterLoad();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "") << "the sample world data loads without a word";
    ASSERT_GE(theAreaTransitionManager().GetNumTransitionPoints(), 2) << "the gate and the hallways' door";
    EXPECT_EQ(theAreaTransitionManager().GetTeleportAreaCode(g_TriggerManager.GetTrigger("DT_QuadGate")), 2);
    EXPECT_EQ(theAreaTransitionManager().GetTeleportAreaCode(g_TriggerManager.GetTrigger("DT_HallExit")), 0);

    // In: the screen goes black before the area changes and clears after.
    const int in = GoThrough("DT_QuadGate");
    ASSERT_GT(in, 15) << "fade-out frames";
    EXPECT_EQ(CGame::currArea, 2);
    EXPECT_TRUE(PlayerAt(250.0f, 250.0f));
    EXPECT_NEAR(m_player->GetHeading(), 3.14159265f / 2.0f, 1e-4f);
    EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), 0);
    EXPECT_TRUE(g_UserInputManager.IsInputEnabled());
    EXPECT_EQ(BlockedRendering::getInstance().getBlockCount(), 0);
    EXPECT_FALSE(theAreaTransitionManager().m_bLoading);
    EXPECT_FALSE(theAreaTransitionManager().IsStoredTransitionValid()) << "the hallways have one entry";
    EXPECT_FALSE(CStreaming::IsError());

    // Out again through the hallways' own door.
    const int out = GoThrough("DT_HallExit");
    ASSERT_GT(out, 15);
    EXPECT_EQ(CGame::currArea, 0);
    EXPECT_TRUE(PlayerAt(4.0f, 7.0f));
    EXPECT_NEAR(m_player->GetHeading(), -3.14159265f / 2.0f, 1e-4f);
    EXPECT_TRUE(g_UserInputManager.IsInputEnabled());
    EXPECT_EQ(BlockedRendering::getInstance().getBlockCount(), 0);
    // The main map's placements round the street point are back.
    bool needed = false;
    for (int s = 1; s < CIplStore::GetSize(); ++s) {
        const IplDef* d = CIplStore::GetIplDef(s);
        if (d->areaCode == 0 && d->bounds.IsInside(CVector2D(4.0f, 7.0f))) {
            needed = true;
            EXPECT_NE(d->loaded, 0) << d->name;
        }
    }
    EXPECT_TRUE(needed);
}

}  // namespace
