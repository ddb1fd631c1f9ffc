// The scripts' cutscene commands: the flag of a scripted cut, the forms of
// the cutscene queries and names that are refused, not cut.
#include <gtest/gtest.h>

#include <string>

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/anim/CutsceneMgr.h"
#include "game/progress/CheatJumpToCutscene.h"
#include "game/script/commands/CutsceneCommands.h"

namespace {

// The scene state is a flag and not a depth: after two enters, a single exit ends the scene.
TEST(CutsceneCommands, TheSceneFlagFollowsEnterExitAndReset) {
    lua_State* L = ScriptVM::Open();
    ASSERT_NE(L, nullptr);
    // The flag outlives a test, so it is put into a known state before the first check.
    ResetNISRunning();
    EXPECT_EQ(IsNISRunning(), 0);
    EXPECT_EQ(cmdEnterNIS(L), 0);
    EXPECT_EQ(cmdEnterNIS(L), 0);
    EXPECT_EQ(IsNISRunning(), 1) << "twice is as once";
    cmdExitNIS(L);
    EXPECT_EQ(IsNISRunning(), 0);
    cmdEnterNIS(L);
    // A reset must end a scene whose exit was never called.
    ResetNISRunning();
    EXPECT_EQ(IsNISRunning(), 0);
    ScriptVM::Close(L);
}

TEST(CutsceneCommands, QueriesPushTheirFormsAndBadNamesAreRefused) {
    lua_State* L = ScriptVM::Open();
    ASSERT_NE(L, nullptr);
    CCutsceneMgr::ms_running = true;
    CCutsceneMgr::ms_loadStatus = 0;
    // The running query pushes a number and the loaded query a boolean, so a script cannot treat
    // them alike. The stack is not cleared between them, which puts the second answer at argument
    // 1.
    ASSERT_EQ(cmdGetCutsceneRunning(L), 1);
    EXPECT_TRUE(LuaParam::IsInt(L, 0));
    EXPECT_EQ(LuaParam::GetInt(L, 0), 1);
    ASSERT_EQ(cmdIsCutsceneLoaded(L), 1);
    EXPECT_TRUE(LuaParam::IsBool(L, 1));
    EXPECT_FALSE(LuaParam::GetBool(L, 1));
    CCutsceneMgr::ms_running = false;

    // Each refused name must leave the load status at 0 and print a message that mentions the
    // command. The output is captured to look for it.
    for (const char* name : {"../Cuts/1-01", "/abs", "Cuts\\1-01", ""}) {
        ScriptVM::SetTop(L, 0);
        ScriptVM::PushString(L, name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(cmdLoadCutscene(L), 0);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("LoadCutscene"), std::string::npos) << name;
        EXPECT_EQ(CCutsceneMgr::ms_loadStatus, 0) << name;
    }

    // A trigger given by name is no trigger number: nothing is queued.
    const int queued = CCutsceneMgr::GetNumberOfPropAnimsToUpdate();
    ScriptVM::SetTop(L, 0);
    // Lua would readily turn "3" into the number 3; the command must still not accept a string
    // here.
    ScriptVM::PushString(L, "3");
    EXPECT_EQ(cmdAddPAnimToNextCutscene(L), 0);
    EXPECT_EQ(CCutsceneMgr::GetNumberOfPropAnimsToUpdate(), queued);
    ScriptVM::Close(L);
}

TEST(CutsceneCommands, TheJumpTableTakesArchiveNamesUpToItsSize) {
    lua_State* L = ScriptVM::Open();
    // Clears the stack and passes one argument: the name when there is one, otherwise the number.
    auto call = [L](int (*command)(lua_State*), const char* name, double number) {
        ScriptVM::SetTop(L, 0);
        if (name != nullptr)
            ScriptVM::PushString(L, name);
        else
            ScriptVM::PushNumber(L, number);
        command(L);
    };
    // Room for two: the refused name uses none of it, 1-01 and 1-02 fill it, and 1-03 is dropped.
    call(cmdCutSetCutsceneTableSize, nullptr, 2);
    testing::internal::CaptureStdout();
    call(cmdCutSetCutsceneName, "../1-01", 0);
    testing::internal::GetCapturedStdout();
    call(cmdCutSetCutsceneName, "1-01", 0);
    call(cmdCutSetCutsceneName, "1-02", 0);
    call(cmdCutSetCutsceneName, "1-03", 0);
    ASSERT_EQ(CheatJumpToCutscene::Names().size(), 2u);
    EXPECT_EQ(CheatJumpToCutscene::Names()[0], "1-01") << "a refused name takes no place";
    // A negative size acts as zero and also clears the names already stored.
    call(cmdCutSetCutsceneTableSize, nullptr, -5);
    EXPECT_EQ(CheatJumpToCutscene::GetNumCutscenes(), 0);
    EXPECT_TRUE(CheatJumpToCutscene::Names().empty());
    ScriptVM::Close(L);
}

}  // namespace
