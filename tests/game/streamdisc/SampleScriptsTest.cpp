#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "SampleDiscSetup.h"

namespace {

// The disc's own "util.lua" and "main.lua", read from its script archive:
// the thread "gamemain" runs once a frame.
void BootMainAndRunGamemain(const char* disc) {
    sample_disc::Mount();
    ASSERT_TRUE(platform::DiscMount(disc));
    CFileMgr::Initialise();
    ScriptManager::ForgetDirectory();
    LuaScript::ResetScriptFileForTests();
    ScriptManager::Init();
    LuaScript* main = ScriptManager::GetScriptByName("main.lua");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsThreadAlive("gamemain"));
    for (int frame = 0; frame < 4; ++frame) {
        CTimer::m_snTimeInMilliseconds += 33;
        ScriptManager::Update();
    }
    EXPECT_EQ(main->ExecuteFunctionCall("GameMainFrames", 0, false), 4);
    ScriptManager::Purge();
    LuaScript::ResetScriptFileForTests();
    ScriptManager::ForgetDirectory();
}

TEST(SampleScripts, TheGameBootsMainAndGamemainRuns) { BootMainAndRunGamemain(SAMPLE_DISC_DIR); }

// The same disc with the scripts as the console's 5.0 chunks plays alike.
TEST(SampleScripts, TheGameBootsMainFromLua50Chunks) {
    BootMainAndRunGamemain(SAMPLE_DISC50_DIR);
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
}

}  // namespace
