/*
 * Runs the flash store against real files in a temporary folder. The fixture points the store's
 * root, which Write, Read, Exists and Remove all share, at a subfolder before each of its tests
 * and resets it afterwards. Two raw helpers go round the store, so a test can damage the bytes
 * Write left on disk and see what Read makes of them. The last test does without the fixture,
 * because it checks how the root follows from the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/FlashStore.h"
#include "support/TempDir.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers check the size.
std::vector<uint8_t> ReadRaw(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next Read. An empty vector leaves a file of zero bytes.
void WriteRaw(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                               std::streamsize(bytes.size()));
}

class FlashStoreRooted : public ::testing::Test {
protected:
    void SetUp() override { flash::SetRoot((dir.Path() / "store").string()); }
    void TearDown() override { flash::ResetRoot(); }
    std::filesystem::path FileOf(const char* name) const { return dir.Path() / "store" / name; }
    TempDir dir;
};

TEST_F(FlashStoreRooted, WritesWholeFilesAndReadsThemBack) {
    std::vector<uint8_t> first(5000);
    for (size_t i = 0; i < first.size(); ++i) first[i] = uint8_t(i * 7);
    ASSERT_EQ(flash::Write("Album", first.data(), first.size()), flash::Status::Ok);
    // Far shorter than the 5000 bytes before it, so a Write that left the old tail in place would
    // fail the comparison below.
    const std::vector<uint8_t> second = {1, 2, 3};
    ASSERT_EQ(flash::Write("Album", second.data(), second.size()), flash::Status::Ok);

    std::vector<uint8_t> back;
    EXPECT_EQ(flash::Read("Album", back), flash::Status::Ok);
    EXPECT_EQ(back, second);
    EXPECT_TRUE(flash::Exists("Album"));
    EXPECT_FALSE(std::filesystem::exists(FileOf("Album.tmp"))) << "the temporary file stays behind";

    // A null pointer is accepted with size 0. `back` still holds three bytes here, so finding it
    // empty shows that Read replaced them.
    EXPECT_EQ(flash::Write("Empty", nullptr, 0), flash::Status::Ok);
    EXPECT_EQ(flash::Read("Empty", back), flash::Status::Ok);
    EXPECT_TRUE(back.empty());

    EXPECT_EQ(flash::Remove("Album"), flash::Status::Ok);
    EXPECT_EQ(flash::Read("Album", back), flash::Status::Missing);
    EXPECT_EQ(flash::Remove("Album"), flash::Status::Missing);
}

TEST_F(FlashStoreRooted, DamagedOrForeignFilesReadAsCorrupt) {
    const std::vector<uint8_t> good = {10, 20, 30, 40, 50, 60, 70, 80};
    ASSERT_EQ(flash::Write("Kept", good.data(), good.size()), flash::Status::Ok);
    const std::vector<uint8_t> stored = ReadRaw(FileOf("Kept"));
    // The store adds 16 bytes to the data, so these 8 bytes take 24 on disk.
    ASSERT_EQ(stored.size(), good.size() + 16);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"shorter than the trailer", {1, 2, 3}});
    cases.push_back({"cut by one byte", {stored.begin(), stored.end() - 1}});
    // Drops the first four bytes and keeps the end, leaving 20 of 24.
    cases.push_back({"cut in the middle", {stored.begin() + 4, stored.end()}});
    std::vector<uint8_t> flipped = stored;
    flipped[3] ^= 0x40;
    cases.push_back({"a changed byte", flipped});
    std::vector<uint8_t> foreign(64, 'x');
    cases.push_back({"a foreign file", foreign});
    for (const Case& c : cases) {
        WriteRaw(FileOf("Kept"), c.bytes);
        // Starts non-empty so that the check below proves a corrupt read clears the caller's
        // buffer.
        std::vector<uint8_t> out = {9};
        EXPECT_EQ(flash::Read("Kept", out), flash::Status::Corrupt) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST_F(FlashStoreRooted, RefusesNamesThatLeaveTheFolder) {
    const uint8_t byte = 1;
    for (const char* name : {"", ".hidden", "../escape", "a/b", "sp ace", "x\\y"}) {
        EXPECT_EQ(flash::Write(name, &byte, 1), flash::Status::BadName) << name;
        std::vector<uint8_t> out;
        EXPECT_EQ(flash::Read(name, out), flash::Status::BadName) << name;
    }
    EXPECT_EQ(flash::Write(nullptr, &byte, 1), flash::Status::BadName);
    // The root is the `store` subfolder, so a followed "../escape" would have landed here, one
    // level up.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "escape"));
    EXPECT_TRUE(flash::IsValidName("PhotoGallery"));
}

TEST_F(FlashStoreRooted, AFolderThatCannotBeMadeFailsTheWrite) {
    // A regular file cannot hold a subfolder, so the root set next can never be created.
    std::ofstream(dir.Path() / "blocker") << "a file where the folder should be";
    flash::SetRoot((dir.Path() / "blocker" / "store").string());
    const uint8_t byte = 1;
    EXPECT_EQ(flash::Write("Album", &byte, 1), flash::Status::Failed);
}

TEST(FlashStoreFolder, FollowsTheUserDataFolder) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate what getenv returned; the old pointers serve afterwards
    // only as a test for whether the variable was set.
    const std::string keepXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string keepHome = oldHome ? oldHome : "";
    flash::ResetRoot();
    setenv("XDG_DATA_HOME", "/tmp/marrowfen-xdg", 1);
    EXPECT_EQ(flash::Root(), "/tmp/marrowfen-xdg/marrowfen");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/someone", 1);
    // No ResetRoot comes between the two checks, so Root has to look at the environment again on
    // each call.
    EXPECT_EQ(flash::Root(), "/home/someone/.local/share/marrowfen");
    // Needs no else branch, as the variable was already unset above.
    if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
    if (oldHome) setenv("HOME", keepHome.c_str(), 1);
    else unsetenv("HOME");

    flash::UseTemporaryRoot();
    const std::string temporary = flash::Root();
    EXPECT_TRUE(std::filesystem::is_directory(temporary));
    EXPECT_NE(temporary.find("marrowfen-flash-"), std::string::npos);
    flash::ResetRoot();
}

}  // namespace
