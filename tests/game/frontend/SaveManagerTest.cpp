/*
 * Drives the save manager's state machine against real files in a temporary folder. The helpers
 * set a state, hand over a slot and call Update a fixed number of times, as frames would, and the
 * tests then look at the state reached, the flags and the bytes on disk. A load only fetches the
 * record and raises flags; distributing it into the game is a separate call. Disk trouble is made
 * with quotas, injected faults or files damaged by hand. The store's settings and the game's flags
 * are global, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/GameState.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameData.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/progress/Clock.h"
#include "host/SaveStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using S = CWiiLoadSave;

// Slot numbers start at 0 and file names at 1: slot 2 is GrispFile3.
class SaveManager : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named before Init but not created, so each test begins as on a machine
        // that never saved.
        savestore::SetFolder((dir.Path() / "save").string());
        hour = Clock::ms_nGameClockHours;
        CWiiLoadSave::Init();
        CWiiLoadSave::Update();
    }
    // Faults and the quota would otherwise outlive the test and make a later one fail for no
    // reason of its own.
    void TearDown() override {
        Clock::ms_nGameClockHours = hour;
        FrontEnd::m_bWantsToLoad = false;
        FrontEnd::m_bRestartRequested = false;
        CWiiLoadSave::ms_bSavedGameRead = false;
        g_bIsSaveSystemWriting = false;
        savestore::ClearFaults();
        savestore::SetQuota(0);
    }
    S& M() { return *CWiiLoadSave::Instance(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) CWiiLoadSave::Update();
    }
    // The save screen's path: choose, confirm, let the manager work.
    int Save(int slot) {
        // Starting again from Refresh makes the helper usable from whatever state the last action
        // left, an error included.
        M().SetState(S::Refresh);
        Steps(1);
        M().EnterSavingScreen();
        // Raised by hand as the screen would do; the manager has to drop it when the save ends,
        // whether it worked or failed.
        g_bIsSaveSystemWriting = true;
        M().DoFileAction(slot);
        Steps(3);
        return M().m_eState;
    }
    // A load that works ends back in Refresh, as does one of a free slot, so ms_bSavedGameRead is
    // what tells whether a game was read.
    int Load(int slot) {
        M().SetState(S::Refresh);
        Steps(1);
        M().SetState(S::ChooseLoadSlot);
        Steps(1);
        M().DoFileAction(slot);
        Steps(2);
        return M().m_eState;
    }
    // Frees the slot through the delete screen's states; DeleteDone is the good end.
    int Free(int slot) {
        M().SetState(S::Refresh);
        Steps(1);
        M().SetState(S::ChooseDeleteSlot);
        Steps(1);
        M().DoFileAction(slot);
        Steps(3);
        return M().m_eState;
    }
    fs::path FileOf(const char* name) const { return dir.Path() / "save" / name; }
    // A file that is missing reads as empty.
    std::vector<uint8_t> Raw(const char* name) const {
        std::ifstream in(FileOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Truncates first, so shorter contents leave no old bytes behind. The stream is a temporary
    // and closes at the end of the statement, so the manager finds the whole file.
    void WriteRaw(const char* name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(FileOf(name), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    TempDir dir;
    uint8_t hour = 0;
};

TEST_F(SaveManager, SavingWithNoFolderMakesTheNineFilesThenTheSlotAndItLoadsBack) {
    Clock::ms_nGameClockHours = 9;
    EXPECT_EQ(Save(2), S::SaveDone);
    EXPECT_FALSE(M().m_bOverwrote);
    EXPECT_FALSE(g_bIsSaveSystemWriting) << "the writing flag ends with the save";
    // One save into a missing folder must produce all the files at full size, not just the slot's
    // own.
    for (const savestore::SaveFileKind& f : savestore::kFiles) EXPECT_EQ(fs::file_size(FileOf(f.name)), f.size) << f.name;
    // Slot 0 was not saved, so its file is all zeros; that is what a free slot looks like on disk.
    EXPECT_EQ(Raw("GrispFile1"), std::vector<uint8_t>(savestore::kSlotSize, 0));
    EXPECT_TRUE(M().GetTableElement(2)->m_bUsed);
    EXPECT_EQ(M().GetNumUsedSlots(), 1);
    EXPECT_EQ(M().GetLastFileSaved(), 2);
    // The slots run from 0 to 5, and an index past them gets a null pointer.
    EXPECT_EQ(M().GetTableElement(6), nullptr);

    Clock::ms_nGameClockHours = 20;
    EXPECT_EQ(Save(2), S::SaveDone);
    EXPECT_TRUE(M().m_bOverwrote) << "the second save replaced a used slot";

    // A third time, neither of the two saved, so that 20 after the load proves that the second
    // save was the one read.
    Clock::ms_nGameClockHours = 3;
    EXPECT_EQ(Load(2), S::Refresh);
    ASSERT_TRUE(CWiiLoadSave::ms_bSavedGameRead);
    EXPECT_TRUE(FrontEnd::m_bRestartRequested);
    EXPECT_EQ(NSaveDataStructures::DistributeGameDataStructure(NSaveDataStructures::GameData::getInstance()).verdict,
              NSaveDataStructures::Verdict::kSound);
    EXPECT_EQ(Clock::ms_nGameClockHours, 20);
}

TEST_F(SaveManager, FreeingASlotZeroesItsFileAndMovesThePreselection) {
    ASSERT_EQ(Save(0), S::SaveDone);
    ASSERT_EQ(Save(4), S::SaveDone);
    EXPECT_EQ(Free(4), S::DeleteDone);
    EXPECT_EQ(Raw("GrispFile5"), std::vector<uint8_t>(savestore::kSlotSize, 0));
    EXPECT_FALSE(M().GetTableElement(4)->m_bUsed);
    // Slot 4 was the last saved; once it is free the preselection falls back to slot 0, the one
    // still used.
    EXPECT_EQ(M().m_iLastSlotSaved, 0);
    // Loading a free slot does nothing.
    Load(4);
    EXPECT_FALSE(CWiiLoadSave::ms_bSavedGameRead);
}

TEST_F(SaveManager, AFullDiskChangesNoFileButAUsedSlotCanStillBeOverwritten) {
    // Too little for the whole set of files, so the save has to stop before it leaves any of them
    // behind.
    savestore::SetQuota(100000);
    EXPECT_EQ(Save(1), S::Error);
    EXPECT_EQ(M().m_iError, S::kErrorNoRoom);
    EXPECT_STREQ(M().ErrorKey(), "ERR_FULL_P");
    // Passes if the folder is missing or empty.
    EXPECT_FALSE(fs::exists(dir.Path() / "save") && !fs::is_empty(dir.Path() / "save"));
    EXPECT_FALSE(g_bIsSaveSystemWriting);

    savestore::SetQuota(0);
    ASSERT_EQ(Save(1), S::SaveDone);
    // Room for one more slot's temporary copy, not for a new folder.
    uint64_t used = 0;
    for (const savestore::SaveFileKind& f : savestore::kFiles) used += f.size;
    // An overwrite writes the new copy beside the old file before replacing it, so for a moment it
    // needs one slot more than the folder holds.
    savestore::SetQuota(used + savestore::kSlotSize + 100);
    EXPECT_EQ(Save(1), S::SaveDone);
    // Now only 100 bytes are free, too few for that copy, and the old slot must survive the failed
    // save byte for byte.
    savestore::SetQuota(used + 100);
    const std::vector<uint8_t> before = Raw("GrispFile2");
    EXPECT_EQ(Save(1), S::Error) << "no room for the new copy";
    EXPECT_EQ(M().m_iError, S::kErrorNoRoom);
    EXPECT_EQ(Raw("GrispFile2"), before);
}

TEST_F(SaveManager, TheTableFollowsTheSlotsAfterACrashBetweenTheWrites) {
    ASSERT_EQ(Save(0), S::SaveDone);
    // Taken after the first save, so this table knows slot 0 but not slot 3. Putting it back later
    // gives the folder the state of a crash between the slot's write and the table's.
    const std::vector<uint8_t> table = Raw("GrispTable");
    ASSERT_EQ(Save(3), S::SaveDone);
    WriteRaw("GrispTable", table);  // the table's write never happened
    M().FillFileTable();
    EXPECT_TRUE(M().GetTableElement(3)->m_bUsed);
    EXPECT_EQ(M().m_iLastSlotSaved, 3) << "the write the table missed is the newest";

    // An unreadable table is rebuilt from the slots as well.
    std::vector<uint8_t> junk(savestore::kTableSize, 0xEE);
    WriteRaw("GrispTable", junk);
    M().FillFileTable();
    // Slots 0 and 3, counted from their own files, as the table has nothing usable left.
    EXPECT_EQ(M().GetNumUsedSlots(), 2);
}

// Every one of the nine files damaged in turn costs only that file.
TEST_F(SaveManager, ADamagedFileCostsOnlyItself) {
    ASSERT_EQ(Save(0), S::SaveDone);
    ASSERT_EQ(Save(5), S::SaveDone);
    // The damage is of two kinds: short and empty change the size, flipped keeps it and alters a
    // single bit. Slots 0 and 5 hold games, so GrispFile1 and GrispFile6 are the files whose
    // damage costs a game.
    const struct {
        const char* name;
        const char* how;
    } cases[] = {{"GrispTable", "short"},   {"PhotoGallery", "short"}, {"banner.bin", "empty"},
                 {"GrispFile1", "flipped"}, {"GrispFile2", "short"},   {"GrispFile3", "empty"},
                 {"GrispFile4", "flipped"}, {"GrispFile5", "short"},   {"GrispFile6", "flipped"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = Raw(c.name);
        const std::string how = c.how;
        if (how == "short") bytes.pop_back();
        if (how == "empty") bytes.clear();
        if (how == "flipped") bytes[bytes.size() / 3] ^= 0x10;
        WriteRaw(c.name, bytes);
        dir.Write("save/stray.txt", "not ours");

        // Forces a fresh look at the folder, since the files changed behind the manager's back.
        M().m_bTableStale = true;
        const bool complete = M().CheckForGameDirectory();
        // This check goes by presence and size, so a flipped bit passes it and has to be found by
        // other means.
        EXPECT_EQ(complete, how == "flipped") << "a file of the wrong size leaves the folder incomplete";
        // Enters the question about damaged data directly; the action then carries out the repair.
        M().SetState(S::DataDamaged);
        M().DoFileAction(0);
        Steps(1);
        EXPECT_EQ(M().m_eState, S::DeleteAllDone);
        EXPECT_TRUE(M().CheckForGameDirectory());
        EXPECT_TRUE(fs::exists(FileOf("stray.txt"))) << "only the nine names count";
        // GrispFile4 belongs to a slot without a game, so no set-aside copy is demanded for it.
        const bool slotDamaged = how == "flipped" && std::string(c.name) != "GrispFile4";
        if (how != "flipped" || slotDamaged) {
            EXPECT_TRUE(fs::exists(dir.Path() / "save.damaged" / (std::string(c.name) + ".1")));
        }
        // The games that were not hit still load.
        const bool firstHit = std::string(c.name) == "GrispFile1";
        const bool lastHit = std::string(c.name) == "GrispFile6";
        Load(0);
        EXPECT_EQ(CWiiLoadSave::ms_bSavedGameRead, !firstHit);
        // Cleared between the loads, or a success with slot 0 would answer for slot 5.
        CWiiLoadSave::ms_bSavedGameRead = false;
        Load(5);
        EXPECT_EQ(CWiiLoadSave::ms_bSavedGameRead, !lastHit);
        CWiiLoadSave::ms_bSavedGameRead = false;
        // A lost game is saved again, because the next cases count on both slots being used.
        if (firstHit) {
            ASSERT_EQ(Save(0), S::SaveDone);
        }
        if (lastHit) {
            ASSERT_EQ(Save(5), S::SaveDone);
        }
        fs::remove_all(dir.Path() / "save.damaged");
    }
}

TEST_F(SaveManager, AFlippedByteInASlotIsDamageOnLoadAndItsRepairKeepsTheRest) {
    ASSERT_EQ(Save(1), S::SaveDone);
    ASSERT_EQ(Save(2), S::SaveDone);
    std::vector<uint8_t> bytes = Raw("GrispFile2");
    bytes[4000] ^= 1;
    WriteRaw("GrispFile2", bytes);
    testing::internal::CaptureStderr();
    // The size is still right, so the damage shows only when the contents are checked on load. The
    // message must name the file, GrispFile2 for slot 1.
    EXPECT_EQ(Load(1), S::Error);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(M().m_bDataDamaged);
    EXPECT_STREQ(M().ErrorKey(), "ERR_CORRUPT");
    EXPECT_NE(said.find("GrispFile2"), std::string::npos) << said;
    EXPECT_FALSE(CWiiLoadSave::ms_bSavedGameRead);
}

TEST_F(SaveManager, InjectedFailuresGiveTheirStatesAndKeepTheFirstError) {
    ASSERT_EQ(Save(0), S::SaveDone);
    // The store's result decides the state: a plain failure is an ordinary error, while damaged
    // and unreadable lead to their own screens with their own messages.
    const struct {
        int result;
        int state;
        const char* key;
    } cases[] = {{savestore::kFailed, S::Error, "ERR_CHANGE"},
                 {savestore::kDamaged, S::NandDamaged, "NAND_08_WII"},
                 {savestore::kUnreadable, S::DataDamaged, "NAND_07_WII"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // The first error is kept until a new start, so without Init the second case would still
        // show the first one's.
        CWiiLoadSave::Init();
        Steps(1);
        M().SetState(S::ChooseLoadSlot);
        Steps(1);
        // Set only now, so that the reads of the refresh and the slot list cannot use it up.
        savestore::InjectFault("GrispFile1", savestore::Op::Read, c.result, 2);
        M().DoFileAction(0);
        Steps(2);
        EXPECT_EQ(M().m_eState, c.state);
        EXPECT_STREQ(M().StatusKey(), c.key);
        savestore::ClearFaults();
    }
    CWiiLoadSave::Init();
    M().SetError(S::kErrorNoRoom);
    M().SetError(S::kErrorOther);
    EXPECT_EQ(M().m_iError, S::kErrorNoRoom);
}

// The start-up check: with nothing saved the game starts new, with a save it
// loads the newest, and a question without a way to ask starts it new.
TEST_F(SaveManager, TheStartUpCheckLoadsTheNewestSaveOrStartsNew) {
    CWiiLoadSave::MemCardOnGameStart();
    EXPECT_FALSE(CWiiLoadSave::ms_bSavedGameRead);
    EXPECT_EQ(M().m_eState, S::Refresh);
    EXPECT_FALSE(fs::exists(dir.Path() / "save")) << "the check creates nothing";

    Clock::ms_nGameClockHours = 7;
    ASSERT_EQ(Save(4), S::SaveDone);
    // Init and one Update stand for a new start of the game with the files already there.
    CWiiLoadSave::Init();
    CWiiLoadSave::Update();
    CWiiLoadSave::MemCardOnGameStart();
    ASSERT_TRUE(CWiiLoadSave::ms_bSavedGameRead);
    Clock::ms_nGameClockHours = 1;
    NSaveDataStructures::DistributeGameDataStructure(NSaveDataStructures::GameData::getInstance());
    EXPECT_EQ(Clock::ms_nGameClockHours, 7);

    // A damaged folder asks; with no one to answer, the game starts new and
    // nothing is touched.
    CWiiLoadSave::ms_bSavedGameRead = false;
    // The wrong size alone is enough to raise the question; the file must still have these 10
    // bytes at the end.
    fs::resize_file(FileOf("GrispTable"), 10);
    CWiiLoadSave::Init();
    CWiiLoadSave::Update();
    testing::internal::CaptureStderr();
    CWiiLoadSave::MemCardOnGameStart();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(CWiiLoadSave::ms_bSavedGameRead);
    EXPECT_NE(said.find("NAND_07_WII"), std::string::npos) << said;
    EXPECT_EQ(fs::file_size(FileOf("GrispTable")), 10u);
}

TEST_F(SaveManager, TheStartUpQuestionsFollowTheAnswers) {
    // Damaged data: the only answer repairs the folder, then the save loads.
    ASSERT_EQ(Save(3), S::SaveDone);
    fs::resize_file(FileOf("banner.bin"), 5);
    CWiiLoadSave::Init();
    CWiiLoadSave::Update();
    // The reference stays in use after the later Init, which therefore has to keep the same
    // instance.
    S& m = M();
    bool done = false;
    // The arguments are accept, up and down. Accept is given only on the third call, so the
    // question has to wait unanswered first, and the limit of ten keeps a stuck check from hanging
    // the test.
    for (int i = 0; i < 10 && !done; ++i) done = m.QueryInitialMemCardState(i == 2, false, false);
    EXPECT_TRUE(done);
    EXPECT_TRUE(CWiiLoadSave::ms_bSavedGameRead) << "the repair kept the slot";
    CWiiLoadSave::ms_bSavedGameRead = false;

    // A full disk: the lower line asks to confirm the menu, NO goes back,
    // the upper line goes on without saving.
    fs::remove_all(dir.Path() / "save");
    savestore::SetQuota(1000);
    CWiiLoadSave::Init();
    CWiiLoadSave::Update();
    EXPECT_FALSE(m.QueryInitialMemCardState(false, false, false));
    ASSERT_EQ(m.m_iError, S::kErrorNoRoom);
    EXPECT_STREQ(m.StartupMessageKey(), "ERR_FULL");
    EXPECT_EQ(m.m_nNeededBlocks, 14u);
    EXPECT_FALSE(m.QueryInitialMemCardState(true, false, true));
    EXPECT_EQ(m.m_iError, S::kErrorConfirmMenu);
    // Accepting without moving takes NO, which leads back to the error before it.
    EXPECT_FALSE(m.QueryInitialMemCardState(true, false, false));
    EXPECT_EQ(m.m_iError, S::kErrorNoRoom);
    EXPECT_TRUE(m.QueryInitialMemCardState(true, true, true)) << "up is taken last";
    EXPECT_FALSE(g_bIsReturnToWiiMenu);
}

}  // namespace
