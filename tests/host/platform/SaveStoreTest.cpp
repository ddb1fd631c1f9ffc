/*
 * Runs the save file store on a temporary folder and checks both the result codes and the files
 * left on disk. New files are built in a sibling folder, save.partial, before they take their
 * place in save, and damaged ones are moved to save.damaged. The store's own hooks bring about
 * read errors, a full disk and a write cut off at a chosen step. Those settings belong to the
 * store and not to a test, so the fixture resets them after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/SaveStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class SaveStoreTest : public ::testing::Test {
protected:
    // Only names the folder; it does not exist until something is written, and the bad file test
    // starts from that.
    void SetUp() override { savestore::SetFolder((dir.Path() / "save").string()); }
    // A fault or quota left over would reach the next test in the same process. A quota of 0 means
    // no limit, not a full disk.
    void TearDown() override {
        savestore::ClearFaults();
        savestore::SetQuota(0);
        savestore::ResetFolder();
    }
    fs::path FileOf(const char* name) const { return dir.Path() / "save" / name; }
    // Reads past the store with a plain stream, so the check does not lean on the code under test.
    // A missing file gives an empty vector.
    std::vector<uint8_t> Raw(const char* name) const {
        std::ifstream in(FileOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::vector<uint8_t> Slot(uint8_t fill) { return std::vector<uint8_t>(savestore::kSlotSize, fill); }
    TempDir dir;
};

TEST_F(SaveStoreTest, WritesOnlyTheNineNamesAtTheirSizesAndReadsThemBack) {
    const auto first = Slot(1);
    // Writes the same name twice with different fill bytes, so anything left of the first version
    // would show up in the comparison with the second.
    ASSERT_EQ(savestore::Write("GrispFile2", first.data(), first.size()), savestore::kOk);
    const auto second = Slot(2);
    ASSERT_EQ(savestore::Write("GrispFile2", second.data(), second.size()), savestore::kOk);
    std::vector<uint8_t> back(savestore::kSlotSize);
    EXPECT_EQ(savestore::Read("GrispFile2", back.data(), back.size()), savestore::kOk);
    EXPECT_EQ(back, second);
    EXPECT_EQ(Raw("GrispFile2"), second) << "the file holds the bytes and nothing else";
    // is_empty throws for a path that does not exist, so this also needs the partial folder to be
    // there.
    EXPECT_TRUE(fs::is_empty(dir.Path() / "save.partial")) << "no temporary file stays behind";

    // Other names, other sizes and a path are refused without a file.
    const std::vector<uint8_t> table(savestore::kTableSize);
    // The three refusals differ: a name outside the known set, a known name behind a path that
    // leads out of the folder, and a known name with the size of another kind of file.
    EXPECT_EQ(savestore::Write("GrispFile7", first.data(), first.size()), savestore::kFailed);
    EXPECT_EQ(savestore::Write("../GrispFile1", first.data(), first.size()), savestore::kFailed);
    EXPECT_EQ(savestore::Write("GrispTable", first.data(), first.size()), savestore::kFailed);
    EXPECT_EQ(savestore::Write("GrispTable", table.data(), table.size()), savestore::kOk);
    std::vector<std::string> names;
    ASSERT_EQ(savestore::List(names), savestore::kOk);
    // Sorted because the order of a listing is not part of what is checked.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GrispFile2", "GrispTable"}));

    EXPECT_EQ(savestore::Remove("GrispFile2"), savestore::kOk);
    EXPECT_EQ(savestore::Read("GrispFile2", back.data(), back.size()), savestore::kMissing);
    // Removing a file that is gone gives kMissing and not kFailed, so a caller can tell the two
    // apart.
    EXPECT_EQ(savestore::Remove("GrispFile2"), savestore::kMissing);
}

TEST_F(SaveStoreTest, ABadFileIsNamedByWhatIsWrongWithIt) {
    std::vector<uint8_t> back(savestore::kSlotSize);
    // No folder at all: missing, and it lists nothing.
    EXPECT_EQ(savestore::Read("GrispFile1", back.data(), back.size()), savestore::kMissing);
    std::vector<std::string> names;
    EXPECT_EQ(savestore::List(names), savestore::kOk);
    EXPECT_TRUE(names.empty());

    // Puts a folder where a save file belongs, and creates the save folder for the two files below
    // on the way.
    fs::create_directories(FileOf("GrispFile3"));
    // One byte short is as unreadable as an empty file: Read wants the exact size. SizeOf does not
    // judge and reports the real length.
    dir.Write("save/GrispFile1", std::string(savestore::kSlotSize - 1, 'x'));
    dir.Write("save/GrispFile4", "");
    EXPECT_EQ(savestore::Read("GrispFile3", back.data(), back.size()), savestore::kNotAFile);
    EXPECT_EQ(savestore::Read("GrispFile1", back.data(), back.size()), savestore::kUnreadable);
    EXPECT_EQ(savestore::Read("GrispFile4", back.data(), back.size()), savestore::kUnreadable);
    uint64_t size = 0;
    EXPECT_EQ(savestore::SizeOf("GrispFile1", size), savestore::kOk);
    EXPECT_EQ(size, savestore::kSlotSize - 1);

    // A damaged file is moved aside whole, never deleted.
    ASSERT_EQ(savestore::MoveAside("GrispFile1"), savestore::kOk);
    ASSERT_EQ(savestore::MoveAside("GrispFile4"), savestore::kOk);
    EXPECT_FALSE(savestore::Exists("GrispFile1"));
    EXPECT_EQ(fs::file_size(dir.Path() / "save.damaged" / "GrispFile1.1"), savestore::kSlotSize - 1);
    // A second damaged file of the same name gets the next number, .2, so the one kept as .1 is
    // not overwritten.
    dir.Write("save/GrispFile1", "again");
    ASSERT_EQ(savestore::MoveAside("GrispFile1"), savestore::kOk);
    EXPECT_TRUE(fs::exists(dir.Path() / "save.damaged" / "GrispFile1.2"));
}

TEST_F(SaveStoreTest, AReadErrorIsTriedOnceMoreAndInjectedResultsStandForTheMedium) {
    const auto bytes = Slot(7);
    ASSERT_EQ(savestore::Write("GrispFile1", bytes.data(), bytes.size()), savestore::kOk);
    std::vector<uint8_t> back(savestore::kSlotSize);
    // The last argument is how many attempts fail. With 1 the built-in second try succeeds and the
    // caller sees kOk; with 2 both tries fail and kUnreadable comes through.
    savestore::InjectFault("GrispFile1", savestore::Op::Read, savestore::kUnreadable, 1);
    EXPECT_EQ(savestore::Read("GrispFile1", back.data(), back.size()), savestore::kOk) << "one passing error";
    EXPECT_EQ(back, bytes);
    savestore::InjectFault("GrispFile1", savestore::Op::Read, savestore::kUnreadable, 2);
    EXPECT_EQ(savestore::Read("GrispFile1", back.data(), back.size()), savestore::kUnreadable);

    const struct {
        savestore::Op op;
        int result;
    } cases[] = {{savestore::Op::Read, savestore::kDamaged},
                 {savestore::Op::Write, savestore::kDamaged},
                 {savestore::Op::Write, savestore::kFailed},
                 {savestore::Op::Remove, savestore::kFailed}};
    const auto other = Slot(9);
    for (const auto& c : cases) {
        // The name "*" applies the fault to any file. A count of 1 is used up by the one call
        // below, so rows do not affect each other. It also shows that a read giving kDamaged is
        // not tried again, since a second try would have succeeded.
        savestore::InjectFault("*", c.op, c.result, 1);
        int got = 0;
        if (c.op == savestore::Op::Read) got = savestore::Read("GrispFile1", back.data(), back.size());
        if (c.op == savestore::Op::Write) got = savestore::Write("GrispFile1", other.data(), other.size());
        if (c.op == savestore::Op::Remove) got = savestore::Remove("GrispFile1");
        EXPECT_EQ(got, c.result);
        // The write rows offer different bytes, so a write that went through in spite of its
        // result would show here.
        EXPECT_EQ(Raw("GrispFile1"), bytes) << "an injected failure changes no file";
    }
}

TEST_F(SaveStoreTest, AWriteKilledAtAnyStepLeavesTheOldFileOrTheNew) {
    const auto oldBytes = Slot(1);
    const auto newBytes = Slot(2);
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        // Puts the old bytes back for each round. It succeeds right after a round that was cut
        // off, so a crash setting counts for one write only.
        ASSERT_EQ(savestore::Write("GrispFile5", oldBytes.data(), oldBytes.size()), savestore::kOk);
        savestore::SetCrashAfterStep(step);
        EXPECT_EQ(savestore::Write("GrispFile5", newBytes.data(), newBytes.size()), savestore::kFailed);
        // Up to step 3 the old file is still in place; after step 4 the new one is. The call
        // reports kFailed either way, so that result does not prove that the old content is still
        // there.
        EXPECT_EQ(Raw("GrispFile5"), step < 4 ? oldBytes : newBytes);
        // And a file that did not exist is not there half written.
        savestore::SetCrashAfterStep(step);
        savestore::Write("GrispFile6", newBytes.data(), newBytes.size());
        EXPECT_TRUE(!fs::exists(FileOf("GrispFile6")) || Raw("GrispFile6") == newBytes);
        // The next round needs the file to be absent again. Removing a file that is not there is
        // no error.
        fs::remove(FileOf("GrispFile6"));
    }
    // The next write replaces what a killed one left in the sibling folder.
    ASSERT_EQ(savestore::Write("GrispFile5", newBytes.data(), newBytes.size()), savestore::kOk);
    EXPECT_EQ(Raw("GrispFile5"), newBytes);
}

TEST_F(SaveStoreTest, AFullDiskChangesNoFile) {
    const auto bytes = Slot(3);
    ASSERT_EQ(savestore::Write("GrispFile1", bytes.data(), bytes.size()), savestore::kOk);
    // Room for the file already there and a little more, not for a second.
    savestore::SetQuota(savestore::kSlotSize + 1000);
    uint64_t room = 0;
    ASSERT_EQ(savestore::FreeSpace(room), savestore::kOk);
    EXPECT_EQ(room, 1000u);
    const auto other = Slot(4);
    EXPECT_EQ(savestore::Write("GrispFile2", other.data(), other.size()), savestore::kNoRoom);
    // Replacing a file needs room for a second whole slot, because the old one stays until the new
    // one is complete.
    EXPECT_EQ(savestore::Write("GrispFile1", other.data(), other.size()), savestore::kNoRoom);
    EXPECT_FALSE(fs::exists(FileOf("GrispFile2")));
    EXPECT_EQ(Raw("GrispFile1"), bytes);
    EXPECT_TRUE(fs::is_empty(dir.Path() / "save.partial"));
}

TEST_F(SaveStoreTest, TheFolderComesFromTheOptionOrTheUsersDataFolder) {
    EXPECT_EQ(savestore::Folder(), (dir.Path() / "save").string());
    savestore::SetFolder((dir.Path() / "other/").string());
    EXPECT_EQ(savestore::Folder(), (dir.Path() / "other").string()) << "a trailing slash is dropped";
    savestore::ResetFolder();
    const std::string user = savestore::Folder();
    // Only the ending is checked, as the part before it depends on the user. "/marrowfen/save" is
    // 15 characters, and asking for more than 15 makes sure that something precedes it.
    EXPECT_TRUE(user.size() > 15 && user.compare(user.size() - 15, 15, "/marrowfen/save") == 0) << user;
    const savestore::Calendar now = savestore::Now();
    EXPECT_GE(now.year, 2000);
    // Months count from 0 and days from 1.
    EXPECT_TRUE(now.month >= 0 && now.month <= 11);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
}

}  // namespace
