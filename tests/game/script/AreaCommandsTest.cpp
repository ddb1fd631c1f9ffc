// The scripts' area commands: the area shown, each area's script and what
// the area transition tells them, called from a running script; doors and
// triggers by name, hash and index, and the transition's switches and fade
// times, called on a stack of their own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Hash.h"
#include "engine/script/ScriptVM.h"
#include "formats/WorldData.h"
#include "game/areas/AreaRegistry.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/GameState.h"
#include "game/peds/Ped.h"
#include "game/script/commands/AreaCommands.h"
#include "game/weapons/Doors.h"
#include "support/CacheDisc.h"
#include "support/CommandCall.h"
#include "support/PlacedPoints.h"
#include "support/ScriptTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

TEST(AreaCommands, AnAreaKeepsTheLastScriptNamedForItAndNothingElse) {
    ScriptTestRuntime runtime({});
    const std::string tooLong(NArea::CAreaRegistry::kMaxScriptName + 1, 'x');
    StartHandlerScript("areas.lua", "AreaRegisterAreaScript(36, 'Hall.lua') AreaRegisterAreaScript(34, 'Shop.lua') "
                                    "AreaRegisterAreaScript(34, 'Tailor.lua') AreaRegisterAreaScript(36, 12) "
                                    "AreaRegisterAreaScript(36, '../Hall.lua') "
                                    "AreaRegisterAreaScript(36, '" + tooLong + "') "
                                    "AreaRegisterAreaScript(-1, 'Nowhere.lua') AreaRegisterAreaScript(9999, 'Nowhere.lua')");
    EXPECT_STREQ(NArea::CAreaRegistry::GetScriptForArea(36), "Hall.lua")
        << "a number, a path or an overlong name is no name";
    EXPECT_STREQ(NArea::CAreaRegistry::GetScriptForArea(34), "Tailor.lua") << "a shorter name leaves nothing behind";
    NArea::CAreaRegistry::SetScriptForArea(36, "");
    NArea::CAreaRegistry::SetScriptForArea(34, "");
}

TEST(AreaCommands, TheAreaShownAndAnIdleTransitionAreRead) {
    ScriptTestRuntime runtime({});
    theAreaTransitionManager().Reset();
    CGameState::currArea = 36;
    LuaScript* script = StartHandlerScript(
        "reader.lua",
        "local shown, loading = AreaGetVisible(), AreaIsLoading() "
        "function Shown() return shown end function Loading() if loading then return 1 end return 0 end");
    CGameState::currArea = 0;
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->ExecuteFunctionCall("Shown", 0, false), 36);
    EXPECT_EQ(script->ExecuteFunctionCall("Loading", 0, false), 0);
    theAreaTransitionManager().Reset();
}

// A door into a store stores the way back out; the store's script, leaving
// by its own means, cancels it so that the next door goes where it leads.
TEST(AreaCommands, ACancelledWayBackIsForgotten) {
    test_world::StartPoolsAndWorld();
    ScriptTestRuntime runtime({});
    AreaTransitionManager& manager = theAreaTransitionManager();
    manager.Reset();
    auto* shopper = new CPed(static_cast<unsigned>(-1), 1);
    shopper->SetPosition(CVector(4.0f, -8.0f, 0.2f));
    manager.SetupStoredTransitionLocation(VisibleAreaEnum(0), shopper, nullptr);
    delete shopper;
    ASSERT_TRUE(manager.IsStoredTransitionValid());
    StartHandlerScript("leave.lua", "AreaCancelStoredTransition()");
    EXPECT_FALSE(manager.IsStoredTransitionValid());
    manager.Reset();
}

// One door trigger, "TailorDoor", and the door records emptied.
class AreaDoorCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        disc_ = placed_points::Load({{"TailorDoor", {6, 2, 0}, true}});
        Doors::Init();
        door_ = placed_points::TriggerIndex("TailorDoor");
        ASSERT_GE(door_, 0);
    }
    void TearDown() override {
        Doors::Init();
        DATManager::Shutdown();
        disc_.reset();
    }
    // The command with a name hash as its first argument.
    bool ByHash(int (*command)(lua_State*), uint32_t hash) {
        ScriptVM::SetTop(call_.L, 0);
        ScriptVM::PushLightUserData(call_.L, reinterpret_cast<void*>(static_cast<uintptr_t>(hash)));
        EXPECT_EQ(command(call_.L), 1);
        return LuaParam::GetBool(call_.L, 1);
    }

    std::unique_ptr<CacheDisc> disc_;
    CommandCall call_;
    int door_ = -1;
};

// Each flag by each form of argument: a trigger's name, hash or index finds
// its door; a name or hash that is no trigger keeps a record of its own; an
// index that is no trigger reads false and makes no record.
TEST_F(AreaDoorCommands, EachFlagFollowsTheDoorEachArgumentNames) {
    struct Flag {
        const char* what;
        int (*get)(lua_State*);
        int (*set)(lua_State*);
    };
    const Flag flags[] = {{"locked", cmdAreaIsDoorLocked, cmdAreaSetDoorLocked},
                          {"locked to peds", cmdAreaIsDoorLockedToPeds, cmdAreaSetDoorLockedToPeds},
                          {"opened", cmdAreaIsDoorOpen, cmdAreaSetDoorOpen}};
    for (const Flag& f : flags) {
        Doors::Init();
        call_(f.set, {"tailordoor", true});
        call_(f.get, {door_});
        EXPECT_TRUE(call_.Bool(0)) << f.what << ": a trigger's name, in any case, and its index are one door";
        EXPECT_TRUE(ByHash(f.get, HashUCstring("TailorDoor"))) << f.what;

        call_(f.set, {"CellarHatch", true});
        call_(f.get, {"CELLARHATCH"});
        EXPECT_TRUE(call_.Bool(0)) << f.what << ": a name that is no trigger keeps its own record";
        EXPECT_TRUE(ByHash(f.get, HashUCstring("CellarHatch"))) << f.what;
        call_(f.get, {"BellTower"});
        EXPECT_FALSE(call_.Bool(0)) << f.what;

        const uint32_t records = Doors::GetInstance().GetNumDoorData();
        call_(f.set, {9999, true});
        call_(f.get, {9999});
        EXPECT_FALSE(call_.Bool(0)) << f.what;
        EXPECT_EQ(Doors::GetInstance().GetNumDoorData(), records) << f.what << ": no record for an index";

        call_(f.set, {door_, false});
        call_(f.get, {"TailorDoor"});
        EXPECT_FALSE(call_.Bool(0)) << f.what;
    }
}

TEST_F(AreaDoorCommands, ATriggerIsValidByAnyFormAndUnknownOnesReadAsZeros) {
    call_(cmdAreaTriggerIsValid, {"TailorDoor"});
    EXPECT_TRUE(call_.Bool(0));
    EXPECT_TRUE(ByHash(cmdAreaTriggerIsValid, HashUCstring("TailorDoor")));
    for (const CommandArg& none : {CommandArg("CellarHatch"), CommandArg(9999), CommandArg(-1)}) {
        call_(cmdAreaTriggerIsValid, {none});
        EXPECT_FALSE(call_.Bool(0));
    }

    ASSERT_EQ(call_(cmdGetAnchorPosition, {door_}), 3);
    EXPECT_EQ(call_.Number(0), 6.0);
    EXPECT_EQ(call_.Number(1), 2.0);
    g_TriggerManager.GetTrigger(door_)->m_nFlags |= Trigger::kFlagMissionSpecific;
    call_(cmdGetIsMissionSpecific, {door_});
    EXPECT_TRUE(call_.Bool(0));
    for (const CommandArg& none : {CommandArg(9999), CommandArg(-1), CommandArg::Nil()}) {
        ASSERT_EQ(call_(cmdGetAnchorPosition, {none}), 3);
        EXPECT_EQ(call_.Number(0) + call_.Number(1) + call_.Number(2), 0.0);
        ASSERT_EQ(call_(cmdGetIsMissionSpecific, {none}), 1);
        EXPECT_FALSE(call_.Bool(0));
    }

    call_(cmdAreaSetTriggerMonitoringRules, {door_, true});
    EXPECT_NE(g_TriggerManager.GetTrigger(door_)->m_nFlags & 0x20, 0);
    call_(cmdAreaSetTriggerMonitoringRules, {door_, false});
    EXPECT_EQ(g_TriggerManager.GetTrigger(door_)->m_nFlags & 0x20, 0);
}

// Trigger records that lost their block labels: the file is named as cut
// short, its triggers do not exist, and the door commands fall back to the
// records of the names without reading anything of the damaged file.
TEST(AreaDoorCommandsDamaged, TriggerRecordsWithoutTheirLabelsNameNoTrigger) {
    test_world::StartPoolsAndWorld();
    formats::DatFile f;
    formats::DatTriggerGroup group;
    group.perimeter.height = 3.0f;
    group.perimeter.corners = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const char* name : {"MillGate", "MillShed"}) {
        formats::DatTrigger t;
        t.name = name;
        group.triggers.push_back(t);
    }
    f.groups.push_back(group);
    std::string text = formats::BuildDatText(f);
    for (size_t at; (at = text.find("TRIGGER\n")) != std::string::npos;) text.erase(at, 8);
    CacheDisc disc(formats::BuildWorldDataArchive({{"mill.dat", text}}));
    Doors::Init();
    testing::internal::CaptureStderr();
    DATManager::Init();
    DATManager::LoadDat("mill.dat", 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("mill.dat"), std::string::npos) << said;

    CommandCall call;
    for (const char* name : {"MillGate", "MillShed"}) {
        call(cmdAreaTriggerIsValid, {name});
        EXPECT_FALSE(call.Bool(0)) << name;
        call(cmdAreaIsDoorLocked, {name});
        EXPECT_FALSE(call.Bool(0)) << name;
    }
    call(cmdAreaSetDoorLocked, {"MillGate", true});
    call(cmdAreaIsDoorLocked, {"MillGate"});
    EXPECT_TRUE(call.Bool(0)) << "kept as a record of the name";
    Doors::Init();
    DATManager::Shutdown();
}

// The switches a script sets before moving the player, the area script's
// ready signal, and the tuned fade times in milliseconds by kind (only the
// low 16 bits of the kind count; any other kind is 0).
TEST(AreaTransitionCommands, SwitchesSignalAndFadeTimesByKind) {
    AreaTransitionManager& manager = theAreaTransitionManager();
    manager.Reset();
    CommandCall call;
    call(cmdAreaDisableCameraControlForTransition, {true});
    call(cmdAreaForceLoadAreaByAreaTransition, {true});
    EXPECT_TRUE(manager.IsCameraControlDisabled());
    EXPECT_TRUE(manager.IsForceLoad());
    EXPECT_FALSE(manager.IsAreaReady());
    call(cmdAreaSignalAreaTransitionReadyToLoad, {});
    EXPECT_TRUE(manager.IsAreaReady());
    call(cmdAreaDisableCameraControlForTransition, {false});
    call(cmdAreaForceLoadAreaByAreaTransition, {false});
    EXPECT_FALSE(manager.IsCameraControlDisabled());
    EXPECT_FALSE(manager.IsForceLoad());

    const int fadeOut = static_cast<int>(AreaTransitionManager::GetFadeOutTime() * 1000.0f);
    const int fadeIn = static_cast<int>(AreaTransitionManager::GetFadeInTime() * 1000.0f);
    ASSERT_NE(fadeOut, fadeIn);
    struct Case {
        double kind;
        int ms;
    };
    for (const Case c : {Case{0, fadeOut}, Case{1, fadeIn}, Case{2, 0}, Case{-1, 0}, Case{65536, fadeOut},
                         Case{65537, fadeIn}}) {
        ASSERT_EQ(call(cmdAreaGetTransitionTime, {c.kind}), 1);
        EXPECT_EQ(call.Number(0), c.ms) << c.kind;
    }
    manager.Reset();
}

}  // namespace

