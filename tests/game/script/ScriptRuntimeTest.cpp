/*
 * Runs small Lua sources through the script runtime and checks how scripts are loaded, scheduled,
 * called into and ended. A test gives a ScriptTestRuntime its sources, loads them by name through
 * ScriptManager, and steps the world with Frame, which advances the game clock and then updates
 * the manager. Results come back through Ask, which calls a function in the script's own
 * namespace. The manager, the clock and the kept callbacks are global state, so a runtime has to
 * exist before a script is loaded, and tests clear the slots and callbacks they share.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "formats/Lua50Chunk.h"
#include "game/script/LuaFuncRef.h"
#include "game/core/ScriptFunction.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEventsImpl.h"
#include "game/script/ScriptManager.h"
#include "support/JoinText.h"
#include "support/ScriptMadePlayer.h"
#include "support/ScriptTestSupport.h"
#include "writers/formats/SampleScripts.h"

namespace {

// Reads a number a script keeps, through a function of its namespace.
int Ask(LuaScript* script, const char* function) { return script->ExecuteFunctionCall(function, 0, false); }

// The clock moves before the update, so threads are judged against the new time. An advance of 0
// gives an update with game time standing still.
void Frame(uint32_t advanceMs = 33) {
    CTimer::m_snTimeInMilliseconds += advanceMs;
    ScriptManager::Update();
}

// Here count goes up by one for a resume of main or of MissionCleanup, while alive counts the
// resumes of main during which Alive is false. Neither loop returns, so those threads end only
// when the runtime ends them.
const char* const kCounter = R"(
count = 0
alive = 0
function main() while true do count = count + 1 if not Alive then alive = alive + 1 end Wait(0) end end
function MissionCleanup() while true do count = count + 1 Wait(0) end end
function Count() return count end
function DeadResumes() return alive end
)";

class ScriptRuntimeTest : public ::testing::Test {
protected:
    // The clock starts at 1000, which the wake times worked out in the tests build on.
    void SetUp() override { CTimer::m_snTimeInMilliseconds = 1000; }
    void TearDown() override { CTimer::m_snTimeInMilliseconds = 0; }
};

TEST_F(ScriptRuntimeTest, TheSampleMainRunsGamemainEveryFrame) {
    std::ifstream file(std::string(MARROWFEN_SOURCE_DIR) + "/data/scripts/main.lua");
    std::stringstream text;
    text << file.rdbuf();
    // With the ped pools up (an earlier test's), the script makes a player.
    script_player::Note();
    {
        ScriptTestRuntime runtime({{"main.lua", text.str()}});
        LuaScript* main = ScriptManager::GetScriptByName("MAIN.LUA");
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->IsThreadAlive("gamemain"));
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(Ask(main, "GameMainFrames"), 3);
        Frame(0);  // game time stands still: no resume
        EXPECT_EQ(Ask(main, "GameMainFrames"), 3);
    }
    script_player::RemoveMade();
}

TEST_F(ScriptRuntimeTest, NamesMatchByCaseAndSlash) {
    ScriptTestRuntime runtime({{"counter.lua", kCounter}});
    // Main was found although the source is registered as plain counter.lua, so the folder matters
    // for the script's name but not for finding its code here. The stored name gets forward
    // slashes and keeps its letter case.
    LuaScript* a = ScriptManager::LoadScript("Areas\\Counter.lua", true);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetName(), "Areas/Counter.lua");
    EXPECT_EQ(ScriptManager::LoadScript("areas/counter.LUA", true), a);
    // A script without a running main already counts one thread, so two means that one and a
    // single main.
    EXPECT_EQ(a->GetThreadCount(), 2) << "no second main";
    EXPECT_EQ(ScriptManager::GetScriptByName("AREAS/COUNTER.lua"), a);
    EXPECT_EQ(ScriptManager::GetScriptByName("counter.lua"), nullptr);
}

TEST_F(ScriptRuntimeTest, WaitHoldsUntilGameTimePassesTheWakeTime) {
    ScriptTestRuntime runtime({{"w.lua", "n = 0 function main() while true do n = n + 1 Wait(1000) end end "
                                         "function N() return n end"}});
    LuaScript* s = ScriptManager::LoadScript("w.lua", true);
    Frame(1);  // 1001: first resume, wakes after 2001
    EXPECT_EQ(Ask(s, "N"), 1);
    // The clock is now 2000, one short of the wake time 2001. The five updates that follow leave
    // it there, so waiting is measured in game time and not in updates.
    Frame(999);
    for (int i = 0; i < 5; ++i) Frame(0);  // paused
    Frame(1);  // exactly the wake time: not yet
    EXPECT_EQ(Ask(s, "N"), 1);
    // At 2002 the clock is past 2001 and the thread resumes, because the comparison is strict.
    Frame(1);
    EXPECT_EQ(Ask(s, "N"), 2);
}

TEST_F(ScriptRuntimeTest, TerminateGivesOneLastResumeExceptToMissionCleanup) {
    ScriptTestRuntime runtime({{"c.lua", kCounter}});
    LuaScript* s = ScriptManager::LoadScript("c.lua", true);
    s->AddThread("MissionCleanup");
    s->SetFinishWhenIdle(false);
    Frame();
    // One resume of main and one of MissionCleanup add up to 2.
    EXPECT_EQ(Ask(s, "Count"), 2);
    s->Terminate(false);
    Frame();
    EXPECT_EQ(Ask(s, "DeadResumes"), 1) << "main ran once more with Alive false";
    EXPECT_FALSE(s->IsThreadAlive("main"));
    EXPECT_TRUE(s->IsThreadAlive("MissionCleanup"));
    Frame();
    // Main is gone by now, so the number stays at 1 while MissionCleanup runs on.
    EXPECT_EQ(Ask(s, "DeadResumes"), 1);
    EXPECT_TRUE(s->IsThreadAlive("MissionCleanup"));
    // Threads made after a Terminate(false) stop at their first update.
    EXPECT_NE(s->AddThread("main"), nullptr);
    Frame();
    // The new main had its single resume with Alive false, which raises the number from 1 to 2.
    EXPECT_EQ(Ask(s, "DeadResumes"), 2);
    EXPECT_FALSE(s->IsThreadAlive("main"));
}

TEST_F(ScriptRuntimeTest, AnIdleScriptFinishesAndIsPurgedInTheSameStep) {
    ScriptTestRuntime runtime({{"once.lua", "function main() Wait(0) end"}});
    LuaScript* s = ScriptManager::LoadScript("once.lua", true);
    ASSERT_NE(s, nullptr);
    // Gives the purge a ped and a vehicle entry to go through when the script ends.
    s->AddPed(5);
    s->AddVehicle(0x101);
    Frame();
    // The first update runs main up to its Wait, so the script is still busy. The second lets main
    // return, and the script goes within that same update.
    EXPECT_NE(ScriptManager::GetScriptByName("once.lua"), nullptr);
    Frame();
    EXPECT_EQ(ScriptManager::GetScriptByName("once.lua"), nullptr);
}

TEST_F(ScriptRuntimeTest, AThreadThatEndsItselfIsRemovedAfterItsResume) {
    ScriptTestRuntime runtime({{"self.lua", R"(
        function main() TerminateCurrentScript() Wait(0) end
        function other() TerminateThread(myid) Wait(0) marker = 1 end
        function start() myid = CreateThread("other") return myid end
        function Marker() return marker or 0 end)"}});
    LuaScript* s = ScriptManager::LoadScript("self.lua", false);
    s->SetFinishWhenIdle(false);
    // The id is returned and also kept in myid, so that the new thread can name itself to
    // TerminateThread.
    const int id = s->ExecuteFunctionCall("start", 0, false);
    EXPECT_GE(id, 0);
    EXPECT_EQ(s->GetThreadCount(), 2);
    // TerminateThread returns to the thread that called it, which runs on to its Wait. It is
    // removed there, so the line setting marker is not reached.
    Frame();
    EXPECT_EQ(s->GetThreadCount(), 1) << "killed once its resume returned";
    EXPECT_EQ(Ask(s, "Marker"), 0);
    // No source is registered under this name, yet loading still yields a script, with an empty
    // namespace.
    LuaScript* t = ScriptManager::LoadScript("self2.lua", false);
    ASSERT_NE(t, nullptr);
    ScriptTestRuntime::Add("ender.lua", "function main() TerminateCurrentScript() Wait(0) end");
    LuaScript* e = ScriptManager::LoadScript("ender.lua", true);
    Frame();
    Frame();
    // Looked up by name and not through the pointer, since the script has ended by now.
    EXPECT_EQ(ScriptManager::GetScriptByName("ender.lua"), nullptr);
    (void)e;
}

TEST_F(ScriptRuntimeTest, ExecuteFunctionCallLeavesTheRootStackAsItWas) {
    ScriptTestRuntime runtime({{"f.lua", "function add(a, b) return a + b end function bad() error('x') end"}});
    LuaScript* s = ScriptManager::LoadScript("f.lua", false);
    lua_State* root = ScriptManager::GetRoot();
    const int before = ScriptVM::GetTop(root);
    // Arguments go on the root stack in order before the call, and their count is passed along.
    // The call takes them off again, as the unchanged top shows.
    LuaParam::PushInt(root, 2);
    LuaParam::PushFloat(root, 3.7f);
    EXPECT_EQ(s->ExecuteFunctionCall("add", 2, false), 5) << "5.7 truncates";
    EXPECT_EQ(ScriptVM::GetTop(root), before);
    // A function that raises an error and one that doesn't exist both yield 0, so a caller can't
    // tell them from a real result of 0.
    EXPECT_EQ(s->ExecuteFunctionCall("bad", 0, false), 0);
    EXPECT_EQ(s->ExecuteFunctionCall("missing", 0, true), 0);
    EXPECT_EQ(ScriptVM::GetTop(root), before);
    EXPECT_EQ(ScriptManager::GetCurrentScriptNoAssert(), nullptr);
}

// A script's error is told on stderr, naming the script, whether a call
// into it or one of its threads failed; the same error again is not told
// twice.
TEST_F(ScriptRuntimeTest, AScriptErrorIsToldOnceNamingTheScript) {
    // Main waits first, so its error comes on the second resume and needs two frames, whereas bad
    // fails as soon as it is called.
    ScriptTestRuntime runtime({{"broken.lua", "function main() Wait(0) local t = nil; t.x = 1 end\n"
                                              "function bad() error('the kettle boiled dry') end"}});
    LuaScript* s = ScriptManager::LoadScript("broken.lua", true);
    ASSERT_NE(s, nullptr);
    s->SetFinishWhenIdle(false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(s->ExecuteFunctionCall("bad", 0, false), 0);
    EXPECT_EQ(s->ExecuteFunctionCall("bad", 0, false), 0);
    Frame();
    Frame();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s->IsThreadAlive("main")) << "the failed thread ends";
    const std::string call = "script \"broken.lua\": ";
    const size_t first = said.find(call);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_NE(said.find("the kettle boiled dry"), std::string::npos) << said;
    // The second search starts one character past the first hit, so finding nothing proves that
    // the message was printed once for two failing calls.
    EXPECT_EQ(said.find("the kettle boiled dry", said.find("the kettle boiled dry") + 1), std::string::npos)
        << "told once: " << said;
    EXPECT_NE(said.find("attempt to index"), std::string::npos) << "the thread's error: " << said;
}

TEST_F(ScriptRuntimeTest, FixedSizesRefuseTheNinthScriptAndSixtyFifthThread) {
    ScriptTestRuntime runtime({{"c.lua", kCounter}});
    const int loaded = ScriptManager::GetScriptCount();  // main.lua
    // Starting from the scripts already loaded, the loop fills what is left of the table, so the
    // next load is the one too many.
    for (int i = loaded; i < ScriptManager::kMaxScripts; ++i) {
        EXPECT_NE(ScriptManager::LoadScript(JoinText("s", std::to_string(i), ".lua").c_str(), false), nullptr);
    }
    EXPECT_EQ(ScriptManager::LoadScript("ninth.lua", false), nullptr);
    EXPECT_EQ(ScriptManager::LoadScript(std::string(70, 'x').c_str(), false), nullptr);
    LuaScript* s = ScriptManager::GetScript(1);
    ScriptTestRuntime::Add(s->GetName(), kCounter);
    // The table is full, so it has to be emptied before another script can load. The purge ends
    // the script s points to, which is why s is assigned again below.
    ScriptManager::Purge();
    ScriptManager::Init();
    s = ScriptManager::LoadScript("c.lua", false);
    while (s->GetThreadCount() < LuaScript::kMaxThreads) ASSERT_NE(s->AddThread("main"), nullptr);
    EXPECT_EQ(s->AddThread("main"), nullptr);
    EXPECT_EQ(s->AddThread("nosuchfunction"), nullptr);
}

// A command that keeps its function argument for a later callback.
NLuaFuncReferences::CLuaFuncRef gKept;
// Argument 0 is the first one the script passed. Returning 0 tells Lua that the command has no
// results.
int cmdKeep(lua_State* L) {
    LuaParam::GetFunctionAllowNil(L, 0, gKept);
    return 0;
}

TEST_F(ScriptRuntimeTest, CallbacksRunOnSuspendedThreadsAndDieWithTheirThread) {
    ScriptTestRuntime runtime({{"cb.lua", R"(
        got = 0
        function main() Keep(function(v) got = got + v Wait(0) end) while true do Wait(0) end end
        function Got() return got end)"}});
    // Main calls Keep on its first resume, so the command has to be registered before the first
    // frame.
    ScriptManager::RegisterFunction("Keep", cmdKeep);
    LuaScript* s = ScriptManager::LoadScript("cb.lua", true);
    Frame();
    ASSERT_TRUE(gKept.IsValid());
    for (int v : {2, 5}) {
        // BeginCall hands out the state on which the arguments are pushed, and EndCall takes how
        // many there are. Null means the function can't be called, so it has to be checked before
        // anything is pushed.
        lua_State* state = gKept.BeginCall();
        ASSERT_NE(state, nullptr);
        LuaParam::PushInt(state, v);
        gKept.EndCall(state, 1);
    }
    // The callback adds its argument before it reaches Wait, so both additions count: 0 + 2 + 5 =
    // 7.
    EXPECT_EQ(Ask(s, "Got"), 7) << "the Wait inside fails the callback after its work, never the thread";
    Frame();
    EXPECT_TRUE(s->IsThreadAlive("main"));
    // Moving the holder moves the record's back-pointer.
    NLuaFuncReferences::CLuaFuncRef moved = std::move(gKept);
    EXPECT_FALSE(gKept.IsValid());
    EXPECT_TRUE(moved.IsValid());
    // Main gets its last resume in the next frame and ends, which invalidates the reference even
    // though its holder was moved.
    s->Terminate(false);
    Frame();
    EXPECT_FALSE(moved.IsValid()) << "released with its thread";
    EXPECT_EQ(moved.GetLuaState(), nullptr);
    EXPECT_EQ(moved.BeginCall(), nullptr);
}

TEST_F(ScriptRuntimeTest, DamagedEntriesLeaveAnEmptyNamespace) {
    ScriptTestRuntime runtime({});
    ScriptTestRuntime::AddRaw("text.lur", std::vector<uint8_t>{'x', '=', '1'});
    // This entry breaks off after five bytes, while the one above is plain source text. Neither
    // can be loaded as a compiled chunk.
    ScriptTestRuntime::AddRaw("cut.lur", std::vector<uint8_t>{0x1B, 'L', 'u', 'a', 0x51});
    // Scripts are asked for as .lua while the entries are stored as .lur. The third name has no
    // entry at all and has to behave like the damaged ones.
    for (const char* name : {"text.lua", "cut.lua", "absent.lua"}) {
        LuaScript* s = ScriptManager::LoadScript(name, true);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->GetThreadCount(), 1) << name << ": no main to run";
    }
    Frame();
    EXPECT_EQ(ScriptManager::GetScriptByName("text.lua"), nullptr);
}

// A chunk the verifier refuses leaves its namespace empty, and the other
// scripts run on.
TEST_F(ScriptRuntimeTest, AHostileChunkLeavesAnEmptyNamespace) {
    using namespace formats::lua50;
    ScriptTestRuntime runtime({{"counter.lua", kCounter}});
    // function main() end  for i = 0, 0 do r = i <a table into the step> end
    Proto p;
    p.maxStack = 4;
    p.constants = {Value::Str("main"), Value::Num(0), Value::Num(1), Value::Str("r")};
    // Register 0 is the loop index, 1 the limit and 2 the step. SUB makes the index 0 - 1 = -1,
    // and JMP skips two instructions to FORLOOP, which adds the step, gets 0 and jumps back to the
    // body. The body then puts a table in register 2, so the next FORLOOP would read a table as
    // its step.
    p.code = {ABx(CLOSURE, 0, 0), ABx(SETGLOBAL, 0, 0), ABx(LOADK, 0, 1), ABx(LOADK, 1, 1), ABx(LOADK, 2, 2),
              ABC(SUB, 0, 0, 2), AsBx(JMP, 0, 2), ABx(SETGLOBAL, 0, 3), ABC(NEWTABLE, 2, 0, 0), AsBx(FORLOOP, 0, -3),
              ABC(RETURN, 0, 1, 0)};
    Proto main;
    main.hasSource = false;
    main.code = {ABC(RETURN, 0, 1, 0)};
    // CLOSURE refers to function 0 of the outer chunk, so the empty main has to be in the list
    // before the chunk is written.
    p.functions.push_back(main);
    ScriptTestRuntime::AddRaw("hostile.lur", WriteLua50Chunk(p));
    LuaScript* hostile = ScriptManager::LoadScript("hostile.lua", true);
    ASSERT_NE(hostile, nullptr);
    EXPECT_EQ(hostile->GetThreadCount(), 1) << "no main to run";
    LuaScript* counter = ScriptManager::LoadScript("counter.lua", true);
    ASSERT_NE(counter, nullptr);
    Frame();
    EXPECT_GT(Ask(counter, "Count"), 0);
}

TEST_F(ScriptRuntimeTest, WithoutUtilTheGameRunsWithoutScripts) {
    ScriptTestRuntime runtime({}, false);
    // The empty util entry has to be in place before Init runs, because Init then leaves the
    // runtime without a root state.
    ScriptTestRuntime::AddRaw("util.lur", {});
    ScriptManager::Init();
    EXPECT_EQ(ScriptManager::GetRoot(), nullptr);
    EXPECT_EQ(ScriptManager::LoadScript("main.lua", true), nullptr);
    // An update without a root state has to return quietly, since the game goes on calling it.
    ScriptManager::Update();
}

TEST(StreamedScriptTest, SlotsByNameAndTheirKeepAlive) {
    ScriptManager::ClearStreamedScriptSlots();
    const int slot = ScriptManager::AddStreamedScript("Fishing");
    EXPECT_EQ(ScriptManager::FindStreamedScript("FISHING"), slot);
    // Nineteen characters, whatever the name says, and so the longest accepted. The slots were
    // cleared first, so it gets index 1, right after Fishing.
    EXPECT_EQ(ScriptManager::AddStreamedScript("NameOfTwentyLetters"), 1);
    EXPECT_EQ(ScriptManager::AddStreamedScript("NameOfTwentyLetters2"), -1) << "over 19 characters";
    const uint8_t data[] = {1, 2, 3};
    ASSERT_TRUE(ScriptManager::LoadStreamedScript(slot, data, 3));
    EXPECT_EQ(ScriptManager::GetStreamedScriptSize(slot), 3);
    ScriptManager::UpdateStreamedScripts(15000);
    EXPECT_EQ(ScriptManager::GetStreamedScriptKeepAlive(slot), 5000u);
    // Removing drops the buffer and size but keeps the slot, its name and its keep-alive value.
    // The same update of 15000 therefore leaves 5000 untouched below.
    ScriptManager::RemoveStreamedScript(slot);
    EXPECT_EQ(ScriptManager::GetStreamedScriptBuffer(slot), nullptr);
    EXPECT_EQ(ScriptManager::GetStreamedScriptSize(slot), 0);
    ScriptManager::UpdateStreamedScripts(15000);
    EXPECT_EQ(ScriptManager::GetStreamedScriptKeepAlive(slot), 5000u) << "counts only while loaded";
    EXPECT_STREQ(ScriptManager::GetStreamedScriptName(slot), "Fishing");
    // Names are built from the current count, so each one is new and takes a slot of its own until
    // the table is full.
    while (ScriptManager::GetStreamedScriptCount() < ScriptManager::kMaxStreamedScripts) {
        ASSERT_GE(ScriptManager::AddStreamedScript(JoinText("s", std::to_string(ScriptManager::GetStreamedScriptCount())).c_str()), 0);
    }
    EXPECT_EQ(ScriptManager::AddStreamedScript("one-more"), -1);
    EXPECT_FALSE(ScriptManager::LoadStreamedScript(99, data, 3));
    ScriptManager::ClearStreamedScriptSlots();
}

}  // namespace

namespace {

TEST_F(ScriptRuntimeTest, StreamedScriptsCompileFromTheirSlotNeverFromTheArchive) {
    ScriptTestRuntime runtime({{"Fishing.lua", "function F() return 1 end"}});
    ScriptManager::ClearStreamedScriptSlots();
    const int slot = ScriptManager::AddStreamedScript("Fishing");
    std::vector<uint8_t> chunk;
    std::string error;
    // This version of F returns 2 and the archive's returns 1, so the result tells which source
    // was compiled.
    ASSERT_TRUE(tools::CompileLua("function F() return 2 end function main() Wait(0) end", "Fishing", chunk, error));
    // Not loaded yet: the archive's "Fishing.lur" is not used for the name.
    LuaScript* early = ScriptManager::LoadScript("Fishing", false);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->ExecuteFunctionCall("F", 0, false), 0);
    // A second load under a name already loaded returns the existing script, so the early one has
    // to go before the slot's code can be picked up. The slot itself outlives Purge and Init.
    ScriptManager::Purge();
    ScriptManager::Init();
    ASSERT_TRUE(ScriptManager::LoadStreamedScript(slot, chunk.data(), int(chunk.size())));
    LuaScript* s = ScriptManager::LoadScript("FISHING", true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ExecuteFunctionCall("F", 0, false), 2);
    EXPECT_EQ(ScriptManager::GetStreamedScriptByIndex(slot), s);
    ScriptManager::ClearStreamedScriptSlots();
}

TEST_F(ScriptRuntimeTest, StoppableThreadsEndFiveUpdatesAfterAnAreaStop) {
    ScriptTestRuntime runtime({{"area.lua", kCounter + std::string("function Spawn() CreateThread('main') end")}});
    LuaScript* s = ScriptManager::LoadAreaScript("area.lua", false);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(ScriptManager::HasAreaScriptLoaded());
    // The script was loaded without starting main, so the main checked below is the one Spawn
    // creates.
    s->AddThread("Spawn");
    Frame();  // Spawn makes a stoppable "main" and returns
    ASSERT_TRUE(s->IsThreadAlive("main"));
    ScriptManager::StopAreaScripts();
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(s->IsThreadAlive("main"));
    EXPECT_EQ(Ask(s, "DeadResumes"), 0);
    // Main ends in the next frame. Without this the script could finish along with it, and Ask
    // would have no script left to read from.
    s->SetFinishWhenIdle(false);
    Frame();
    EXPECT_EQ(Ask(s, "DeadResumes"), 1);
    EXPECT_FALSE(s->IsThreadAlive("main"));
    s->SetFinishWhenIdle(true);
    Frame();
    EXPECT_EQ(ScriptManager::GetScriptByName("area.lua"), nullptr) << "idle, it finished";
}

}  // namespace

namespace {

// Commands for the kept-function test: keep a function below the runtime,
// and note which script is current while a callback runs.
ScriptFunction gKeptBelow;
// Starts at a value other than the -2 reported when no script is current, so a callback that
// didn't run would show.
int gCurrentDuringCall = -9;
int cmdKeepBelow(lua_State* L) {
    LuaParam::GetFunction(L, 0, gKeptBelow);
    return 0;
}
int cmdNoteCurrent(lua_State*) {
    gCurrentDuringCall = ScriptManager::GetCurrentScriptId();
    return 0;
}

// A function kept by a folder below the runtime runs through the script
// events with its integer arguments, as its own script or leaving the
// current script alone, and stops being valid with its script.
TEST_F(ScriptRuntimeTest, FunctionsKeptBelowTheRuntimeRunThroughTheScriptEvents) {
    ScriptTestRuntime runtime({{"kb.lua", R"(
        got = 0
        function main()
            KeepBelow(function(a, b) got = a * 10 + b NoteCurrent() end)
            while true do Wait(0) end
        end
        function Got() return got end)"}});
    CScriptEventsImpl events;
    // A function kept below the runtime is called through the installed events object, so it has
    // to be set before the first call.
    SetScriptEvents(&events);
    ScriptManager::RegisterFunction("KeepBelow", cmdKeepBelow);
    ScriptManager::RegisterFunction("NoteCurrent", cmdNoteCurrent);
    LuaScript* s = ScriptManager::LoadScript("kb.lua", true);
    Frame();
    ASSERT_TRUE(gKeptBelow.IsValid());
    ScriptManager::SetCurrentScript(nullptr);

    const int args[] = {4, 2};
    // With true the function runs as its own script: 4 * 10 + 2 = 42, and the current script is
    // put back afterwards.
    gKeptBelow.Call(args, 2, true);
    EXPECT_EQ(Ask(s, "Got"), 42);
    EXPECT_EQ(gCurrentDuringCall, s->GetID());
    EXPECT_EQ(ScriptManager::GetCurrentScriptId(), -2) << "the previous script is current again";

    const int more[] = {7, 1};
    // With false the current script is left alone, here none, so the command notes -2 while 7 * 10
    // + 1 gives 71.
    gKeptBelow.Call(more, 2, false);
    EXPECT_EQ(Ask(s, "Got"), 71);
    EXPECT_EQ(gCurrentDuringCall, -2);

    s->Terminate(false);
    Frame();
    EXPECT_FALSE(gKeptBelow.IsValid());
    gKeptBelow.Call(args, 2, true);
    // Had the function run, it would have noted the script's id because of the true, so the -2
    // left from before shows that the call did nothing.
    EXPECT_EQ(gCurrentDuringCall, -2);
    // The global reference is given up while the events object is still installed. That object is
    // local, so the pointer to it must be cleared before the test returns.
    gKeptBelow.Release();
    SetScriptEvents(nullptr);
}

}  // namespace
