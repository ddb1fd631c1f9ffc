// The park's mowing errand played to its pass screen with the disc's own
// scripts: the player presses A at the errand's spot on the square, is sat
// on the mower on the park's lawn and the lawn is laid from its grass. The
// scene then cuts the lawn's cells itself up to the errand's minimum (the
// driving in stripes is the headless town run's), and the errand must take
// it as mown: the pass screen with its prize, then the mower cleared away,
// the game gone and the player on foot and in control again.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/anim/AnimationManager.h"
#include "game/minigames/LawnMowing.h"
#include "game/minigames/Minigame.h"
#include "game/placement/IplStore.h"
#include "game/progress/PlayerInfo.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/Streaming.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/PadPress.h"
#include "SampleMissionScripts.h"
#include "TownSquareView.h"

namespace {

// The errand's spot on the square, and the lawn's middle in the park.
const CVector kMowSpot(-58.6f, -383.7f, 0.2f);
const CVector kLawn(24.0f, -328.0f, 0.0f);
const CVector kEye(-50.0f, -390.0f, 5.0f);

class TownMowPass : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        PutPlayerOnTheSquare(kMowSpot, 7707, kEye, kMowSpot);
        // The lawn's ground is there when the errand lays it, as it is
        // when the game has streamed the park round the square.
        CIplStore::LoadIpls(kLawn, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kLawn.x, kLawn.y));
        CStreaming::LoadAllRequestedModels(false);
        padpress::ReleasePad0();
        sample_disc::StartMissionScripts();
    }
    void TearDown() override {
        Minigame::ResetCompletion();
        if (Minigame::ms_pCurMinigame != nullptr) Minigame::Destroy(false);
        sample_disc::EndMissionScripts();
        // Control as a scene that stopped short of the errand's end would
        // not have given it back.
        g_UserInputManager.SetInputEnabledFromScripts(true);
        CWorld::Player.MakePlayerSafe(false);
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        CTimer::m_UserPause = false;
        EndTown();
    }

    // One game frame of 33 ms: the pads (with press, A goes down in it),
    // the scripts, the running game and the world.
    void Frame(bool press = false) {
        if (press) {
            ASSERT_NO_FATAL_FAILURE(padpress::PressOnPad0(m_pad, "A"));
        }
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        ScriptManager::Update();
        if (Minigame::IsActive()) Minigame::ms_pCurMinigame->Update();
        CWorld::Process();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        if (press) padpress::ReleasePad0();
    }

    static PLawnMowing* Lawn() { return dynamic_cast<PLawnMowing*>(Minigame::ms_pCurMinigame); }

    remote::ScriptPlayer m_pad;
};

TEST_F(TownMowPass, TheLawnMownToItsMinimumPaysAndClearsTheMowerAway) {
    // The main script's first frame puts him at the town's start; he is
    // brought back to the spot, where it launches the errand.
    Frame();
    m_player->SetPosition(kMowSpot);
    for (int frame = 0; frame < 10 && ScriptManager::GetScriptByName("Mow.lua") == nullptr; ++frame) Frame();
    ASSERT_NE(ScriptManager::GetScriptByName("Mow.lua"), nullptr) << "the spot launched the errand";
    EXPECT_EQ(Minigame::ms_pCurMinigame, nullptr) << "nothing is made before the press";

    Frame(true);
    for (int frame = 0; frame < 10 && Lawn() == nullptr; ++frame) Frame();
    PLawnMowing* lawn = Lawn();
    ASSERT_NE(lawn, nullptr) << "the press made the mowing game";
    ASSERT_TRUE(Minigame::IsActive());
    CVehicle* mower = FindPlayerVehicle(m_player);
    ASSERT_NE(mower, nullptr) << "he is sat on the mower";
    EXPECT_GT(lawn->GetMaxScore(), 3000) << "the lawn is laid from the park's grass";
    const int minimum = lawn->GetMaxScore() * 60 / 100;

    // Cut, column by column, up to the minimum and no further.
    for (int c = 0; c < PLawnMowing::kGrid && lawn->GetScore(0) < minimum; ++c) {
        for (int r = 0; r < PLawnMowing::kGrid && lawn->GetScore(0) < minimum; ++r)
            lawn->ReachCell(0, lawn->Cell(c, r), nullptr);
    }
    ASSERT_EQ(lawn->GetScore(0), minimum);
    EXPECT_LT(lawn->GetPercent(), 61);
    for (int frame = 0; frame < 10 && Minigame::ms_fShowCompletionTime == 0.0f; ++frame) Frame();
    ASSERT_NE(Minigame::ms_fShowCompletionTime, 0.0f) << "the pass screen shows";
    EXPECT_TRUE(Minigame::ms_bCompletionPass);
    EXPECT_EQ(Minigame::ms_fCompletionMoney, 300.0f) << "the lawn's prize";
    EXPECT_EQ(FindPlayerVehicle(m_player), mower) << "he stays on the mower while it shows";
    EXPECT_FALSE(g_UserInputManager.IsInputEnabledFromScripts()) << "and does not drive it";

    // The screen gone (the HUD's drawing counts it down), the errand ends.
    Minigame::ResetCompletion();
    for (int frame = 0; frame < 10 && ScriptManager::GetScriptByName("Mow.lua") != nullptr; ++frame) Frame();
    EXPECT_EQ(ScriptManager::GetScriptByName("Mow.lua"), nullptr) << "the errand's script ended";
    EXPECT_EQ(Minigame::ms_pCurMinigame, nullptr) << "the mowing game is gone";
    EXPECT_EQ(FindPlayerVehicle(m_player), nullptr) << "he is off the mower";
    EXPECT_TRUE(g_UserInputManager.IsInputEnabledFromScripts()) << "and his own again";
    int mowers = 0;
    for (int i = 0; i < CPools::ms_pVehiclePool->GetSize(); ++i) {
        if (CVehicle* vehicle = CPools::ms_pVehiclePool->GetSlot(i)) mowers += vehicle->m_nModelIndex == 358 ? 1 : 0;
    }
    EXPECT_EQ(mowers, 0) << "the mower is cleared away";
}

}  // namespace
