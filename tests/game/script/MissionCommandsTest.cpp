// The mission commands as a mission script calls them: the failure text by
// arrest, pass-out hour and reason; the pass screen; counts kept in 16 bits;
// unknown mission names changing nothing; availability while a mission
// runs; names by index.
#include <gtest/gtest.h>

#include <string>

#include "game/minigames/Minigame.h"
#include "game/missions/MissionTestFixture.h"
#include "support/CommandCall.h"
#include "support/CommandRow.h"

namespace {


// Runs each command by its name in the command table against a small mission table, then reads
// results from the call and effects from the mission manager.
class MissionCommands : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        // The order fixes the indexes used throughout: Errand is 0 and Chores is 1.
        Use({{"Errand", "m_Name \"Errand\" m_bRepeatable 1", ""},
             {"Chores", "m_Name \"Chores\" m_bRepeatable 1 m_bRestartable 1 m_bSimpleFade 1", ""}});
    }
    // Returns the number of results, so a test can tell "no result" from a result of 0 or false.
    int Call(const char* name, std::initializer_list<CommandArg> args) { return call(ExpectedCommandRow(name), args); }
    // The ASSERT inside only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void StartErrand() {
        Frame();
        g_MissionMgr.MissionStart(0, false);
        ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning));
    }
    // Kept between calls, so results are read from it after Call returns and before the next one.
    CommandCall call;
};

TEST_F(MissionCommands, AFailureNamesTheArrestThePassOutHourOrTheScriptsReason) {
    struct Case {
        bool arrested, passedOut;
        int hour, minute;
        const char* text;
    };
    // The pass-out text holds from 1:59 through 4:59; one minute either side, at 1:58 and 5:00,
    // the player counts as dead. The script's own reason is used only when he was neither arrested
    // nor knocked out.
    const Case cases[] = {
        {true, false, 12, 0, "M_FAIL_BUSTED"},   // even with a reason of the script's
        {false, true, 1, 59, "M_FAIL_PASSOUT"},  {false, true, 4, 59, "M_FAIL_PASSOUT"},
        {false, true, 1, 58, "M_FAIL_DEAD"},     {false, true, 5, 0, "M_FAIL_DEAD"},
        {false, false, 3, 0, "ERRAND_LATE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NO_FATAL_FAILURE(StartErrand());
        CMissionRunInst& prim = g_MissionMgr.PrimInst();
        // What the game logic recorded before the script gave up.
        prim.m_bBusted = c.arrested;
        prim.m_bKnockedOut = c.passedOut;
        Clock::ms_nGameClockHours = uint8_t(c.hour);
        Clock::ms_nGameClockMinutes = uint8_t(c.minute);
        // Cleared after the start, so the trace holds only what the failure itself calls.
        trace::Clear();
        EXPECT_EQ(Call("MissionFail", {true, true, "ERRAND_LATE"}), 0);
        const std::vector<std::string> calls = trace::Take();
        EXPECT_TRUE(Contains(calls, std::string("CMissionRunInst::FailureText(") + c.text + ")"));
        EXPECT_TRUE(Contains(calls, "Minigame::SetCompletion(M_FAIL, false)"));
        EXPECT_EQ(prim.GetState(), CMissionRunInst::kFailedWaiting);
        EXPECT_FALSE(prim.m_bNoFade);
        // Cleared so that neither mark is carried into the next row.
        prim.m_bBusted = prim.m_bKnockedOut = false;
        // The failed run has to wind down to idle before the next row can start the errand again.
        ASSERT_TRUE(RunUntil(CMissionRunInst::kIdle));
    }

    // Both switches off: no fade, no text.
    ASSERT_NO_FATAL_FAILURE(StartErrand());
    trace::Clear();
    Call("MissionFail", {false, false});
    EXPECT_FALSE(Contains(trace::Take(), "Minigame::SetCompletion(M_FAIL, false)"));
    EXPECT_TRUE(g_MissionMgr.PrimInst().m_bNoFade);
    EXPECT_EQ(g_MissionMgr.PrimInst().GetState(), CMissionRunInst::kFailedWaiting);
}

TEST_F(MissionCommands, APassShowsThePassScreenUnlessItsThirdArgumentSaysNo) {
    struct Case {
        std::initializer_list<CommandArg> args;
        bool screen, noFade;
        float money;          // on the screen, when it shows
        std::string message;  // likewise
    };
    // Without arguments the screen shows with no money and no message. In the last row money and
    // message are given but the third argument is false, so neither may reach the screen.
    const Case cases[] = {
        {{}, true, false, 0.0f, ""},
        {{true, true, true, 500}, true, false, 500.0f, ""},  // money, no message
        {{true, true, true, 250, "ERRAND_WELL_DONE"}, true, false, 250.0f, "ERRAND_WELL_DONE"},
        {{false, true, false, 500, "ERRAND_WELL_DONE"}, false, true, 0.0f, ""},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(StartErrand());
        Minigame::ResetCompletion();
        // No row uses -1, so finding it afterwards proves that the money was never written.
        Minigame::ms_fCompletionMoney = -1.0f;
        trace::Clear();
        EXPECT_EQ(Call("MissionSucceed", c.args), 0);
        // Comparing with the expected flag checks both ways: the screen is there when it should be
        // and missing when it should not.
        EXPECT_EQ(Contains(trace::Take(), "Minigame::SetCompletion(M_PASS, true)"), c.screen);
        if (c.screen) {
            EXPECT_EQ(Minigame::ms_fCompletionMoney, c.money);
            EXPECT_EQ(std::string(Minigame::ms_pCompletionMsg), c.message);
        } else {
            EXPECT_EQ(Minigame::ms_fCompletionMoney, -1.0f) << "no screen, yet its money was set";
        }
        CMissionRunInst& prim = g_MissionMgr.PrimInst();
        // The pass is recorded at once, but the mission is still ending, so the loop must run it
        // to idle before the next row.
        EXPECT_EQ(prim.GetState(), CMissionRunInst::kEndingMain);
        EXPECT_TRUE(prim.m_bPassed);
        EXPECT_EQ(prim.m_bNoFade, c.noFade);
        EXPECT_FALSE(prim.m_bDebugOutcome);
        ASSERT_TRUE(RunUntil(CMissionRunInst::kIdle));
    }
    // These are statics that outlive the test, so they are put back by hand.
    Minigame::ResetCompletion();
    Minigame::ms_fCompletionMoney = 0.0f;
    Call("IsMissionCompleated", {"Errand"});
    EXPECT_TRUE(call.Bool(0));
}

TEST_F(MissionCommands, CountsAreKeptIn16BitsAndAnUnknownNameChangesNothing) {
    struct Case {
        double set;
        int kept;
        bool completed;
    };
    // 65537 is 65536 + 1 and wraps to 1, while -1 wraps to 65535. Any count but 0 means completed.
    // The -1 row comes last on purpose, as it leaves the count at its most for the increment that
    // follows.
    for (const Case& c : {Case{1, 1, true}, Case{0, 0, false}, Case{65537, 1, true}, Case{-1, 65535, true}}) {
        Call("SetMissionSuccessCount", {"Chores", c.set});
        Call("GetMissionSuccessCount", {"Chores"});
        EXPECT_EQ(call.Number(0), c.kept) << c.set;
        Call("IsMissionCompleated", {"Chores"});
        EXPECT_EQ(call.Bool(0), c.completed) << c.set;
    }
    // At the most, one more stays at the most.
    Call("MissionSuccessCountInc", {"Chores"});
    Call("GetMissionSuccessCount", {"Chores"});
    EXPECT_EQ(call.Number(0), 65535);
    // Back to 0, so that one increment of each kind gives a total of 1 success and 1 attempt. The
    // total spans both missions, and Errand has no success here.
    Call("SetMissionSuccessCount", {"Chores", 0});
    Call("MissionSuccessCountInc", {"Chores"});
    Call("MissionAttemptCountInc", {"Chores"});
    Call("GetTotalMissionSuccessCount", {});
    EXPECT_EQ(call.Number(0), 1);
    Call("GetMissionAttemptCount", {"Chores"});
    EXPECT_EQ(call.Number(0), 1);

    // Copies and not references, as the comparison needs the values from before the calls.
    const CMissionState before[2] = {g_MissionMgr.State(0), g_MissionMgr.State(1)};
    for (const char* change : {"MissionForceCompleted", "SetMissionSuccessCount", "MissionAttemptCountInc",
                               "MissionSuccessCountInc", "StartMission", "ForceStartMission", "ForceMissionAvailable"})
        Call(change, {"Nowhere", 7});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(g_MissionMgr.State(i).m_nAttempts, before[i].m_nAttempts);
        EXPECT_EQ(g_MissionMgr.State(i).m_nSuccesses, before[i].m_nSuccesses);
        EXPECT_EQ(g_MissionMgr.State(i).m_nFlags, before[i].m_nFlags);
    }
    // StartMission and ForceStartMission were among the calls, so it also has to be shown that
    // nothing began to run.
    EXPECT_FALSE(g_MissionMgr.PrimInst().IsAnyMissionRunning());
    // A question about an unknown name still gives exactly one result, 0 or false, so a script can
    // use the answer without testing for nil.
    for (const char* ask : {"GetMissionAttemptCount", "GetMissionSuccessCount"}) {
        ASSERT_EQ(Call(ask, {"Nowhere"}), 1);
        EXPECT_EQ(call.Number(0), 0) << ask;
    }
    for (const char* ask : {"IsMissionCompleated", "IsMissionAvailable", "MissionActiveSpecific", "MissionActiveSpecific2"}) {
        ASSERT_EQ(Call(ask, {"Nowhere"}), 1);
        EXPECT_FALSE(call.Bool(0)) << ask;
    }
    ASSERT_EQ(Call("MissionGetIndex", {"Nowhere"}), 1);
    EXPECT_EQ(call.Number(0), -1);
    // A number gives no result at all, unlike the unknown string above, which gives -1.
    EXPECT_EQ(Call("MissionGetIndex", {3}), 0) << "no result for a name that is no string";
    ASSERT_EQ(Call("MissionGetIndex", {"Chores"}), 1);
    EXPECT_EQ(call.Number(0), 1);
}

TEST_F(MissionCommands, AnOfferedMissionIsAvailableUntilItRunsAndNamesItself) {
    EXPECT_EQ(Call("MissionGetCurrentName", {}), 0) << "outside a mission: no result";
    Call("IsMissionAvailable", {"Chores"});
    EXPECT_FALSE(call.Bool(0));
    Call("ForceMissionAvailable", {"Chores"});
    EXPECT_TRUE(g_MissionMgr.State(1).Has(CMissionState::kForcedAvailable));
    // The forced flag is set at once, but the mission is asked about only after a frame has run,
    // in which it is offered.
    Frame();
    Call("IsMissionAvailable", {"Chores"});
    EXPECT_TRUE(call.Bool(0)) << "offered";

    Call("StartMission", {"Chores"});
    ASSERT_TRUE(RunUntil(CMissionRunInst::kRunning));
    Call("IsMissionAvailable", {"Chores"});
    EXPECT_FALSE(call.Bool(0)) << "running";
    Call("MissionActiveSpecific", {"Chores"});
    EXPECT_TRUE(call.Bool(0));
    Call("MissionActiveSpecific", {"Errand"});
    EXPECT_FALSE(call.Bool(0));
    // The first command looks at the primary instance and this one at the secondary, so the same
    // running mission gives opposite answers.
    Call("MissionActiveSpecific2", {"Chores"});
    EXPECT_FALSE(call.Bool(0)) << "the secondary runs none";
    ASSERT_EQ(Call("MissionGetCurrentName", {}), 1);
    // No argument was passed, so the name is at position 1. MissionGetName below is read at
    // position 2, because its index argument still holds the first.
    EXPECT_STREQ(ScriptVM::ToString(call.L, 1), "Chores");
    Call("IsMissionSimpleFade", {});
    EXPECT_TRUE(call.Bool(0));
    Call("IsMissionRestartable", {});
    EXPECT_TRUE(call.Bool(0));
    Call("GetMissionCurrentAttemptCount", {});
    EXPECT_EQ(call.Number(0), 1);

    // Another started by index from the debug menu: the running one ends
    // as a debug failure first, without a text.
    trace::Clear();
    // Index 0 is Errand. It is only marked as available here, while Chores is still waiting in its
    // failed state.
    Call("ForceStartMissionIndex", {0});
    EXPECT_FALSE(Contains(trace::Take(), "Minigame::SetCompletion(M_FAIL, false)"));
    EXPECT_EQ(g_MissionMgr.PrimInst().GetState(), CMissionRunInst::kFailedWaiting);
    EXPECT_TRUE(g_MissionMgr.State(0).Has(CMissionState::kForcedAvailable));
    Call("IsMissionDebugFailure", {});
    EXPECT_TRUE(call.Bool(0));
    Call("IsMissionDebugSuccess", {});
    EXPECT_FALSE(call.Bool(0));

    Call("GetMissionCount", {});
    EXPECT_EQ(call.Number(0), 2);
    // Only 0 and 1 are in the table, so 7 and -1 both fall back to index 0, Errand.
    for (const auto& [index, name] : {std::pair{1, "Chores"}, std::pair{7, "Errand"}, std::pair{-1, "Errand"}}) {
        ASSERT_EQ(Call("MissionGetName", {index}), 1);
        EXPECT_STREQ(ScriptVM::ToString(call.L, 2), name) << index << ": outside the table, the first";
    }
}

}  // namespace
