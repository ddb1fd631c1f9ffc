// The HUD's layout file: the text form, the writer's limits and the checks
// a damaged file fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/HudDataFile.h"

namespace {

// Runs the text through both the parser and the writer, so the tests start from a file made the
// way a real one is. The checks are EXPECT because the ASSERT forms need a function returning
// void. Time_Cycle comes to 24 bytes: two texts of 8 and four numbers of 2.
std::vector<uint8_t> SampleFile() {
    const std::string text =
        "# a comment\n"
        "block Time_Cycle\n"
        "text8 Right Top\n"
        "i16 -20 20 64 64\n"
        "block Tasks\n"
        "u8 1 2 3\n";
    std::vector<formats::NamedBytes> blocks;
    std::string error;
    EXPECT_TRUE(formats::ParseHudDataText(text, "hud_data.txt", blocks, error)) << error;
    std::vector<uint8_t> file;
    EXPECT_TRUE(formats::WriteHudDataFile(blocks, file, error)) << error;
    return file;
}

TEST(HudDataFile, TheWrittenFilePassesItsChecks) {
    const std::vector<uint8_t> file = SampleFile();
    std::string error;
    EXPECT_TRUE(formats::CheckHudDataFile(file.data(), file.size(), error)) << error;
    // The lookup minds upper and lower case, and -1 stands for a name it doesn't know.
    EXPECT_EQ(formats::HudComponentOfName("Radar"), 11);
    EXPECT_EQ(formats::HudComponentOfName("radar"), -1);
}

TEST(HudDataFile, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = SampleFile();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // data() of an empty vector may be null, so the size has to be tested before a byte is read.
    cases.push_back({"empty", {}});
    // The first directory entry starts at byte 8, so 20 bytes hold only 12 bytes of it.
    cases.push_back({"directory cut short", std::vector<uint8_t>(good.begin(), good.begin() + 20)});
    // The Time_Cycle block's 24 bytes cut off the end.
    cases.push_back({"block cut short", std::vector<uint8_t>(good.begin(), good.end() - 4)});
    std::vector<uint8_t> past = good;
    past[8 + 22] = 0xFF, past[8 + 23] = 0xF0;  // the first block's offset past the end
    cases.push_back({"offset past the end", past});
    std::vector<uint8_t> count = good;
    count[4] = 0x7F;  // a block count no file holds
    cases.push_back({"count", count});
    // Byte 8 is the first letter of the first block's name; the rest of the file stays good.
    std::vector<uint8_t> unknown = good;
    unknown[8] = 'X';
    cases.push_back({"unknown block", unknown});
    // One byte over the limit. The added bytes are zeros after an unharmed file, so the size alone
    // is wrong.
    std::vector<uint8_t> oversize = good;
    oversize.resize(formats::kHudDataMaxSize + 1);
    cases.push_back({"oversize", oversize});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(formats::CheckHudDataFile(c.bytes.data(), c.bytes.size(), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(HudDataFile, TextFaultsNameTheirLine) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"i16 1\n", "t.txt:1:"},                            // a field before a block
        {"block Nowhere\n", "t.txt:1:"},                    // no such component
        {"block Tasks\nu8 256\n", "t.txt:2:"},             // out of range
        {"block Tasks\nfloat x\n", "t.txt:2:"},            // not a number
        {"block Tasks\nword 1\n", "t.txt:2:"},             // no such type
        {"block Time_Cycle\ni16 1 2\nblock Tasks\n", "t.txt:3:"},  // a fixed block left short
    };
    for (const auto& c : cases) {
        std::vector<formats::NamedBytes> blocks;
        std::string error;
        EXPECT_FALSE(formats::ParseHudDataText(c.text, "t.txt", blocks, error)) << c.text;
        // rfind from position 0 can match only at the start, so the message must begin with the
        // file name and line.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(formats::WriteHudDataFile({{std::string(22, 'n'), {}}}, out, error));
    // The data alone takes up the whole limit, leaving no room for the header and directory.
    EXPECT_FALSE(formats::WriteHudDataFile({{"Money", std::vector<uint8_t>(formats::kHudDataMaxSize, 0)}}, out, error));
}

}  // namespace
