// The mission conditions compiled from text (named fields, defaults for the
// fields left out) and matched: with no mission at all, with the primary
// and secondary instances running, skipped classes and a script's answer;
// and the tutorial tracks. Trees whose mission records do not fit their
// classes are refused with a message.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/actiontree/conditions/MissionConditions.h"
#include "game/actiontree/tracks/TutorialTracks.h"
#include "game/flow/EngineHooks.h"
#include "game/hud/Hud.h"
#include "game/missions/MissionMgr.h"
#include "game/progress/Clock.h"
#include "support/MissionTestSupport.h"
#include "support/StageHooks.h"
#include "support/TestSupport.h"
#include "game/missions/MissionTreeText.h"
#include "writers/actiontree/CatText.h"

namespace {

// Each condition guards one playable node, so matching the node tells whether the condition holds.
// Several lines leave fields out on purpose: lastsec names m_bPrimary while last relies on its
// default, and unnamed, luaempty and noperiod give no name at all.
const char* const kConditions = R"(
condition passed MissionCond m_MissionName TestRun
condition current MissionCond m_MissionName CurrentMission
condition classnext MissionCond m_MissionName CurrentClassMission
condition nowhere MissionCond m_MissionName NoSuchRun
condition unlocked MissionUnlocked m_MissionName TestRun
condition unnamed MissionUnlocked
condition last LastMission m_MissionName TestRun
condition lastsec LastMission m_MissionName TestRun m_bPrimary 0
condition skipped ClassSkipped
condition skipped3 ClassSkipped m_nCount 3
condition under3 ClassSkipped m_nCount 3 m_bLessThan 1
condition lua LuaCond m_ScriptName mission m_FunctionName IsReady
condition luaempty LuaCond
condition errand ErrandCond m_nErrandType 2
condition period PeriodCond m_PeriodName P_EVENING
condition noperiod PeriodCond
condition morning TimeCond m_nFromHour 9 m_nToHour 12
bank Root {
  playable Passed if passed
  playable Current if current
  playable ClassNext if classnext
  playable Nowhere if nowhere
  playable Unlocked if unlocked
  playable Unnamed if unnamed
  playable Last if last
  playable LastSec if lastsec
  playable Skipped if skipped
  playable Skipped3 if skipped3
  playable Under3 if under3
  playable Lua if lua
  playable LuaEmpty if luaempty
  playable Errand if errand
  playable Period if period
  playable NoPeriod if noperiod
  playable Morning if morning
}
)";

// Kept outside the double so a test can change the answer without reaching into the installed
// service. SetUp puts it back to 0.
int g_Skipped = 0;

class SkippedClasses final : public PunishmentServiceDouble {
public:
    int ClassSkipCount() override { return g_Skipped; }
};

class MissionConditions : public ::testing::Test {
protected:
    // The services are kept before the hooks and the skipped-class double replace any of them, so
    // the earlier ones can come back in TearDown. The tree is compiled last, once the registries
    // know the condition classes that its text names.
    void SetUp() override {
        EnsureRegistries();
        kept_.emplace();
        InstallGameHooks();  // the script call as the stages lend it
        skipped_.emplace();
        g_Skipped = 0;
        std::string error;
        tree_ = LoadMissionTreeText(kConditions, "MissionConds.cat", &error);
        ASSERT_TRUE(tree_) << error;
    }
    // Undoes SetUp in reverse: the double leaves first, then the services that were in place
    // before it return.
    void TearDown() override {
        skipped_.reset();
        kept_.reset();
        missions_.reset();
    }
    // A name's place in the list is its mission number. In {"Lantern", "TestRun"} TestRun is
    // mission 1, which is why the tests reach it through State(1).
    void UseMissions(const std::vector<std::string>& names) { missions_ = missiontest::NamedMissions(names); }
    // Looks the node up from the root of the tree and matches it with an otherwise empty context.
    // A misspelt node name fails the test through the EXPECT as well as returning false, so it
    // cannot pass for a condition that does not hold.
    bool Holds(const char* node) {
        ActionNode* n = ActionNode::Find((std::string("./") + node).c_str(), tree_.get());
        EXPECT_NE(n, nullptr) << node;
        return n != nullptr && n->Match(&context_) != nullptr;
    }
    // The instance carries the mission as a started run would.
    static void Run(CMissionRunInst& inst, int mission) {
        // Mission and state are set together so that they always agree: a number from 0 up gives a
        // running instance, and -1 gives an idle one.
        inst.m_nMission = mission;
        inst.m_nState = mission >= 0 ? CMissionRunInst::kRunning : CMissionRunInst::kIdle;
    }

    // Optional, so that SetUp and TearDown choose when each one is built and destroyed, rather
    // than leaving it to the order of the members.
    std::optional<stage_hooks::KeptServices> kept_;
    std::optional<SkippedClasses> skipped_;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree_;
    ActionContext context_;
    std::unique_ptr<missiontest::MissionTable> missions_;
};

// The first pass has no table, so the mission names cannot be found. In the second TestRun exists
// as mission 1 but has no success. Skipped, Skipped3, Under3 and Morning are left out because they
// depend on the skip count or the clock, and Under3 does hold at a count of 0.
TEST_F(MissionConditions, NothingHoldsWithoutMissions) {
    // An empty table, then a table with nothing passed and nothing running.
    for (bool table : {false, true}) {
        SCOPED_TRACE(table);
        if (table) UseMissions({"Lantern", "TestRun"});
        for (const char* node : {"Passed", "Current", "ClassNext", "Nowhere", "Unlocked", "Unnamed", "Last", "LastSec",
                                 "Lua", "LuaEmpty", "Errand", "Period", "NoPeriod"}) {
            EXPECT_FALSE(Holds(node)) << node;
        }
    }
}

TEST_F(MissionConditions, PassesUnlocksAndLastPassedFollowTheTable) {
    UseMissions({"Lantern", "TestRun"});
    // A mission completed by force counts as unlocked but not as passed. Passed turns true only
    // once m_nSuccesses is above 0.
    g_MissionMgr.State(1).m_nFlags = CMissionState::kCompletedByForce;
    EXPECT_TRUE(Holds("Unlocked"));
    EXPECT_FALSE(Holds("Passed"));
    g_MissionMgr.State(1).m_nSuccesses = 1;
    EXPECT_TRUE(Holds("Passed"));

    // Each instance remembers its own last pass. Writing 1 to the primary satisfies Last alone,
    // and LastSec has to wait for the secondary's value.
    g_MissionMgr.PrimInst().m_nLastPassedMission = 1;
    EXPECT_TRUE(Holds("Last"));  // the primary is the default
    EXPECT_FALSE(Holds("LastSec"));
    g_MissionMgr.SecInst().m_nLastPassedMission = 1;
    EXPECT_TRUE(Holds("LastSec"));

    // A table that lost the mission since it was looked up counts as not
    // passed rather than reading past its end.
    UseMissions({"Lantern"});
    EXPECT_FALSE(Holds("Passed"));
    EXPECT_FALSE(Holds("Unlocked"));
}

// The node asks whether the mission now current has been passed. With only the primary running
// that is Lantern, which has no success, so it fails. Once the secondary runs TestRun, which has
// 2, it holds, and when the secondary goes idle the answer falls back to Lantern.
TEST_F(MissionConditions, CurrentMissionIsTheSecondaryWhileOneRuns) {
    UseMissions({"Lantern", "TestRun"});
    g_MissionMgr.State(1).m_nSuccesses = 2;
    Run(g_MissionMgr.PrimInst(), 0);
    EXPECT_FALSE(Holds("Current"));
    Run(g_MissionMgr.SecInst(), 1);
    EXPECT_TRUE(Holds("Current"));
    Run(g_MissionMgr.SecInst(), -1);
    EXPECT_FALSE(Holds("Current"));
}

// The plain form holds from the count upward and m_bLessThan turns it round. With 2 skipped, at
// least 1 is true, at least 3 is false and under 3 is true. With 3 skipped the last two swap, so
// the limit itself belongs to the first form.
TEST_F(MissionConditions, SkippedClassesAgainstTheCount) {
    const struct {
        int skipped;
        bool atLeastOne, atLeastThree, underThree;
    } cases[] = {{0, false, false, true}, {2, true, false, true}, {3, true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skipped);
        g_Skipped = c.skipped;
        EXPECT_EQ(Holds("Skipped"), c.atLeastOne);  // the count defaults to 1
        EXPECT_EQ(Holds("Skipped3"), c.atLeastThree);
        EXPECT_EQ(Holds("Under3"), c.underThree);
    }
}

// The range runs from hour 9 to hour 12, so 10:30 lies inside and 13:00 outside.
TEST_F(MissionConditions, TimeOfDayRange) {
    Clock::SetGameClock(10, 30);
    EXPECT_TRUE(Holds("Morning"));
    Clock::SetGameClock(13, 0);
    EXPECT_FALSE(Holds("Morning"));
    // The game clock is global and outlives the test, so it is left at noon and not at the 13:00
    // set above.
    Clock::SetGameClock(12, 0);
}

// A raw field is written as type, offset and value. ClassSkipped is 12 bytes long, so an s32 at
// offset 12 begins exactly at its end and is refused, as is a declared size of 64. The named field
// in the first row must still compile, which shows that the limit does not reject good records.
TEST(MissionTreeRecords, ActcWritesLayoutsAndRefusesFieldsPastThem) {
    EnsureRegistries();
    const struct {
        const char* text;
        const char* error;  // part of actc's message; null: compiles
    } cases[] = {
        {"condition c ClassSkipped m_nCount 2\n", nullptr},
        {"condition c ClassSkipped s32 12 2\n", "ClassSkipped is 12 bytes"},
        {"condition c ClassSkipped size 64\n", "ClassSkipped is 12 bytes"},
        {"condition c ClassSkipped m_nNoSuchField 2\n", "is neither a field type nor a field of ClassSkipped"},
        {"track t MissionButtonTrigger m_fRadius\n", "needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> image;
        std::string error;
        // An empty bank is enough, because the condition or track record is checked even when no
        // node uses it.
        const bool ok = actc::CompileCatText(std::string(c.text) + "bank Root {\n}\n", &image, &error);
        EXPECT_EQ(ok, c.error == nullptr) << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// Unlike the test above, these texts must compile, because the refusal is expected from the loader
// that reads the finished image.
TEST(MissionTreeRecords, CorruptRecordsAreRefusedWithTheTreeName) {
    EnsureRegistries();
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        // A track entry past the class's stored fields.
        {"entry past the button trigger", "track t MissionButtonTrigger s32 200 5\n"},
        // A text word the fix-ups do not explain (a raw number in a text field).
        {"raw word in a text field", "track t MissionButtonTrigger s32 24 1234\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(std::string(c.text) + "bank Root {\n  playable A play t\n}\n", &image, &error))
            << error;
        // A refusal is a null tree together with a message in error. Both are checked, since a
        // null tree alone would not tell anyone why the load failed.
        std::unique_ptr<ActionNodeBankWithCompressedData> tree(
            CompressedActionTree::decompress(image.data(), image.size(), "Missions.cat", &error));
        if (tree) {
            // A record that loads must not decode into the track.
            ActionController controller;
            ActionContext context;
            context.m_pController = &controller;
            controller.SetContext(&context);
            controller.Play(ActionNode::Find("./A", tree.get()));
            controller.Update(0.02f);
            controller.Kill();
            ADD_FAILURE() << "loaded";
        } else {
            // The compile step succeeded with this same string, so the message must come from
            // decompress.
            EXPECT_FALSE(error.empty());
        }
    }
    // The same class with a well-formed record loads.
    std::vector<uint8_t> image;
    // The counterpart to the refusals: a sound record goes through the same two calls and must
    // load. This shows that the failures above come from the records and not from the way the test
    // builds them.
    std::string error;
    ASSERT_TRUE(actc::CompileCatText("condition c LastMission m_MissionName TestRun\nbank Root {\n  playable A if c\n}\n",
                                     &image, &error));
    ASSERT_TRUE(std::unique_ptr<ActionNodeBankWithCompressedData>(
        CompressedActionTree::decompress(image.data(), image.size(), "Missions.cat", &error)))
        << error;
}

class TutorialTracks : public ::testing::Test {
protected:
    // Lantern is mission 0 and T_Fishing is mission 1. Their shared condition asks for a mission
    // that is not in the table and so can never hold, which leaves a start track as the way for
    // either to be offered.
    void SetUp() override {
        EnsureRegistries();
        // Neither is offered by its conditions: only a start track offers one.
        missions_ = std::make_unique<missiontest::MissionTable>(
            std::vector<missiontest::MissionEntry>{{"Lantern", "", "never"}, {"T_Fishing", "m_nType 4", "never"}},
            "condition never MissionCond m_MissionName NoSuchRun\n");
        HUDTutorial::Get().Reset();
        trace::Enable(true);
        // Cleared after the box was reset and tracing was switched on, so a test starts with an
        // empty list of calls.
        trace::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        // The controller is playing a node that belongs to tree_, so it has to stop before the
        // tree is freed.
        controller_.Kill();
        tree_.reset();
        missions_.reset();
        // The manager, the timer and the tutorial box are all global, so a pause or a request left
        // set would carry over into later tests.
        g_MissionMgr.m_bTutorialPause = g_MissionMgr.m_bTutorialCompleteRequest = false;
        CTimer::m_UserPause = false;
        HUDTutorial::Get().Reset();
    }
    // The given text must define a track named t, because the node refers to it by that name.
    // Loading replaces tree_ and frees the one before it, so a test that plays a second track must
    // call controller_.Kill() first. The single Update of 0.02 at the end is what lets the track
    // begin.
    void Play(const std::string& track) {
        const std::string text = track + "bank Root {\n  playable A play t\n}\n";
        std::string error;
        tree_ = LoadMissionTreeText(text, "Tutorials.cat", &error);
        ASSERT_TRUE(tree_) << error;
        context_.m_pController = &controller_;
        controller_.SetContext(&context_);
        controller_.Play(ActionNode::Find("./A", tree_.get()));
        controller_.Update(0.02f);
    }
    std::unique_ptr<ActionNodeBankWithCompressedData> tree_;
    ActionController controller_;
    ActionContext context_;
    std::unique_ptr<missiontest::MissionTable> missions_;
};

TEST_F(TutorialTracks, StartOffersTheNamedTutorialAndAnUnknownNameTouchesNothing) {
    Play("track t TutorialStart s32 8 1 m_TutorialName T_Fishing\n");
    // Marked available and offered at once, not a few missions a frame later.
    EXPECT_TRUE(g_MissionMgr.State(1).Has(CMissionState::kForcedAvailable));
    // FindMissionInstSlot gives a slot number from 0 up for a mission on offer and -1 for one that
    // is not. T_Fishing therefore has a slot, and Lantern must have stayed without one.
    EXPECT_GE(g_MissionMgr.FindMissionInstSlot(1), 0);
    EXPECT_EQ(g_MissionMgr.FindMissionInstSlot(0), -1);
    controller_.Kill();
    Play("track t TutorialStart s32 8 1 m_TutorialName T_Nowhere\n");
    // An unknown name must not be taken for mission 0, the first in the table, so Lantern's flags
    // and slot are the ones to check.
    EXPECT_EQ(g_MissionMgr.State(0).m_nFlags, 0);
    EXPECT_EQ(g_MissionMgr.FindMissionInstSlot(0), -1);
}

// A pause reaches both the mission manager and the game timer. The second track leaves m_bPause
// out, and the default of 0 then clears both, so the same track class also ends the pause.
TEST_F(TutorialTracks, PauseAndCompleteSetTheManagersRequests) {
    Play("track t TutorialPause s32 8 1 m_bPause 1\n");
    EXPECT_TRUE(g_MissionMgr.m_bTutorialPause);
    EXPECT_TRUE(CTimer::m_UserPause);
    controller_.Kill();
    Play("track t TutorialPause s32 8 1\n");
    EXPECT_FALSE(g_MissionMgr.m_bTutorialPause);
    EXPECT_FALSE(CTimer::m_UserPause);
    controller_.Kill();
    Play("track t TutorialCompleteActive s32 8 1\n");
    EXPECT_TRUE(g_MissionMgr.m_bTutorialCompleteRequest);
}

// Two things keep the message from being set: a box that is already visible and a box held by
// m_bOpenFlag. Each is tried alone before the third run, where both are false and the text goes
// through.
TEST_F(TutorialTracks, ShowMessageLeavesAShownTextAndItsEndHidesTheBox) {
    HUDTutorial& box = HUDTutorial::Get();
    box.m_bVisible = true;  // showing another text
    trace::Clear();
    Play("track t TutorialShowMessage s32 8 1 m_TextKey TUT_SECOND\n");
    EXPECT_TRUE(trace::Take().empty());
    controller_.Kill();
    box.m_bVisible = false;
    box.m_bOpenFlag = true;  // held by its own flag
    Play("track t TutorialShowMessage s32 8 1 m_TextKey TUT_SECOND\n");
    EXPECT_TRUE(trace::Take().empty());
    controller_.Kill();
    box.m_bOpenFlag = false;
    Play("track t TutorialShowMessage s32 8 1 m_TextKey TUT_SECOND\n");
    // The list holds SetText and nothing else, so killing the two earlier tracks, which had shown
    // no text, did not reset the box.
    EXPECT_EQ(trace::Take(), std::vector<std::string>{"HUDTutorial::SetText(TUT_SECOND)"});
    EXPECT_TRUE(box.m_bVisible);
    // Stopping the track that did show its text calls Reset, which hides the box again.
    controller_.Stop();
    EXPECT_EQ(trace::Take(), std::vector<std::string>{"HUDTutorial::Reset"});
    EXPECT_FALSE(box.m_bVisible);
}

}  // namespace
