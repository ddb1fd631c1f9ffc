#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/areas/AreaRegistry.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/placement/IplStore.h"
#include "game/core/ScriptEvents.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEventsImpl.h"
#include "game/script/ScriptManager.h"
#include "SampleDiscSetup.h"
#include "SampleMissionScripts.h"
#include "support/ScriptMadePlayer.h"
#include "support/WorldTestSupport.h"

namespace {

// The disc's own "util.lua" and "main.lua", read from its script archive:
// the thread "gamemain" runs once a frame.
void BootMainAndRunGamemain(const char* disc) {
    sample_disc::Mount();
    ASSERT_TRUE(platform::DiscMount(disc));
    CFileMgr::Initialise();
    ScriptManager::ForgetDirectory();
    LuaScript::ResetScriptFileForTests();
    script_player::Note();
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
    script_player::RemoveMade();
    LuaScript::ResetScriptFileForTests();
    ScriptManager::ForgetDirectory();
    sample_disc::ForgetAreaScripts();
}

// The first frame of "gamemain" loads the town's world data, makes the
// player at the first point of "TownStart" turned a quarter from its
// heading, dresses him from the disc's catalogue (the model builder runs)
// and launches the town's area registrations, which end at once: the hall's
// and the tailor's scripts are registered, and the town's point lists stay
// for the main script that loaded them.
TEST(SampleScripts, MainMakesThePlayerAtTheTownsStartAndDressesHim) {
    test_world::StartPoolsAndWorld();
    sample_disc::Mount();
    testing::internal::CaptureStderr();
    DATManager::Init();
    CClothingManager::Init();
    testing::internal::GetCapturedStderr();
    // What the test started goes with it, however it ends: left running,
    // the placement store would have the next test's streaming frames place
    // the town's buildings.
    struct Stop {
        ~Stop() {
            ScriptManager::Purge();
            sample_disc::DeleteScriptVehicles();
            script_player::RemoveMade();
            LuaScript::ResetScriptFileForTests();
            ScriptManager::ForgetDirectory();
            SetScriptEvents(nullptr);
            sample_disc::ForgetAreaScripts();
            DATManager::Shutdown();
            CClothingManager::Init();
            for (int slot = 0; slot < CIplStore::GetSize(); ++slot) CIplStoreI::RemoveIpl(slot);
            CIplStoreI::Shutdown();
        }
    } stop;
    SetScriptEvents(&TheScriptEvents());
    ScriptManager::ForgetDirectory();
    LuaScript::ResetScriptFileForTests();
    CWorld::Player.m_pPed = nullptr;
    script_player::Note();
    ScriptManager::Init();
    trace::Clear();
    trace::Enable(true);
    CTimer::m_snTimeInMilliseconds += 33;
    ScriptManager::Update();
    trace::Enable(false);
    const std::vector<std::string> seen = trace::Take();

    PointList* start = g_PointListManager.GetPointList("TownStart");
    ASSERT_NE(start, nullptr) << "the script loaded the town's world data";
    const WorldPoint* point = start->Begin();
    ASSERT_NE(point, nullptr);
    CPed* player = CWorld::Player.m_pPed;
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->GetPosition().x, point->m_vecPosition.x);
    EXPECT_FLOAT_EQ(player->GetPosition().y, point->m_vecPosition.y);
    EXPECT_GE(player->GetPosition().z, point->m_vecPosition.z);
    const float heading = (point->m_fYaw - 90.0f) * 3.14159265f / 180.0f;
    EXPECT_NEAR(std::remainder(player->GetHeading() - heading, 2.0f * 3.14159265f), 0.0f, 1e-3f);
    const CClothingManager* wardrobe = CClothingManager::getInstance();
    EXPECT_EQ(wardrobe->currentItems[1].nameHash, HashUCstring("MF_Tee_Plain"));
    EXPECT_EQ(wardrobe->currentItems[5].nameHash, HashUCstring("MF_Sneakers_Wht"));
    EXPECT_EQ(wardrobe->hair.nameHash, HashUCstring("MF_Hair_Crop"));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "ClothingManagerImpl::BuildPlayer"), seen.end())
        << "the model builder ran";
    EXPECT_STREQ(NArea::CAreaRegistry::GetScriptForArea(36), "Gullhouse.lua") << "the hall's door";
    EXPECT_STREQ(NArea::CAreaRegistry::GetScriptForArea(34), "TailorShop.lua") << "the tailor's shop";
    EXPECT_EQ(ScriptManager::GetScriptByName("TownAreas.lua"), nullptr) << "the registrations ended";
    EXPECT_NE(ScriptManager::GetScriptByName("TownSquare.lua"), nullptr);

    ScriptManager::Purge();
    sample_disc::DeleteScriptVehicles();
    TakeDownTownGarage();
    script_player::RemoveMade();
    EXPECT_EQ(CWorld::Player.m_pPed, nullptr);
}

TEST(SampleScripts, TheGameBootsMainAndGamemainRuns) { BootMainAndRunGamemain(SAMPLE_DISC_DIR); }

// The same disc with the scripts as the console's 5.0 chunks plays alike.
TEST(SampleScripts, TheGameBootsMainFromLua50Chunks) {
    BootMainAndRunGamemain(SAMPLE_DISC50_DIR);
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
}

}  // namespace
