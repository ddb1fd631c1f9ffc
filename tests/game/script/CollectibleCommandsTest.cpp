// The four small tables: collectibles by type with their flags true unless
// a second argument says otherwise, the paper round's counts (delivering
// past the maximum), bulletin messages and the start of a tutorial.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Hash.h"
#include "game/hud/HUDNewspaper.h"
#include "game/hud/Hud.h"
#include "game/missions/MissionMgr.h"
#include "game/progress/BulletinBoardMgr.h"
#include "game/progress/CollectiblesMgr.h"
#include "support/MissionTestSupport.h"
#include "support/ScriptTestSupport.h"

namespace collectible_commands_test {

// Each test talks to the game only through small Lua texts handed to Run, then checks the answer
// or the managers' own state. SetUp rebuilds the shared tables, because the managers and the HUD
// are global and would otherwise carry one test's changes into the next.
class CollectibleCommands : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
        CHud::CreateComponents();
        if (HUDNewspaper* paper = Paper()) paper->Reset();
        CBulletinBoardMgr::Initialise();
        // Each section is a type name, its entries and "end". Gnome is type 0 with collectibles 0
        // and 1, and Pumpkin is type 4 with collectible 2; the numbers in the tests below rest on
        // this order.
        Collectibles("Gnome\nGnome01\nGnome02\nend\nPumpkin\nGourdHill\nend\n");
    }
    void TearDown() override {
        // The scripts go before the tables they act on are emptied.
        runtime_.reset();
        Collectibles("");
        CBulletinBoardMgr::Initialise();
        if (HUDNewspaper* paper = Paper()) paper->Reset();
    }
    static void Collectibles(const std::string& text) {
        // The loader's messages are caught and dropped to keep the test output readable.
        // Googletest allows one stderr capture at a time, so the two calls must stay paired.
        testing::internal::CaptureStderr();
        g_CollectiblesMgr.InitialiseFromText(text.data(), text.size(), "col.dat");
        testing::internal::GetCapturedStderr();
    }
    static HUDNewspaper* Paper() {
        // The slot holds a base component pointer, so the cast gives null when it is empty or
        // holds another type; callers check for that.
        return dynamic_cast<HUDNewspaper*>(CHud::m_HUDComponentPtrArray[HUDNewspaper::kSlot]);
    }
    // Runs the text in a script's first frame; what it left in "log".
    int Run(const std::string& text) {
        // The counter gives each run in a test its own script name: small0.lua, small1.lua and so
        // on.
        const std::string name = "small" + std::to_string(runs_++) + ".lua";
        // Setting log to -1 first makes a text that never assigns it read as -1, distinct from the
        // -999 of a script that did not start.
        LuaScript* script = StartHandlerScript(name.c_str(), "log = -1 " + text);
        EXPECT_NE(script, nullptr) << text;
        return script != nullptr ? script->ExecuteFunctionCall("Log", 0, false) : -999;
    }

    std::unique_ptr<ScriptTestRuntime> runtime_;
    int runs_ = 0;
};

TEST_F(CollectibleCommands, TypeFlagsAreTrueUnlessTheSecondArgumentSaysOtherwise) {
    struct Case {
        const char* call;
        int gnomesCollected;
    };
    // The cases share one state and their order matters: the first marks both gnomes, the second
    // must bring the count back to 0, and the third marks them again.
    for (const Case c : {Case{"CollectiblesSetAllAsCollected(0)", 2}, Case{"CollectiblesSetAllAsCollected(0, false)", 0},
                         Case{"CollectiblesSetAllAsCollected(0, true)", 2}}) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Run(std::string(c.call) + " log = CollectiblesGetNumCollected(0)"), c.gnomesCollected);
        EXPECT_EQ(g_CollectiblesMgr.GetNumCollected(CollectibleTypeEnum::Pumpkin), 0) << "other types stay";
    }
    // Two counts travel in one number: 2 gnomes * 10 + 1 pumpkin = 21. The gnomes are already
    // collected here and still count as collectable.
    EXPECT_EQ(Run("log = CollectiblesGetNumCollectable(0) * 10 + CollectiblesGetNumCollectable(4)"), 21);
    // Switching off first makes the call without a second argument show a real change on
    // collectible 2, the pumpkin.
    Run("CollectiblesSetTypeAvailable(4, false)");
    EXPECT_FALSE(g_CollectiblesMgr.IsAvailable(2));
    Run("CollectiblesSetTypeAvailable(4)");
    EXPECT_TRUE(g_CollectiblesMgr.IsAvailable(2));
}

TEST_F(CollectibleCommands, DeliveriesKeepCountingPastTheMaximum) {
    HUDNewspaper* paper = Paper();
    ASSERT_NE(paper, nullptr);
    // Two delivered plus two more is 4, one past the maximum of 3, so 3 * 10 + 4 = 34. A count
    // held at the maximum would give 33.
    EXPECT_EQ(Run("NewspaperSetMaxPapers(3) NewspaperSetDeliveredPapers(2) NewspaperAddDeliverdPaper() "
                  "NewspaperAddDeliverdPaper() log = NewspaperGetMaxPapers() * 10 + NewspaperGetNumDeliveredPapers()"),
              34);
    Run("NewspaperMakeHUDVisible(true) NewspaperSetPaperVisible(true) NewspaperThrowPaper()");
    EXPECT_TRUE(paper->GetVisibility());
    EXPECT_TRUE(paper->m_bShowPaper);
    EXPECT_TRUE(paper->m_bThrowing) << "the display plays the throw";
}

TEST_F(CollectibleCommands, BulletinMessagesAndTheTutorialByMissionName) {
    // The table holds this one mission, so it has index 0, which the State(0) checks below rely
    // on.
    missiontest::MissionTable missions({{"FenErrand", "m_nType 1", ""}});
    ASSERT_EQ(g_MissionMgr.FindMission("FenErrand"), 0);
    // The command answers the index of the new message: 0 here, then 1 for the next, and the key
    // checks use those indices.
    EXPECT_EQ(Run("log = BulletinSetupMessage('FenErrand', 'BB_FEN')"), 0);
    EXPECT_EQ(Run("log = BulletinSetupMessage('None')"), 1);
    EXPECT_EQ(CBulletinBoardMgr::GetMessageKeyHash(0), HashUCstring("BB_FEN"));
    EXPECT_EQ(CBulletinBoardMgr::GetMessageKeyHash(1), 0u) << "no text, no key";
    Run("BulletinSetupTexture('fen_board')");
    EXPECT_EQ(CBulletinBoardMgr::GetBulletinTexture(), HashUCstring("fen_board"));

    // The unknown name runs first, while the flag is still clear, so the check shows that a name
    // without a mission leaves mission 0 alone.
    Run("TutorialStart('NoSuchErrand')");
    EXPECT_FALSE(g_MissionMgr.State(0).Has(CMissionState::kForcedAvailable));
    Run("TutorialStart('FenErrand')");
    EXPECT_TRUE(g_MissionMgr.State(0).Has(CMissionState::kForcedAvailable));
}

}  // namespace collectible_commands_test
