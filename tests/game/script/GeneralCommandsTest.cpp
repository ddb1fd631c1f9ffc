// The general commands' button, level-data and yearbook rows, called as a
// script calls them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/input/Pads.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "formats/WorldData.h"
#include "base/Hash.h"
#include "game/ai/POIManager.h"
#include "game/areas/DATManager.h"
#include "game/script/commands/GeneralCommands.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/world/World.h"
#include "support/CacheDisc.h"
#include "support/PadPress.h"
#include "support/ScriptTestSupport.h"

namespace {

// Calls a command with number arguments; its first result as a boolean.
bool CallForBool(int (*command)(lua_State*), std::initializer_list<double> args) {
    // Each call gets its own state, so nothing a command leaves on the stack can reach the next
    // one.
    lua_State* L = ScriptVM::Open();
    for (double a : args) ScriptVM::PushNumber(L, a);
    const int results = command(L);
    // LuaParam counts from 0, so the first result sits at the number of arguments. A command that
    // returns nothing also reads as false here.
    const bool value = results > 0 && LuaParam::GetBool(L, int(args.size()));
    ScriptVM::Close(L);
    return value;
}

TEST(GeneralCommandButtons, PressedRemapsTheScriptNumberAndReleasedReadsItAsGiven) {
    const char* buttons[] = {"A", "B", "1", "2", "PLUS", "MINUS", "LEFT", "RIGHT", "UP", "DOWN", "C", "Z"};
    // These guard against an empty success: if no button ever reached the two types, the
    // comparisons below would only match false with false.
    bool sawSquare = false, sawCircle = false;
    for (const char* button : buttons) {
        remote::ScriptPlayer pad;
        ASSERT_NO_FATAL_FAILURE(padpress::PressOnPad0(pad, button));
        // Reads the input type straight from the platform layer, giving the expected value without
        // going through the command.
        auto down = [](int type) {
            return Platform_GetUserInputState(static_cast<UserInput::Type>(type), 0) != 0.0f;
        };
        sawSquare = sawSquare || down(6);
        sawCircle = sawCircle || down(8);
        for (int number : {30, 35, 36}) {
            // The expected type comes from the same remapping the command applies, so the check is
            // that the command reads the remapped type, whatever number that is.
            const int type = WiiRemapButtonDef(number);
            EXPECT_EQ(CallForBool(cmdIsButtonPressed, {double(number), 0.0}), down(type)) << button << " " << number;
            EXPECT_EQ(CallForBool(cmdIsButtonPressed, {double(number)}), down(type)) << "pad 0 when absent";
            EXPECT_EQ(CallForBool(cmdIsButtonBeingPressed, {double(number)}),
                      Platform_GetUserInputState_IsBeingPressed(static_cast<UserInput::Type>(type), 0))
                << button << " " << number;
            EXPECT_FALSE(CallForBool(cmdIsButtonPressed, {double(number), 1.0})) << "nothing on pad 1";
        }
        // Released before the next button, so that only one is held at a time.
        padpress::ReleasePad0();
    }
    EXPECT_TRUE(sawSquare && sawCircle) << "the remapped types of 35 and 36 were pressed at least once";
    EXPECT_EQ(WiiRemapButtonDef(35), WiiRemapButtonDef(28));
    EXPECT_EQ(WiiRemapButtonDef(36), WiiRemapButtonDef(29));
}

TEST(GeneralCommandButtons, ReleasedReadsTheNumberUnremapped) {
    remote::ScriptPlayer pad;
    const char* buttons[] = {"A", "B", "1", "2", "PLUS", "MINUS", "LEFT", "RIGHT", "UP", "DOWN", "C", "Z"};
    for (const char* button : buttons) {
        ASSERT_NO_FATAL_FAILURE(padpress::PressOnPad0(pad, button));
        padpress::ReleasePad0();
        // The release shows as a change between two updates, so the pad is updated once after
        // letting go and read before any further update.
        CPads::GetPad(0)->Update();
        // The number is cast to an input type as it stands. 30 is also among the numbers the
        // pressed test remaps, so a remap slipping in here could show up as a difference.
        for (int number : {10, 30}) {
            EXPECT_EQ(CallForBool(cmdIsButtonBeingReleased, {double(number), 0.0}),
                      Platform_GetUserInputState_IsBeingReleased(static_cast<UserInput::Type>(number), 0))
                << button << " " << number;
        }
    }
    EXPECT_FALSE(CallForBool(cmdIsButtonBeingReleased, {30.0})) << "no input type 30 is ever released";
}

TEST(GeneralCommandYearbook, FullOnlyWithEveryPhotoAndAnEmptyThirdMask) {
    struct Masks {
        uint32_t a, b, c;
        bool full;
    };
    // Full needs all 32 bits of the first mask, the low 29 of the second and none of the third.
    // 0xFFFFFFFE lacks bit 0, 0x0FFFFFFF lacks bit 28, and the fourth case has a stray bit in the
    // third mask.
    for (const Masks& m : {Masks{0xFFFFFFFFu, 0x1FFFFFFFu, 0u, true}, Masks{0xFFFFFFFEu, 0x1FFFFFFFu, 0u, false},
                           Masks{0xFFFFFFFFu, 0x0FFFFFFFu, 0u, false}, Masks{0xFFFFFFFFu, 0x1FFFFFFFu, 1u, false},
                           Masks{0u, 0u, 0u, false}}) {
        // Slots 20 to 22 hold the three masks; the cast to int keeps the bits, so a full first
        // mask is stored as -1.
        CWorld::Player.SetUnlockPlayerUpgrade(20, int(m.a));
        CWorld::Player.SetUnlockPlayerUpgrade(21, int(m.b));
        CWorld::Player.SetUnlockPlayerUpgrade(22, int(m.c));
        EXPECT_EQ(CallForBool(cmdYearbookIsFull, {}), m.full) << std::hex << m.a << " " << m.b << " " << m.c;
    }
    CallForBool(cmdResetYearbookPhotos, {});
    for (int slot : {20, 21, 22}) EXPECT_EQ(CWorld::Player.GetUnlockPlayerUpgrade(slot), 0) << slot;
    // Handles that name no ped. Registering one as girlfriend has no result to check; it only has
    // to return.
    for (double handle : {-1.0, 0.0, 4242.0}) {
        EXPECT_FALSE(CallForBool(cmdIsValidYearbookPhotoOfPed, {handle})) << "no ped, no photo";
        CallForBool(cmdRegisterAsGirlfriend, {handle});
    }
}

// A level data file under kind 2 and another: DATLoad reads the slot only
// when given exactly two arguments.
TEST(GeneralCommandLevelData, TheSlotIsReadOnlyForTwoArguments) {
    formats::DatFile f;
    formats::DatPointList list;
    list.name = "Bench";
    list.points = {formats::DatPoint{}};
    f.pointLists.push_back(list);
    // The archive has to be in place before DATLoad is called, since yard.dat is read from it.
    CacheDisc disc(formats::BuildWorldDataArchive({{"yard.dat", formats::BuildDatText(f)}}));
    DATManager::Init();
    struct Case {
        std::initializer_list<double> slotArgs;
        int unloadKind;
        bool loadedAfter;
    };
    // The extra arguments, the kind then unloaded, and whether the file survives. With {3, 0}
    // there are three arguments in all, so the 3 is ignored, the file goes under kind 2 and
    // unloading 2 removes it. With {3} alone it goes under kind 3, which unloading 2 leaves in
    // place and unloading 3 removes.
    for (const Case& c : {Case{{3.0, 0.0}, 2, false}, Case{{3.0}, 2, true}, Case{{3.0}, 3, false}, Case{{}, 2, false}}) {
        lua_State* L = ScriptVM::Open();
        ScriptVM::PushString(L, "yard.dat");
        for (double a : c.slotArgs) ScriptVM::PushNumber(L, a);
        EXPECT_EQ(cmdDATLoad(L), 0);
        ScriptVM::Close(L);
        ASSERT_TRUE(DATManager::IsLoaded("yard.dat"));
        CallForBool(cmdDATUnload, {double(c.unloadKind)});
        EXPECT_EQ(DATManager::IsLoaded("yard.dat"), c.loadedAfter) << c.slotArgs.size() << " " << c.unloadKind;
        // Removes the file in the case where it survived, so the next case's IsLoaded check cannot
        // pass on an old copy.
        DATManager::UnloadDat(3);
    }
    lua_State* L = ScriptVM::Open();
    // Names with a directory step, a folder or a drive prefix are turned away with a message that
    // names the command, and nothing gets loaded.
    for (const char* refused : {"../yard.dat", "DAT/yard.dat", "C:yard.dat"}) {
        ScriptVM::SetTop(L, 0);
        ScriptVM::PushString(L, refused);
        // Both streams are captured and joined, so the check holds whichever one the message is
        // written to.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(cmdDATLoad(L), 0);
        const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("DATLoad"), std::string::npos) << refused;
    }
    ScriptVM::Close(L);
    EXPECT_EQ(DATManager::GetLoadedCount(), 0);
    DATManager::Shutdown();
}

TEST(GeneralCommandStreaming, UnknownNamesAndEmptyStreamingDoNothing) {
    ScriptTestRuntime runtime({});
    lua_State* L = ScriptVM::Open();
    ScriptVM::PushString(L, "no_such_tree.act");
    ASSERT_EQ(cmdRequestActionTree(L), 1);
    // The name is still at position 0, so the result is at 1. With the stack emptied, as in the
    // next call, the result is at 0.
    EXPECT_EQ(LuaParam::GetInt(L, 1), -1);
    ScriptVM::SetTop(L, 0);
    ASSERT_EQ(cmdIsActionTreeLoaded(L), 1);
    EXPECT_FALSE(LuaParam::GetBool(L, 0)) << "no slot given";
    ScriptVM::SetTop(L, 0);
    ScriptVM::PushString(L, "no_such_stream");
    // These three return nothing and leave the name on the stack, so one push serves them and the
    // HasLoaded call after them.
    EXPECT_EQ(cmdStreamedScriptRequest(L), 0);
    EXPECT_EQ(cmdStreamedScriptRemove(L), 0);
    EXPECT_EQ(cmdStreamedScriptTerminate(L), 0);
    ASSERT_EQ(cmdStreamedScriptHasLoaded(L), 1);
    EXPECT_FALSE(LuaParam::GetBool(L, 1));
    ScriptVM::SetTop(L, 0);
    ASSERT_EQ(cmdHasAnimGroupLoaded(L), 1);
    EXPECT_FALSE(LuaParam::GetBool(L, 0)) << "no name";
    EXPECT_EQ(cmdFlushStreamingContents(L), 0);
    ScriptVM::Close(L);
}

// The records stand in blocks, as a level makes them: an action tree's or a
// streamed script's record is found through its block, not at its own
// index (which lies past the end of the records).
TEST(GeneralCommandStreaming, LoadedStateIsReadFromTheIndexsOwnRecord) {
    ScriptTestRuntime runtime({});
    CStreaming::ResetIndex();
    // Two separate blocks, with the index range between 400 and the first texture dictionary left
    // without records. An index in the second block therefore differs from its record's place in
    // storage.
    CStreaming::NewStreamingInfoBlock(0, 400);
    CStreaming::NewStreamingInfoBlock(StreamIndex::kFirstTxd, StreamIndex::kEnd - StreamIndex::kFirstTxd);
    constexpr int kTree = 3;
    CStreaming::GetStreamingInfo(StreamIndex::kFirstActionTree + kTree)->m_status = STREAMSTATE_LOADED;
    lua_State* L = ScriptVM::Open();
    // The neighbouring slot was never marked loaded, so reading a record one off would be noticed.
    for (const auto& [slot, loaded] : {std::pair{kTree, true}, std::pair{kTree + 1, false}}) {
        ScriptVM::SetTop(L, 0);
        ScriptVM::PushNumber(L, slot);
        ASSERT_EQ(cmdIsActionTreeLoaded(L), 1);
        EXPECT_EQ(LuaParam::GetBool(L, 1), loaded) << "tree slot " << slot;
    }
    ScriptVM::Close(L);
    // Drops the blocks made here so that later tests do not find them.
    CStreaming::ResetIndex();
}

TEST(GeneralCommandScenario, AStartedScenarioScriptIsRecordedAndABadNameIsNot) {
    // The script loops for ever, waiting each time round, so it is still running when the recorded
    // scenario is checked.
    ScriptTestRuntime runtime({{"picnic.lua", "function main() while true do Wait(0) end end"}});
    struct Case {
        const char* call;
        bool recorded;
    };
    // LaunchScenarioScript records what it starts; StreamedScriptLaunch does so only when its
    // second argument is true. A path and a name with no script behind it record nothing.
    for (const Case& c : {Case{"LaunchScenarioScript('picnic.lua')", true},
                          Case{"StreamedScriptLaunch('picnic.lua', true)", true},
                          Case{"StreamedScriptLaunch('picnic.lua')", false},
                          Case{"LaunchScenarioScript('../picnic.lua')", false},
                          Case{"LaunchScenarioScript('nowhere.lua')", false}}) {
        // Zero means that no scenario is recorded; setting it for each case keeps an earlier
        // success from counting.
        POIManager::SetScenarioScript(0);
        testing::internal::CaptureStdout();
        StartHandlerScript("host.lua", c.call);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(POIManager::GetScenarioScript() != 0, c.recorded) << c.call;
        // Purging and starting the script manager again clears out the host and the endless picnic
        // script before the next case.
        ScriptManager::Purge();
        ScriptManager::Init();
    }
    POIManager::SetScenarioScript(0);
}

}  // namespace
