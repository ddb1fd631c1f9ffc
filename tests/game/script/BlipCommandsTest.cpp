// The scripts' radar blips as scripts make them: points of a list counted
// from 1 and held at its end, a ped's blip replaced by its next one, blips
// that go with the script that made them, a script's list that refuses one
// more, and handles that name nothing answering as their rows say.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formats/WorldData.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/core/ScriptEvents.h"
#include "game/flow/ScriptHooks.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/peds/Ped.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptEventsImpl.h"
#include "game/script/ScriptResourceHooks.h"
#include "support/CacheDisc.h"
#include "support/JoinText.h"
#include "support/ScriptTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// Runs small Lua scripts against the real radar and checks the blips they make through the
// returned handles. SetUp writes a point list into a made-up data archive, loads it, connects the
// script hooks and clears the radar before any script starts. Start then loads a script and steps
// one frame, and Blip fetches a stored handle that HUDRadar::Blip turns into a record, or null
// once the blip is gone. The radar, hooks and managers are global, so TearDown undoes them for the
// next test.
class BlipCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        formats::DatFile f;
        formats::DatPointList steps;
        steps.name = "ErrandSteps";
        // The x values differ, so a blip's x alone tells which point it was put on.
        for (float x : {11.0f, 22.0f, 33.0f}) {
            formats::DatPoint p;
            p.position = {x, 5.0f, 0.0f};
            steps.points.push_back(p);
        }
        f.pointLists = {steps};
        disc_ = std::make_unique<CacheDisc>(
            formats::BuildWorldDataArchive({{"errand.dat", formats::BuildDatText(f)}}));
        // What the loader prints is captured and dropped to keep it out of the test's output.
        testing::internal::CaptureStderr();
        DATManager::Init();
        DATManager::LoadDat("errand.dat", 2);
        testing::internal::GetCapturedStderr();
        steps_ = g_PointListManager.GetPointListIndex("ErrandSteps");
        ASSERT_GE(steps_, 0);
        InstallScriptHooks();
        // The radar tells the scripts of every blip it clears.
        SetScriptEvents(&TheScriptEvents());
        HUDRadar::InitBlips();
        g_ObjectiveSystem.ClearObjectivePosition();
        // The list's type is spelled out because make_unique cannot deduce one from bare braces.
        runtime_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
    }
    void TearDown() override {
        // The scripts go first, while the hooks, the radar and the loaded data they may use are
        // still there.
        runtime_.reset();
        SetScriptEvents(nullptr);
        SetScriptResourceHooks({});
        ScriptManager::SetPoolHooks({});
        // Cleared only after the script events are unset, so the radar has no scripts to tell of
        // it.
        HUDRadar::InitBlips();
        DATManager::Shutdown();
        disc_.reset();
    }
    // A script whose first frame runs the text with $Steps for the list;
    // Blip(s, i) reads blips[i] (1 to 4) back.
    LuaScript* Start(const std::string& text) {
        // Each script gets a name of its own (errand0.lua, errand1.lua), as a test may run several
        // at once.
        const std::string name = "errand" + std::to_string(runs_++) + ".lua";
        std::string setup = text;
        // The loop ends because the digits put in never contain the mark.
        for (size_t at = setup.find("$Steps"); at != std::string::npos; at = setup.find("$Steps"))
            setup.replace(at, 6, std::to_string(steps_));
        // The table is global and made outside the handler, so the readers B1 to B4 see what the
        // handler stores later.
        std::string readers = "blips = {}\n";
        for (int i = 1; i <= 4; ++i) readers += JoinText("function B", std::to_string(i), "() return blips[",
                                                         std::to_string(i), "] end\n");
        ScriptTestRuntime::Add(name, readers + HandlerScript(setup));
        LuaScript* s = ScriptManager::LoadScript(name.c_str(), true);
        NextScriptFrame();
        return s;
    }
    static int Blip(LuaScript* s, int i) {
        return s->ExecuteFunctionCall(JoinText("B", std::to_string(i)).c_str(), 0, false);
    }

    std::unique_ptr<CacheDisc> disc_;
    std::unique_ptr<ScriptTestRuntime> runtime_;
    int steps_ = -1;
    int runs_ = 0;
};

TEST_F(BlipCommands, APointListsBlipCountsFromOneAndStopsAtItsEnd) {
    // With no number the first point is taken (x 11), 2 gives 22, and 99 is held at the third, 33.
    LuaScript* s = Start("blips[1] = BlipAddPoint($Steps, 0) blips[2] = BlipAddPoint($Steps, 0, 2) "
                         "blips[3] = BlipAddPoint($Steps, 0, 99) blips[4] = BlipAddPoint(999, 0)");
    ASSERT_NE(s, nullptr);
    for (const auto& [i, x] : {std::pair{1, 11.0f}, {2, 22.0f}, {3, 33.0f}}) {
        const RadarBlip* blip = HUDRadar::Blip(Blip(s, i));
        ASSERT_NE(blip, nullptr) << i;
        EXPECT_EQ(blip->x, x) << i;
        EXPECT_EQ(blip->type, BlipTypeEnum::COORD);
        EXPECT_EQ(blip->scale, 5);
    }
    EXPECT_EQ(Blip(s, 4), -1) << "no such list";
    ASSERT_TRUE(g_ObjectiveSystem.HasObjectivePosition());
    // The objective follows the last blip made, and the refused fourth call does not move it.
    EXPECT_EQ(g_ObjectiveSystem.GetObjectivePosition().x, 33.0f);
    ASSERT_EQ(s->m_Blips.size(), 3u);
    EXPECT_EQ(s->m_Blips[0].m_nMarker, -1) << "no marker unless asked";
}

TEST_F(BlipCommands, APedsNewBlipReplacesItsLastOne) {
    auto* ped = new CPed(static_cast<unsigned>(-1), 1);
    const std::string id = std::to_string(GetPedID(ped));
    LuaScript* s = Start("blips[1] = AddBlipForChar(" + id + ", 0, 2) blips[2] = AddBlipForChar(" + id +
                         ", 0, 17, 5, 3) blips[3] = AddBlipForChar(-1, 0, 2) blips[4] = AddBlipForCar(12345, 3)");
    ASSERT_NE(s, nullptr);
    // The old handle finds nothing even though the ped has a blip again, so a handle kept from
    // before does not reach the new one.
    EXPECT_EQ(HUDRadar::Blip(Blip(s, 1)), nullptr) << "replaced";
    const RadarBlip* now = HUDRadar::Blip(Blip(s, 2));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->type, BlipTypeEnum::SCRIPT_PED) << "icon 17 makes the objective kind";
    EXPECT_EQ(now->handle, ped->GetPoolIndex());
    EXPECT_EQ(Blip(s, 3), -1) << "no such ped";
    EXPECT_EQ(Blip(s, 4), -1) << "no such vehicle: no blip";
    ASSERT_EQ(s->m_Blips.size(), 1u) << "the replaced blip left the script's list";
    // The marker is the last argument of the second call.
    EXPECT_EQ(s->m_Blips[0].m_nMarker, 3);

    // A second script removes it: the ped is enough to find the blip, whichever script made it.
    Start("BlipRemoveFromChar(" + id + ")");
    EXPECT_EQ(HUDRadar::Blip(Blip(s, 2)), nullptr);
    delete ped;
}

TEST_F(BlipCommands, BlipsGoWithTheirScriptAndOneTooManyIsRefused) {
    LuaScript* first = Start("blips[1] = BlipAddXYZ(1, 2, 3, 0) blips[2] = BlipAddSave(4, 5, 6) "
                             "blips[3] = AddBlipForProp(0, 3)");
    LuaScript* second = Start("blips[1] = BlipAddXYZ(7, 8, 9, 0) BlipRemove('text')");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The handles are read while both scripts still run, as the first one is ended below.
    const int point = Blip(first, 1), save = Blip(first, 2), other = Blip(second, 1);
    ASSERT_NE(HUDRadar::Blip(save), nullptr);
    EXPECT_EQ(HUDRadar::Blip(save)->type, BlipTypeEnum::SAVE_POINT);
    EXPECT_NE(HUDRadar::Blip(other), nullptr) << "a text names no blip";
    // This command answers false, which reads as 0, where the ped and car commands above answer
    // -1.
    EXPECT_EQ(first->ExecuteFunctionCall("B3", 0, false), 0) << "a trigger without a prop answers false";

    first->Terminate(false);
    // The blips are looked for only after a frame has passed since the script was told to end.
    NextScriptFrame();
    EXPECT_EQ(HUDRadar::Blip(point), nullptr);
    EXPECT_EQ(HUDRadar::Blip(save), nullptr);
    EXPECT_NE(HUDRadar::Blip(other), nullptr) << "another script's blip stays";

    // A script's list holds 180: the next one is not made at all.
    LuaScript* many = Start("for i = 1, 181 do blips[1] = BlipAddXYZ(i, 1, 0, 0) end");
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(many->m_Blips.size(), 180u);
    // Each pass overwrites blips[1], so it holds the answer to the 181st call.
    EXPECT_EQ(Blip(many, 1), -1);
    // The first handle was overwritten in the script's table, so it is taken from the script's own
    // list, before the script ends.
    const int kept = many->m_Blips[0].m_nHandle;
    ASSERT_NE(HUDRadar::Blip(kept), nullptr);
    many->Terminate(false);
    NextScriptFrame();
    EXPECT_EQ(HUDRadar::Blip(kept), nullptr);
}

}  // namespace
