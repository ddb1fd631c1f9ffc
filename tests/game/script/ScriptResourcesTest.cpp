/*
 * Drives a script's resource lists with hook doubles in place of the real world. Scripts record
 * handles through their Add methods, and ScriptManager::Update sweeps vanished peds and purges a
 * finished script. The purge reaches peds, objects, vehicles and the rest through the installed
 * hooks, which consult the global sets and append to gLog, so the log shows both what was deleted
 * and in which order. The fixture must install the doubles before a script is loaded and refill
 * the globals for each test, because they are shared.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptResourceHooks.h"
#include "support/ScriptTestSupport.h"

namespace {

// The world as the purge sees it: which things exist, and a log of what the
// purge did to them.
std::set<unsigned> gPeds;
std::set<int> gObjects;
std::set<int> gVehicles;
// The value -1 matches none of the vehicle handles used here, so no vehicle is the player's until
// SetUp picks one.
int gPlayerVehicle = -1;
std::vector<std::string> gLog;
// A non-null result means the ped exists. No CPed lives at this address, so it must not be
// dereferenced.
CPed* const kSomePed = reinterpret_cast<CPed*>(0x1000);

ScriptResourceHooks Doubles() {
    ScriptResourceHooks h;
    h.findPed = [](unsigned id) { return gPeds.count(id) ? kSomePed : nullptr; };
    h.deletePed = [](unsigned id) { gLog.push_back("ped " + std::to_string(id)); gPeds.erase(id); };
    h.objectExists = [](int handle) { return gObjects.count(handle) != 0; };
    h.deleteObject = [](int handle) { gLog.push_back("object " + std::to_string(handle)); gObjects.erase(handle); };
    h.vehicleExists = [](int handle) { return gVehicles.count(handle) != 0; };
    h.isPlayerVehicle = [](int handle) { return handle == gPlayerVehicle; };
    h.handOverVehicle = [](int handle) { gLog.push_back("hand over " + std::to_string(handle)); };
    h.deleteVehicle = [](int handle) { gLog.push_back("vehicle " + std::to_string(handle)); gVehicles.erase(handle); };
    h.removePickup = [](int handle) { gLog.push_back("pickup " + std::to_string(handle)); };
    h.releaseModel = [](int model) { gLog.push_back("model " + std::to_string(model)); };
    // Besides logging, this double calls back into ScriptManager with the same handle while the
    // purge is under way.
    h.clearBlip = [](int handle) {
        gLog.push_back("blip " + std::to_string(handle));
        ScriptManager::PurgeBlip(handle);
    };
    return h;
}

class ScriptResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetScriptResourceHooks(Doubles());
        gPeds = {1, 2};
        gObjects = {0x201};
        gVehicles = {0x101, 0x102};
        gPlayerVehicle = 0x102;
        gLog.clear();
    }
    // Empty hooks replace the doubles so that later tests don't write to this log.
    void TearDown() override { SetScriptResourceHooks({}); }
};

TEST_F(ScriptResourcesTest, ThePurgeDeletesInOrderAndHandsThePlayersVehicleOver) {
    ScriptTestRuntime runtime({});
    LuaScript* s = ScriptManager::LoadScript("mission.lua", false);
    s->AddPed(1);
    s->AddPed(1);  // refused twice
    s->AddPed(3);  // already gone at purge time
    s->AddObject(0x201);
    s->AddObject(0x201);  // listed twice, deleted once
    s->AddVehicle(0x101);
    s->AddVehicle(0x102);
    s->AddPickup(9);
    s->AddPickup(10);
    s->RemovePickup(10, true);  // collected: not deleted again
    s->AddModel(77);
    s->AddBlip(5);
    // Ped 1 is kept once however often it is added, while ped 3 is recorded without being in
    // gPeds, which gives two entries.
    EXPECT_EQ(s->m_Peds.size(), 2u);
    CTimer::m_snTimeInMilliseconds += 10;
    ScriptManager::Update();  // finishes when idle and is purged
    ASSERT_EQ(ScriptManager::GetScriptByName("mission.lua"), nullptr);
    // Handles are logged in decimal: 0x201 is 513, 0x101 is 257 and 0x102 is 258. Ped 3 is missing
    // because findPed returned null, and the second 0x201 because the first deletion had already
    // erased it from gObjects.
    const std::vector<std::string> expected = {"blip 5",   "ped 1",        "object 513", "vehicle 257",
                                               "hand over 258", "pickup 9", "model 77"};
    EXPECT_EQ(gLog, expected);
}

TEST_F(ScriptResourcesTest, ListsRefuseWhenFullAndSweepOneGonePedAFrame) {
    ScriptTestRuntime runtime({});
    LuaScript* s = ScriptManager::LoadScript("keep.lua", false);
    s->SetFinishWhenIdle(false);
    for (int h = 1; h <= 200; ++h) s->AddBlip(h);
    EXPECT_EQ(s->m_Blips.size(), 180u) << "the 181st blip is not recorded";
    s->AddBlip(0);
    s->RemoveBlip(1000);
    EXPECT_EQ(s->m_Blips.size(), 180u);
    s->m_Blips.Clear();
    // The angle goes in as degrees and is stored as radians, so 180 becomes pi.
    s->AddBlip(7, 2, 180.0f, 1.5f);
    EXPECT_NEAR(s->m_Blips[0].m_fAngle, 3.14159265f, 1e-5f);
    s->AddPed(1);
    s->AddPed(5);
    s->AddPed(6);
    gPeds = {1};
    // The clock moves once for three updates. Sweeping two gone ids at one check an update takes
    // at least two updates, so the sweep goes on while game time stands still.
    CTimer::m_snTimeInMilliseconds += 10;
    ScriptManager::Update();
    ScriptManager::Update();
    ScriptManager::Update();
    EXPECT_EQ(s->m_Peds.size(), 1u) << "one id checked a frame; the gone ones swept";
    EXPECT_EQ(s->m_Peds[0], 1u);
}

}  // namespace
