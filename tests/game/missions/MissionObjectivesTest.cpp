// The mission objectives: newest first, reuse of freed nodes, the ten-slot
// limit, script input that names no objective, the 180 s reminder and the
// text with its parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/hud/TextManager.h"
#include "game/minigames/Minigame.h"
#include "game/missions/MissionObjectiveMgr.h"
#include "game/missions/MissionScripts.h"
#include "support/StandIns.h"

namespace {

class MissionObjectivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::m_snTimeInMilliseconds = 1000;
        trace::Enable(true);
        trace::Clear();
    }
    void TearDown() override {
        trace::Enable(false);
        CTimer::m_snTimeInMilliseconds = 0;
        standins::SetShowingCompletion(false);
        Minigame::ms_bLessGarish = false;
    }
    std::vector<std::string> Order() {
        std::vector<std::string> keys;
        // The walk keeps its position inside the manager, so it must be reset first or the list
        // would start wherever an earlier walk stopped.
        mgr.IteratorReset();
        while (CMissionObjective* o = mgr.IteratorNext(nullptr)) keys.push_back(o->GetTextKey());
        return keys;
    }
    // Take empties the log as it returns it, so each call counts only what was traced since the
    // last one. Comparing rfind at position 0 with 0 is a prefix test, which leaves the message's
    // arguments out of the match.
    static int Reminders() {
        int n = 0;
        for (const std::string& e : trace::Take()) n += e.rfind("CHud::SetBigTextMessage", 0) == 0;
        return n;
    }
    CMissionObjectiveMgr mgr;
};

TEST_F(MissionObjectivesTest, NewestFirstAndFreedNodeIsReusedFirst) {
    const int a = mgr.AddObjective("OBJ_FERRY", 0);
    const int b = mgr.AddObjective("OBJ_LANTERN", 0);
    const int c = mgr.AddObjective("OBJ_HOMEWARD", 0);
    EXPECT_EQ(Order(), (std::vector<std::string>{"OBJ_HOMEWARD", "OBJ_LANTERN", "OBJ_FERRY"}));

    // Completing the middle objective keeps it in the list. The filtered walks report each index
    // through the pointer, and the open ones still come newest first: c, then a.
    mgr.CompleteObjective(uint8_t(b), true);
    std::vector<int> done, open;
    int i = -1;
    mgr.IteratorReset();
    while (mgr.IteratorNextCompleted(&i)) done.push_back(i);
    mgr.IteratorReset();
    while (mgr.IteratorNextUncompleted(&i)) open.push_back(i);
    EXPECT_EQ(done, std::vector<int>{b});
    EXPECT_EQ(open, (std::vector<int>{c, a}));

    // Removing the newest frees its node, and the next add takes that node again, so the returned
    // index equals c. The count is back at three because the completed b still counts.
    mgr.RemoveObjective(uint8_t(c));
    EXPECT_FALSE(mgr.IsValidObjective(c));
    EXPECT_EQ(Order(), (std::vector<std::string>{"OBJ_LANTERN", "OBJ_FERRY"}));
    EXPECT_EQ(mgr.AddObjective("OBJ_RETURN", 0), c);
    EXPECT_EQ(mgr.GetCount(), 3);
}

TEST_F(MissionObjectivesTest, FullTableAndCompletionScreenRefuse) {
    // The same key may be added repeatedly, so ten copies fill the table. The refused eleventh
    // returns -1 and must not replace the last objective's text.
    for (int i = 0; i < CMissionObjectiveMgr::kObjectives; ++i) ASSERT_GE(mgr.AddObjective("OBJ_REED", 0), 0);
    EXPECT_EQ(mgr.AddObjective("OBJ_ELEVENTH", 0), -1);
    EXPECT_STREQ(mgr.GetLastObjectiveText(), "OBJ_REED");

    mgr.RemoveAllObjectives();
    standins::SetShowingCompletion(true);
    EXPECT_EQ(mgr.AddObjective("OBJ_HIDDEN", 0), -1);
    EXPECT_EQ(mgr.GetCount(), 0);
    // The completion screen still counts as showing here, so this flag alone lifts the refusal.
    Minigame::ms_bLessGarish = true;
    EXPECT_GE(mgr.AddObjective("OBJ_SHOWN", 0), 0);
}

TEST_F(MissionObjectivesTest, ScriptInputNamingNoObjectiveIsIgnored) {
    // The key is cut to its first 23 characters, and the requested nine parameters are clamped to
    // kParams.
    const int a = mgr.AddObjective("OBJ_A_KEY_FAR_LONGER_THAN_ITS_FIELD", 9);
    EXPECT_STREQ(mgr.GetObjectiveAtIndex(a)->GetTextKey(), "OBJ_A_KEY_FAR_LONGER_TH");
    EXPECT_EQ(mgr.GetObjectiveAtIndex(a)->GetParameterCount(), CMissionObjective::kParams);
    // Parameters count from 1, so 0, 5 and 255 name none on a valid objective. Index 7 is a slot
    // that was never filled, and 200 lies outside the table of ten.
    const struct {
        int index, parameter;
    } bad[] = {{a, 0}, {a, 5}, {a, 255}, {7, 1}, {200, 1}};
    for (const auto& b : bad) {
        SCOPED_TRACE(testing::Message() << b.index << "/" << b.parameter);
        mgr.UpdateObjectiveParam(uint8_t(b.index), uint8_t(b.parameter), 4);
        mgr.UpdateObjectiveParam(uint8_t(b.index), uint8_t(b.parameter), "OBJ_X");
        // Completing or removing a itself would be legitimate and would spoil the checks after the
        // loop.
        if (b.index == a) continue;
        mgr.CompleteObjective(uint8_t(b.index), true);
        mgr.RemoveObjective(uint8_t(b.index));
    }
    EXPECT_TRUE(mgr.IsValidObjective(a));
    EXPECT_FALSE(mgr.GetObjectiveAtIndex(a)->IsCompleted());
    for (int p = 0; p < CMissionObjective::kParams; ++p)
        EXPECT_EQ(mgr.GetObjectiveAtIndex(a)->GetParam(p).GetType(), CObjectiveParam::kNone);
    EXPECT_EQ(mgr.GetCount(), 1);
}

TEST_F(MissionObjectivesTest, ReminderAfterQuietSpanPostponedByChangesAndSwitchedOff) {
    const int a = mgr.AddObjective("OBJ_FERRY", 1);
    CTimer::m_snTimeInMilliseconds += 179000;
    mgr.UpdateObjectiveParam(uint8_t(a), 1, 2);  // a change postpones it
    // The objective was added at 1000 and changed at 180000. At 359000 only 179000 ms have passed
    // since the change, so nothing shows; at 361000 it is 181000 ms and the reminder appears.
    // Showing it restarts the wait, so the next Update stays quiet.
    CTimer::m_snTimeInMilliseconds += 179000;
    mgr.Update();
    EXPECT_EQ(Reminders(), 0);
    CTimer::m_snTimeInMilliseconds += 2000;
    mgr.Update();
    EXPECT_EQ(trace::Take(), std::vector<std::string>{"CHud::SetBigTextMessage(OBJ_FERRY, 4.000000)"});
    mgr.Update();
    EXPECT_EQ(Reminders(), 0);

    // A negative time turns reminders off, so even 400 s of quiet brings none.
    mgr.SetObjectiveReminderTime(-1.0f);
    CTimer::m_snTimeInMilliseconds += 400000;
    mgr.Update();
    EXPECT_EQ(Reminders(), 0);
    // The next objective switches reminders back on.
    mgr.AddObjective("OBJ_LANTERN", 0);
    CTimer::m_snTimeInMilliseconds += 180001;
    mgr.Update();
    EXPECT_EQ(Reminders(), 1);
}

// The scripts' collected text parameters go to the big text just before the
// reminder shows it.
class ParameterRecorder final : public IMissionScripts {
public:
    // This writes to the same log as the HUD call, which lets the test compare the order of the
    // two.
    void AddTextParametersToHUD(bool small) override {
        MARROWFEN_TRACE("AddTextParametersToHUD", small);
    }
};

TEST_F(MissionObjectivesTest, TheReminderHandsTheScriptParametersToTheBigText) {
    ParameterRecorder scripts;
    SetMissionScripts(&scripts);
    mgr.AddObjective("OBJ_FERRY", 0);
    CTimer::m_snTimeInMilliseconds += 180001;
    mgr.Update();
    EXPECT_EQ(trace::Take(), (std::vector<std::string>{"AddTextParametersToHUD(false)",
                                                       "CHud::SetBigTextMessage(OBJ_FERRY, 4.000000)"}));
    // The recorder is a local, so the global pointer must be cleared before it goes out of scope.
    SetMissionScripts(nullptr);
}

TEST_F(MissionObjectivesTest, TextTakesNumbersAndTexts) {
    TextManager::AddText("OBJ_EELS", u"Catch ~i~ eels in ~i~ minutes at ~s~");
    TextManager::AddText("PLACE_WEIR", u"the weir");
    const int a = mgr.AddObjective("OBJ_EELS", 3);
    // Both number types fill a ~i~, the float 5.0 printing as 5, while the string is a text key
    // that is looked up before it fills ~s~.
    mgr.UpdateObjectiveParam(uint8_t(a), 1, 3);
    mgr.UpdateObjectiveParam(uint8_t(a), 2, 5.0f);
    mgr.UpdateObjectiveParam(uint8_t(a), 3, "PLACE_WEIR");
    char16_t text[64];
    mgr.GetObjectiveAtIndex(a)->GetObjectiveText(text, 64);
    EXPECT_EQ(std::u16string(text), u"Catch 3 eels in 5 minutes at the weir");
    // The size includes the terminator, so 6 leaves room for the five letters of Catch.
    mgr.GetObjectiveAtIndex(a)->GetObjectiveText(text, 6);
    EXPECT_EQ(std::u16string(text), u"Catch");
    TextManager::AddText("OBJ_EELS", u"");
    TextManager::AddText("PLACE_WEIR", u"");
}

}  // namespace
