// The system commands: what start-up decided, read through the frame's
// services, and the saved position as the scripts see it.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/core/FrameServices.h"
#include "game/core/GameState.h"
#include "game/script/commands/SystemCommands.h"

namespace {

// Calls the system commands directly on a script state that runs no script, and reads their
// results by zero-based index. RecordingFrame takes the place of the game's frame: its getters
// give fixed answers, while reset and winner record the calls that change something. Commands are
// tried without a frame first, then with one installed through SetFrameServices.
class RecordingFrame : public IFrameServices {
public:
    bool ShouldMovePlayer() const override { return !reset; }
    int PlayerPositioningMechanism() const override { return 4; }
    void ResetShouldMovePlayer() override { reset = true; }
    bool RestartMissionRequested() const override { return true; }
    bool InTitleMenu() const override { return true; }
    void SetPlayerWonMatch(int player) override { winner = player; }
    int RequestedSubMPGame() const override { return 3; }
    bool reset = false;
    int winner = 0;
};

class SystemCommands : public ::testing::Test {
protected:
    void SetUp() override { L = ScriptVM::Open(); }
    // The installed frame is a local of the test body and is gone by now, so the global pointer
    // must be dropped before another test runs a command.
    void TearDown() override {
        SetFrameServices(nullptr);
        ScriptVM::Close(L);
    }
    int Call(int (*command)(lua_State*)) {
        // An empty stack means the command sees no arguments and its first result lies at index 0.
        ScriptVM::SetTop(L, 0);
        return command(L);
    }
    lua_State* L = nullptr;
};

TEST_F(SystemCommands, SavedPositionGivesTheHeadingInDegrees) {
    CGameState::m_sSavedPosition = CVector(1.5f, -2.0f, 3.0f);
    CGameState::m_sSavedHeadingInRadians = 3.14159265f / 2.0f;
    CGameState::m_sSavedAreaCode = 14;
    // The six results are x, y and z at 0 to 2, the heading at 3, the area code at 4 and the
    // restart flag at 5.
    ASSERT_EQ(Call(cmdSystemGetSavedPositionInformation), 6);
    EXPECT_FLOAT_EQ(LuaParam::GetFloat(L, 0), 1.5f);
    EXPECT_FLOAT_EQ(LuaParam::GetFloat(L, 2), 3.0f);
    // Half of pi radians is 90 degrees; the tolerance covers the rounding of pi to a float.
    EXPECT_NEAR(LuaParam::GetFloat(L, 3), 90.0f, 1e-4f);
    EXPECT_EQ(LuaParam::GetInt(L, 4), 14);
    EXPECT_FALSE(LuaParam::GetBool(L, 5)) << "no game frame installed: no restart asked";
    CGameState::m_sSavedHeadingInRadians = 0.0f;
    CGameState::m_sSavedAreaCode = 0;
}

TEST_F(SystemCommands, AnswersComeFromTheInstalledFrame) {
    // Without a frame: not ready, nothing to move, no demo.
    ASSERT_EQ(Call(cmdSystemShouldMovePlayer), 2);
    EXPECT_FALSE(LuaParam::GetBool(L, 0));
    ASSERT_EQ(Call(cmdSystemIsReady), 1);
    EXPECT_FALSE(LuaParam::GetBool(L, 0));
    ASSERT_EQ(Call(cmdDemoBuildGetSelectedMission), 1);
    EXPECT_EQ(LuaParam::GetInt(L, 0), -1);
    ASSERT_EQ(Call(cmdSystemShouldEndScript), 1);
    EXPECT_FALSE(LuaParam::GetBool(L, 0)) << "a state of no script is not asked to stop";

    RecordingFrame frame;
    SetFrameServices(&frame);
    ASSERT_EQ(Call(cmdSystemShouldMovePlayer), 2);
    EXPECT_TRUE(LuaParam::GetBool(L, 0));
    EXPECT_EQ(LuaParam::GetInt(L, 1), 4);
    EXPECT_EQ(Call(cmdSystemResetShouldMovePlayer), 0);
    // The reset call set the frame's flag, and ShouldMovePlayer answers its negation, so the same
    // question now gives false.
    Call(cmdSystemShouldMovePlayer);
    EXPECT_FALSE(LuaParam::GetBool(L, 0));
    Call(cmdIsInTitleMenu);
    EXPECT_TRUE(LuaParam::GetBool(L, 0));
    Call(cmdSetPlayer2Win);
    // winner starts at 0, so 2 shows both that the call arrived and which player it named.
    EXPECT_EQ(frame.winner, 2);
    Call(cmdGetRequestedSubMPGame);
    EXPECT_EQ(LuaParam::GetInt(L, 0), 3);
    Call(cmdSystemGetSavedPositionInformation);
    EXPECT_TRUE(LuaParam::GetBool(L, 5));
}

}  // namespace
