// The upgrade and collectibles tables: their line rules, what is passed
// over with a message, and the writer read back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/ProgressTables.h"
#include "writers/formats/ProgressTablesWriter.h"

namespace {

// What one read reported: the messages it wrote to stderr and the number of entries it counted as
// passed over. The two are checked separately, since a message must name the line and the count
// must match.
struct ProgressSaid {
    std::string text;
    int passedOver = 0;
    bool Names(const std::string& what) const { return text.find(what) != std::string::npos; }
};

// Ends the capture before it returns, so the next read can start one. Tests that need only the
// lines leave said null, and the messages are then dropped.
std::vector<formats::UnlockLine> ReadUnlockText(const std::string& text, ProgressSaid* said = nullptr) {
    testing::internal::CaptureStderr();
    int passedOver = 0;
    std::vector<formats::UnlockLine> lines = formats::ReadUnlocks(text.data(), text.size(), "up.dat", &passedOver);
    const std::string out = testing::internal::GetCapturedStderr();
    if (said != nullptr) *said = {out, passedOver};
    return lines;
}

// The counterpart of ReadUnlockText for collectibles. The name "col.dat" is part of the messages
// the tests look for.
std::vector<formats::CollectibleLine> ReadCollectibleText(const std::string& text, ProgressSaid* said = nullptr) {
    testing::internal::CaptureStderr();
    int passedOver = 0;
    std::vector<formats::CollectibleLine> lines =
        formats::ReadCollectibles(text.data(), text.size(), "col.dat", &passedOver);
    const std::string out = testing::internal::GetCapturedStderr();
    if (said != nullptr) *said = {out, passedOver};
    return lines;
}

TEST(ProgressTables, UnlockLinesSplitOnlyAtASpace) {
    struct Case {
        const char* line;
        const char* name;
        int value;
    };
    // The name ends at a blank or a tab, but the value is looked for only after the first space.
    // So "UpgradeHealth\t25" has no value and gives 0, while "UpgradeHealth\t25 4" skips the 25
    // and gives 4. Digits are read up to the first other character, and numbers past an int stop
    // at its limits. The lowest int is written as a subtraction because 2147483648 does not fit an
    // int.
    const Case cases[] = {
        {"UpgradeHealth 25", "UpgradeHealth", 25},
        {"UpgradeHealth    -7", "UpgradeHealth", -7},
        {"UpgradeHealth\t25", "UpgradeHealth", 0},          // a tab is no separator
        {"UpgradeHealth\t25 4", "UpgradeHealth", 4},        // the value follows the first space
        {"ChemistrySet 12abc", "ChemistrySet", 12},
        {"ChemistrySet", "ChemistrySet", 0},
        {"ChemistrySet 99999999999", "ChemistrySet", 2147483647},
        {"ChemistrySet -99999999999", "ChemistrySet", -2147483647 - 1},
        {"ChemistrySet 5\r", "ChemistrySet", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<formats::UnlockLine> lines = ReadUnlockText(std::string(c.line) + "\n");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].name, c.name);
        EXPECT_EQ(lines[0].value, c.value);
    }
}

TEST(ProgressTables, UnlockCommentsBlanksAndLongNamesArePassedOver) {
    ProgressSaid said;
    const std::vector<formats::UnlockLine> lines =
        ReadUnlockText("# amounts\n\n   \nUpgradeHealth 25\nAbcdefghijklmnopqrstuvwxy 3\nUpgradeHealth 10", &said);
    // A name that appears twice gives two entries; the reader does not merge them.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, 4);
    EXPECT_EQ(lines[1].value, 10) << "a last line without its end is read";
    EXPECT_TRUE(said.Names("up.dat line 5")) << said.text;
    // Comments and blank lines are skipped without being counted; only the 25-character name is.
    EXPECT_EQ(said.passedOver, 1);
    // 23 characters is the longest name kept.
    EXPECT_EQ(ReadUnlockText("Abcdefghijklmnopqrstuvw 1\n").size(), 1u);
}

TEST(ProgressTables, CollectibleBlocksAndTheirNumbers) {
    const std::string text =
        "# the town\n\nRubberBand\nRbrBand07\nRbrBand00\nRbrBand75\nEND\nPumpkin\nGourdHill\n"
        "GourdLane\nend\nGnome\nGnome25\n#Gnome03\nGnome3\n";  // no "end": the rest is gnomes
    ProgressSaid said;
    const std::vector<formats::CollectibleLine> lines = ReadCollectibleText(text, &said);
    // Three rubber bands, two pumpkins and two gnomes. "END" and "end" both close a block, and the
    // comment and blank line before the first block are ignored.
    ASSERT_EQ(lines.size(), 7u) << said.text;
    EXPECT_EQ(lines[0].type, 2);
    EXPECT_EQ(lines[0].number, 7);
    EXPECT_EQ(lines[1].number, 0);
    EXPECT_EQ(lines[2].number, 75);
    EXPECT_EQ(lines[3].type, 4);
    EXPECT_EQ(lines[3].name, "GourdHill");
    // Pumpkins are told apart by name and carry no number, so theirs stays 0.
    EXPECT_EQ(lines[3].number, 0);
    EXPECT_EQ(lines[5].name, "Gnome25");
    EXPECT_EQ(lines[6].name, "Gnome3") << "one digit is a number too";
    EXPECT_EQ(lines[6].number, 3);
    // Inside a block nothing is passed over: the comment is a gnome whose
    // name gives no number.
    EXPECT_TRUE(said.Names("col.dat line 14")) << said.text;
}

TEST(ProgressTables, BadCollectiblesArePassedOverWithTheirLine) {
    struct Case {
        const char* name;
        std::string text;
        size_t kept;
        const char* said;
    };
    // An unknown type costs its block one message and one count, however many names it holds. In a
    // known block only the bad name is lost: Radio07 is refused and Radio06 after it kept. An
    // empty line is skipped between blocks but is a bad name inside one, so MossStone alone
    // survives there.
    const Case cases[] = {
        {"unknown type skips its block", "Gargoyle\nGarg01\nend\nRadio\nRadio01\nend\n", 1, "col.dat line 1"},
        {"type names count case", "radio\nRadio01\nend\n", 0, "col.dat line 1"},
        {"number past the table", "Radio\nRadio07\nRadio06\nend\n", 1, "col.dat line 2"},
        {"no number", "GG_Card\nTradCardxx\nend\n", 0, "col.dat line 2"},
        {"name no longer than the prefix", "GG_Card\nTradCard\nend\n", 0, "col.dat line 2"},
        {"empty name", "Tombstone\n\nMossStone\nend\n", 1, "col.dat line 2"},
        {"too long a name", "Pumpkin\n" + std::string(64, 'p') + "\nend\n", 0, "col.dat line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressSaid said;
        EXPECT_EQ(ReadCollectibleText(c.text, &said).size(), c.kept);
        EXPECT_TRUE(said.Names(c.said)) << said.text;
        EXPECT_EQ(said.passedOver, 1);
    }
}

TEST(ProgressTables, CollectiblesPastTwoHundredArePassedOver) {
    std::string text = "Pumpkin\n";
    for (int i = 0; i < 205; ++i) text += "Gourd" + std::to_string(i) + "\n";
    ProgressSaid said;
    const std::vector<formats::CollectibleLine> lines = ReadCollectibleText(text, &said);
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.back().name, "Gourd199");
    EXPECT_TRUE(said.Names("col.dat line 202")) << said.text;
    EXPECT_EQ(said.passedOver, 5);
}

TEST(ProgressTables, DamagedTextsNeverReadPastTheirEnd) {
    // The length is given because of the NUL in the middle. The text has 32 characters, so 33 also
    // takes in the NUL that ends the literal.
    const std::string bytes("Gnome\nGnome0\x01\xff\0Gnome02\nend\nRadio", 33);
    // Cuts the text at every length from nothing to the whole, so that each kind of line gets
    // broken off somewhere. The results are not compared; the reads only have to finish within the
    // bytes they were given.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        ReadCollectibleText(bytes.substr(0, cut));
        ReadUnlockText(bytes.substr(0, cut));
    }
    EXPECT_TRUE(ReadCollectibleText("").empty());
    // A null pointer must give no lines even though the length says 10.
    EXPECT_TRUE(formats::ReadUnlocks(nullptr, 10, "none").empty());
}

TEST(ProgressTables, WrittenTablesReadBack) {
    const std::string unlocks = formats::WriteUnlocks({{"UpgradeHealth", 25}, {"GirlfriendFlags", -3}});
    const std::vector<formats::UnlockLine> read = ReadUnlockText(unlocks);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].name, "GirlfriendFlags");
    EXPECT_EQ(read[1].value, -3);

    std::vector<formats::CollectibleBlockSource> blocks(6);
    for (int type = 0; type < 6; ++type) {
        blocks[static_cast<size_t>(type)].type = type;
        // Names are numbered 2, 4 and 6 and not 1, 2, 3, so a reader that merely counted lines
        // would not pass.
        for (int n = 1; n <= 3; ++n) {
            blocks[static_cast<size_t>(type)].names.push_back(formats::CollectibleSourceName(type, "Fen", n * 2));
        }
    }
    ProgressSaid said;
    const std::vector<formats::CollectibleLine> lines = ReadCollectibleText(formats::WriteCollectibles(blocks), &said);
    EXPECT_TRUE(said.text.empty()) << said.text;
    ASSERT_EQ(lines.size(), 18u);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Blocks are written in order of type with three names each, so entry 4 belongs to type 4
        // / 3 = 1 and has number (4 % 3 + 1) * 2 = 4.
        EXPECT_EQ(lines[i].type, static_cast<int>(i / 3));
        // Only types 0 to 3 are checked for numbers; pumpkins, type 4, are read with 0.
        if (lines[i].type < 4) {
            EXPECT_EQ(lines[i].number, static_cast<int>(i % 3 + 1) * 2) << lines[i].name;
        }
    }
}

TEST(ProgressTables, TheSampleDiscsTablesReadWhole) {
    for (const char* file : {formats::kUnlockFile, formats::kCollectiblesFile}) {
        SCOPED_TRACE(file);
        std::ifstream in(std::string(MARROWFEN_SOURCE_DIR) + "/data/disc/" + file, std::ios::binary);
        ASSERT_TRUE(in.good());
        std::stringstream text;
        text << in.rdbuf();
        ProgressSaid said;
        // Compares pointers, not text, which works because the loop took its value from the same
        // constant.
        const size_t read = file == formats::kUnlockFile ? ReadUnlockText(text.str(), &said).size()
                                                         : ReadCollectibleText(text.str(), &said).size();
        // Without this an empty table would pass, as it gives no messages either.
        EXPECT_GT(read, 0u);
        EXPECT_TRUE(said.text.empty()) << said.text;
        EXPECT_EQ(said.passedOver, 0);
    }
}

}  // namespace
