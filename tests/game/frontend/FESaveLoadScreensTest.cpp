// The save and load screens over the real save manager on a private save
// folder: each frame the manager steps, the screen hears the player and
// draws what the manager's state asks for.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/core/GameState.h"
#include "game/frontend/FELoad.h"
#include "game/frontend/FESave.h"
#include "game/frontend/FEStoryMode.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "host/SaveStore.h"
#include "support/TempDir.h"

namespace {

using S = CWiiLoadSave;
using Press = FEMemCardScreen::Presses;
// The three flags are positional, in the order A, B, Z that these names give; moving a field in
// Presses would change what every test presses without a compile error.
constexpr Press kNoPress{}, kPressA{true, false, false}, kPressB{false, true, false}, kPressZ{false, false, true};

// The manager, the front end and the save store keep their state in statics, so anything a test
// leaves raised would reach the next one. SetUp starts the manager on an own folder, and TearDown
// lowers what the tests or the screens may have raised.
class SaveScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is pointed at the private folder before the manager is started and stepped, so
        // that no step of it runs against another folder.
        savestore::SetFolder((dir.Path() / "save").string());
        FrontEnd::ResetInputState();
        CWiiLoadSave::Init();
        CWiiLoadSave::Update();
    }
    void TearDown() override {
        FrontEnd::ResetInputState();
        FrontEnd::m_bWantsToLoad = false;
        FrontEnd::m_bRestartRequested = false;
        FrontEnd::ms_bExitFrontEnd = false;
        FrontEnd::m_bIsInSubMenu = false;
        CWiiLoadSave::ms_bSavedGameRead = false;
        // The load test's hook writes through a pointer to a local of its test body, which is gone
        // by now; a later load must not call it.
        FELoad::ms_pfnLoadChosen = nullptr;
        FrontEnd::ms_bGameLaunched = false;
        FrontEnd::m_bStoryModeActive = false;
        g_bIsSaveSystemWriting = false;
        g_bIsReturnToWiiMenu = false;
        // The quota outlives a test and SetUp sets none: left at 100000 by the full-disk test, it
        // would send later saves to the no-room page.
        savestore::SetQuota(0);
        savestore::ResetFolder();
    }
    // One frame of the front end with the screen current.
    static void Frame(FEMemCardScreen& screen, const Press& pressed = kNoPress, bool up = false, bool down = false) {
        // The direction flags are written straight into the front end, while A, B and Z travel in
        // the Presses. The action flag is lowered in each frame, so a check after Frame reads what
        // this one frame did. The manager steps before the screen's input, so the screen answers
        // to the state just reached.
        FrontEnd::ms_bIsUpDown = up;
        FrontEnd::ms_bIsDownDown = down;
        FrontEnd::ms_bActionPerformed = false;
        CWiiLoadSave::Update();
        screen.Input(pressed);
        screen.OnUpdateActive();
    }
    static void Frames(FEMemCardScreen& screen, int n) {
        for (int i = 0; i < n; ++i) Frame(screen);
    }
    static void Enter(FEMemCardScreen& screen) {
        FrontEnd::m_bIsInSubMenu = true;
        screen.OnEnter();
    }
    // The save screen's whole path into a slot: choose, answer yes, wait.
    void SaveInto(int slot) {
        // The slot must be one that stepping down can reach, or the loop below never ends. The
        // question opens on "NO" (1), so one up moves it to "YES" (0) before A takes the answer,
        // and four idle frames let the manager finish. The closing ASSERT returns from this helper
        // only; the calling test goes on.
        FESave save;
        Enter(save);
        Frames(save, 2);
        while (save.Cursor() != slot) Frame(save, kNoPress, false, true);
        Frame(save, kPressA);
        Frame(save, kNoPress, true);
        Frame(save, kPressA);
        Frames(save, 4);
        ASSERT_EQ(save.SubState(), FESave::kFinished) << S::GetState();
        save.OnExit();
    }
    std::vector<uint8_t> Raw(const char* name) const {
        // A file that cannot be opened gives an empty vector, so comparing the content also
        // catches a file that is not there.
        std::ifstream in(dir.Path() / "save" / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    TempDir dir;
};

TEST_F(SaveScreens, SavingIntoAFreeSlotThenOverTheSameOneSaysWhichAndAThirdFreesIt) {
    FESave save;
    Enter(save);
    Frame(save, kPressB);
    EXPECT_TRUE(FrontEnd::m_bIsInSubMenu) << "B in the very first frame does not leave";
    Frames(save, 2);
    ASSERT_EQ(S::GetState(), S::ChooseSaveSlot);
    EXPECT_STREQ(save.HelpKey(), "FESA_CONTROLS");
    Frame(save, kNoPress, false, true);
    Frame(save, kNoPress, false, true);
    EXPECT_EQ(save.Cursor(), 2);
    Frame(save, kPressZ);
    EXPECT_EQ(save.SubState(), FESave::kList) << "Z on a free slot asks nothing";
    Frame(save, kPressA);
    EXPECT_EQ(save.SubState(), FESave::kConfirmFree);
    EXPECT_STREQ(save.ShownKey(), "FESZ_QS");
    // Down on "NO" keeps it and sounds nothing; up on "YES" likewise.
    Frame(save, kNoPress, false, true);
    EXPECT_EQ(save.Choice(), 1);
    EXPECT_FALSE(FrontEnd::ms_bActionPerformed);
    // The first up moves the answer from 1 to 0. The second finds it there already, and it is that
    // second frame whose action flag is checked, since Frame lowers the flag each time.
    Frame(save, kNoPress, true);
    Frame(save, kNoPress, true);
    EXPECT_EQ(save.Choice(), 0);
    EXPECT_FALSE(FrontEnd::ms_bActionPerformed);
    Frame(save, kPressA);
    // The manager may still be writing or already be through when the frame of the answer ends, so
    // both are accepted.
    EXPECT_TRUE(g_bIsSaveSystemWriting || S::GetState() == S::SaveDone);
    Frames(save, 4);
    EXPECT_EQ(save.SubState(), FESave::kFinished);
    EXPECT_STREQ(save.ShownKey(), "SUCCES_SAVE");
    EXPECT_STREQ(save.HelpKey(), "FE_CONTINUE");
    EXPECT_FALSE(g_bIsSaveSystemWriting);
    Frame(save, kPressA);
    EXPECT_FALSE(FrontEnd::m_bIsInSubMenu) << "A on the finished message leaves the menu";
    save.OnExit();

    // Again: the cursor starts on the slot saved last, and it is used.
    Enter(save);
    Frames(save, 2);
    EXPECT_EQ(save.Cursor(), 2);
    Frame(save, kPressA);
    EXPECT_EQ(save.SubState(), FESave::kConfirmOverwrite);
    EXPECT_STREQ(save.ShownKey(), "FESZ_QO");
    Frame(save, kNoPress, true);
    Frame(save, kPressA);
    Frames(save, 4);
    EXPECT_STREQ(save.ShownKey(), "SUCCES_OVER");
    save.OnExit();

    // Z frees the used slot after its question; its file is zeroes.
    Enter(save);
    Frames(save, 2);
    Frame(save, kPressZ);
    EXPECT_EQ(save.SubState(), FESave::kConfirmDelete);
    EXPECT_STREQ(save.ShownKey(), "FESZ_QD");
    Frame(save, kNoPress, true);
    Frame(save, kPressA);
    Frames(save, 4);
    EXPECT_EQ(S::GetState(), S::DeleteDone);
    EXPECT_STREQ(save.ShownKey(), "RECRE_S");
    // Slots count from 0 and the files from 1, so slot 2 is GrispFile3. Freeing a slot keeps its
    // file at full size and fills it with zeroes rather than removing it.
    EXPECT_EQ(Raw("GrispFile3"), std::vector<uint8_t>(savestore::kSlotSize, 0));
    Frame(save, kPressA);
    Frames(save, 2);
    EXPECT_EQ(save.SubState(), FESave::kList);
    EXPECT_EQ(S::GetState(), S::ChooseSaveSlot);
    save.OnExit();
    EXPECT_EQ(S::GetState(), S::Refresh) << "leaving always refreshes the manager";
}

TEST_F(SaveScreens, AFullDiskShowsTheNoRoomPageWhoseAnswersGoOnOrQuit) {
    savestore::SetQuota(100000);
    FESave save;
    Enter(save);
    Frames(save, 2);
    ASSERT_EQ(save.SubState(), FESave::kNoRoom);
    EXPECT_STREQ(save.ShownKey(), "SAVE_FULL");
    EXPECT_STREQ(save.HelpKey(), "MC_YESNO");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "save" / "GrispTable")) << "nothing was written";
    // "Quit" (the answer on "NO") asks again; "NO" there returns to the list's try.
    Frame(save, kPressA);
    EXPECT_EQ(save.SubState(), FESave::kConfirmQuit);
    Frame(save);
    EXPECT_STREQ(save.ShownKey(), "CONF_WM_WII");
    Frame(save, kPressA);
    EXPECT_EQ(save.SubState(), FESave::kList);
    EXPECT_FALSE(g_bIsReturnToWiiMenu);
    Frames(save, 2);
    ASSERT_EQ(save.SubState(), FESave::kNoRoom);
    Frame(save, kPressA);
    Frame(save, kNoPress, true);
    Frame(save, kPressA);
    EXPECT_TRUE(g_bIsReturnToWiiMenu) << "yes quits the game";
    g_bIsReturnToWiiMenu = false;
    // Going on without saving leaves the menu.
    save.OnExit();
    Enter(save);
    Frames(save, 2);
    // Here up selects "YES", which on this page means going on without a save, not quitting.
    Frame(save, kNoPress, true);
    Frame(save, kPressA);
    EXPECT_FALSE(FrontEnd::m_bIsInSubMenu);
    save.OnExit();
}

TEST_F(SaveScreens, DamagedDataIsMadeAnewAndTheSaveUnderTheCursorStartsByItself) {
    SaveInto(0);
    // A table of the wrong size is damage.
    std::ofstream(dir.Path() / "save" / "GrispTable", std::ios::binary | std::ios::trunc).write("x", 1);
    FESave save;
    Enter(save);
    // The state is forced rather than waited for, so the test starts right at the question. The
    // table on disk is really broken too, which gives the repair something to mend.
    CWiiLoadSave::Instance()->SetState(S::DataDamaged);
    Frame(save);
    ASSERT_EQ(save.SubState(), FESave::kDamaged);
    EXPECT_STREQ(save.ShownKey(), "RECRE_Q");
    Frame(save, kNoPress, true);
    Frame(save, kPressA);
    Frames(save, 3);
    ASSERT_TRUE(S::GetState() == S::DeleteAllDone || S::GetState() == S::FormatDone) << S::GetState();
    // The message counts down from 30 and two frames have counted so far, leaving 28. The next 28
    // frames run it out, and the four after them carry the save that starts without a press.
    EXPECT_EQ(save.Countdown(), 30 - 2);
    Frames(save, 28);
    Frames(save, 4);
    EXPECT_EQ(S::GetState(), S::SaveDone) << "the save goes on after the repair";
    EXPECT_STREQ(save.ShownKey(), "SUCCES_OVER") << "the good slot 1 was kept and overwritten";
    EXPECT_EQ(Raw("GrispTable").size(), size_t(S::kTableSize));
    save.OnExit();
}

TEST_F(SaveScreens, TheLoadScreenWithNothingSavedSaysSoAndAnyAnswerLeaves) {
    for (const Press& key : {kPressA, kPressB}) {
        FELoad load;
        Enter(load);
        Frames(load, 2);
        EXPECT_EQ(load.SubState(), FELoad::kNoData);
        EXPECT_STREQ(load.ShownKey(), "FELD_ND");
        Frame(load, key);
        EXPECT_FALSE(FrontEnd::m_bIsInSubMenu);
        load.OnExit();
    }
}

TEST_F(SaveScreens, TheLoadScreenPreselectsTheLastSaveAndLoadsItAfterTheQuestion) {
    SaveInto(4);
    bool told = false;
    // A lambda without captures cannot reach a local of the test, so it goes through a static
    // pointer, which is set before the hook is.
    static bool* s_told = nullptr;
    s_told = &told;
    FELoad::ms_pfnLoadChosen = [] { *s_told = true; };
    FELoad load;
    Enter(load);
    Frames(load, 2);
    ASSERT_EQ(S::GetState(), S::ChooseLoadSlot);
    EXPECT_EQ(load.Cursor(), 4);
    EXPECT_STREQ(load.HelpKey(), "FELO_CONTROLS");
    // Z held freezes the cursor; down wraps from 5 to 0.
    Frame(load, kPressZ, false, true);
    EXPECT_EQ(load.Cursor(), 4);
    // From slot 4 the first down reaches 5 and the second wraps to 0, a free slot; two ups later
    // go 0, 5, 4 and return to the used one.
    Frame(load, kNoPress, false, true);
    Frame(load, kNoPress, false, true);
    EXPECT_EQ(load.Cursor(), 0);
    Frame(load, kPressA);
    EXPECT_EQ(load.SubState(), FELoad::kList) << "A on a free slot does nothing";
    Frame(load, kNoPress, true);
    Frame(load, kNoPress, true);
    EXPECT_EQ(load.Cursor(), 4) << "up wraps from 0 to 5";
    Frame(load, kPressA);
    ASSERT_EQ(load.SubState(), FELoad::kConfirm);
    Frame(load);
    EXPECT_STREQ(load.ShownKey(), "FESZ_QL");
    Frame(load, kPressB);
    EXPECT_EQ(load.SubState(), FELoad::kList);
    Frame(load, kPressA);
    // The question opens on "NO" again after B cancelled it, so the up is needed before A can
    // load.
    Frame(load, kNoPress, true);
    Frame(load, kPressA);
    EXPECT_TRUE(load.LoadStarted());
    EXPECT_TRUE(told);
    // The flag is raised again by hand, so that finding it lowered four frames later shows that
    // the end of the load lowers it, whatever the answer did before.
    FrontEnd::m_bIsInSubMenu = true;
    Frames(load, 4);
    EXPECT_TRUE(CWiiLoadSave::ms_bSavedGameRead);
    EXPECT_TRUE(FrontEnd::m_bWantsToLoad);
    EXPECT_TRUE(FrontEnd::ms_bExitFrontEnd) << "the whole front end is left for the loaded game";
    EXPECT_FALSE(FrontEnd::m_bIsInSubMenu);
    load.OnExit();
}

TEST_F(SaveScreens, AFailureOffersARetryThatStartsTheScreenAgain) {
    SaveInto(2);
    FELoad load;
    Enter(load);
    // The error is set on the manager after the screen is entered, so the failure page comes up
    // without a real fault on disk. The save in slot 2 stays good, which lets the retry reach the
    // list with the cursor on it.
    CWiiLoadSave::Instance()->SetError(S::kErrorOther);
    Frame(load);
    ASSERT_EQ(load.SubState(), FELoad::kFailed);
    EXPECT_STREQ(load.HelpKey(), "MC_YESNO");
    Frame(load, kNoPress, true);
    Frame(load, kPressA);
    Frames(load, 3);
    EXPECT_EQ(S::GetState(), S::ChooseLoadSlot);
    EXPECT_EQ(load.SubState(), FELoad::kList);
    EXPECT_EQ(load.Cursor(), 2);
    load.OnExit();
}

TEST_F(SaveScreens, TheStoryEntryAfterAGameRestartsFromTheSlotSavedLastOnlyWithASave) {
    FEStoryMode story;
    // The first entry goes on with the game the start-up made.
    FrontEnd::ms_bGameLaunched = false;
    SaveInto(3);
    // This entry finds the launched flag lowered and raises it without asking for a restart. The
    // second entry finds it raised and a save present, and that pair leads to the restart.
    story.OnEnter();
    EXPECT_FALSE(FrontEnd::m_bRestartRequested);
    EXPECT_TRUE(FrontEnd::ms_bGameLaunched);
    EXPECT_TRUE(FrontEnd::m_bStoryModeActive);
    // After a quit to the title with a game saved: a restart into it.
    story.OnEnter();
    EXPECT_TRUE(FrontEnd::m_bRestartRequested);
    EXPECT_TRUE(CWiiLoadSave::ms_bSavedGameRead);
    EXPECT_TRUE(FrontEnd::m_bWantsToLoad);
    EXPECT_EQ(S::GetState(), S::Refresh);
    // Without one the game made by the quit goes on.
    FrontEnd::m_bRestartRequested = FrontEnd::m_bWantsToLoad = CWiiLoadSave::ms_bSavedGameRead = false;
    FESave save;
    Enter(save);
    Frames(save, 2);
    // The cursor opens on slot 3, the one saved last and the only one used, so Z without moving
    // deletes the only save.
    Frame(save, kPressZ);
    Frame(save, kNoPress, true);
    Frame(save, kPressA);
    Frames(save, 4);
    ASSERT_EQ(S::GetState(), S::DeleteDone);
    save.OnExit();
    // The launched flag is still up from the first entry, so it is the lack of a save that holds
    // the restart back here.
    story.OnEnter();
    EXPECT_FALSE(FrontEnd::m_bRestartRequested);
    EXPECT_FALSE(CWiiLoadSave::ms_bSavedGameRead);
}

}  // namespace
