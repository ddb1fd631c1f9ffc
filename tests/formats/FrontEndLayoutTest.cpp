// The menus' layout text: its blocks and values with their lines, the
// record values scanned with width limits, and the faults of a damaged file
// (cut short, an over-long line, a string left open, unknown or missing
// blocks), each naming the file and line while the rest still reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/GameString.h"
#include "formats/FrontEndLayout.h"

namespace {

using formats::LayoutArchive;

// Joins the faults with one on each line, so a test can search them all with a single find and
// print them when it fails.
std::string LayoutFaults(const LayoutArchive& archive) {
    std::string all;
    for (const std::string& f : archive.Faults()) all += f + "\n";
    return all;
}

// The flag is static and so shared by every test in the program. gtest runs TearDown even after a
// failed ASSERT, so printing is on again for whichever test comes next. The value tests further
// down build no archive and do without this fixture.
class FrontEndLayoutText : public ::testing::Test {
protected:
    void SetUp() override { LayoutArchive::ms_bPrintFaults = false; }
    void TearDown() override { LayoutArchive::ms_bPrintFaults = true; }
};

// The labels are asked for in another order than the file has them, Description before Screen
// Type, and a label may hold a space.
TEST_F(FrontEndLayoutText, BlocksReadTheirValuesByLabelInAnyOrder) {
    LayoutArchive archive(
        "# a comment\n"
        "Stats\n"
        "BEGIN\n"
        "\tScreen Type \"StartMenu\"\n"
        "\tDescription \"FE_STATS\"\n"
        "\tTitlePos \"CENTER 0 -120\"\n"
        "\tLines 7\n"
        "\tGap -2.5\n"
        "END\n",
        "Frontend.HDT");
    // The text is parsed in the constructor, so faults of its structure are known before any block
    // is opened.
    EXPECT_TRUE(archive.Faults().empty()) << LayoutFaults(archive);
    ASSERT_TRUE(archive.ReadT_Begin("Stats"));
    GameStringT<32> text;
    // The width counts the closing NUL: 33 allows the 32 characters that GameStringT<32> is
    // declared for.
    EXPECT_TRUE(archive.Read(&text, 33, "Description"));
    EXPECT_STREQ(text.c_str(), "FE_STATS");
    EXPECT_TRUE(archive.Read(&text, 33, "Screen Type"));
    EXPECT_STREQ(text.c_str(), "StartMenu");
    int lines = 0;
    float gap = 0;
    EXPECT_TRUE(archive.Read(&lines, "Lines"));
    EXPECT_TRUE(archive.Read(&gap, "Gap"));
    EXPECT_EQ(lines, 7);
    EXPECT_FLOAT_EQ(gap, -2.5f);
    // A missing label returns false and leaves the variable alone, so a caller can set its default
    // first. Here lines keeps the 7 read above.
    EXPECT_FALSE(archive.Read(&lines, "Absent"));
    EXPECT_EQ(lines, 7);
    // Closes Stats before another block is asked for.
    archive.ReadT_End();
    EXPECT_FALSE(archive.ReadT_Begin("Inventory"));
}

TEST_F(FrontEndLayoutText, ValuesThatDoNotReadAreNamedWithTheirLine) {
    LayoutArchive archive(
        "Stats\n"
        "BEGIN\n"
        "\tLines seven\n"
        "\tGap 1.5x\n"
        "\tDescription \"A_KEY_LONGER_THAN_THIRTY_TWO_CHARACTERS\"\n"
        "\tTitle 12\n"
        "END\n",
        "Frontend.HDT");
    ASSERT_TRUE(archive.ReadT_Begin("Stats"));
    // Starting values unlike anything in the file, to show that a failed read writes nothing.
    int lines = 3;
    float gap = 2.0f;
    GameStringT<32> text("kept");
    EXPECT_FALSE(archive.Read(&lines, "Lines"));
    // "1.5x" is refused as a whole; the 1.5 at its start is not taken.
    EXPECT_FALSE(archive.Read(&gap, "Gap"));
    // The string has 39 characters. It is refused rather than cut to 32.
    EXPECT_FALSE(archive.Read(&text, 33, "Description"));
    EXPECT_FALSE(archive.Read(&text, 33, "Title"));
    EXPECT_EQ(lines, 3);
    EXPECT_FLOAT_EQ(gap, 2.0f);
    const std::string faults = LayoutFaults(archive);
    EXPECT_NE(faults.find("Frontend.HDT: line 3: \"Lines\": \"seven\" is not a whole number"), std::string::npos)
        << faults;
    EXPECT_NE(faults.find("Frontend.HDT: line 4: \"Gap\""), std::string::npos) << faults;
    EXPECT_NE(faults.find("line 5: \"Description\": the string is longer than 32 characters"), std::string::npos)
        << faults;
    EXPECT_NE(faults.find("line 6: \"Title\": not a string in double quotes"), std::string::npos) << faults;
}

TEST_F(FrontEndLayoutText, ADamagedFileKeepsWhatCameBeforeTheDamage) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
        // Whether Map can still be opened. A block that the file's end cuts off is dropped whole,
        // along with the lines it already had; damage to one line costs that line alone.
        bool secondBlockRead;
    };
    const std::string first = "Stats\nBEGIN\n\tLines 4\nEND\n";
    const Case cases[] = {
        {"cut inside a block", first + "Map\nBEGIN\n\tLines 5\n", "line 7: the file ends inside the block \"Map\"",
         false},
        {"cut after a name", first + "Map\n", "line 5: the file ends after the block name \"Map\"", false},
        {"an over-long line", first + "Map\nBEGIN\n\tNote " + std::string(300, 'x') + "\n\tLines 5\nEND\n",
         "line 7: the line is longer than 255 characters", true},
        {"a string left open", first + "Map\nBEGIN\n\tDescription \"FE_MAP\n\tLines 5\nEND\n",
         "line 7: a string without its closing quote", true},
        {"END without BEGIN", first + "END\nMap\nBEGIN\n\tLines 5\nEND\n", "line 5: \"END\" outside a block", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutArchive archive(c.text, "Frontend.HDT");
        const std::string faults = LayoutFaults(archive);
        EXPECT_NE(faults.find(std::string("Frontend.HDT: ") + c.fault), std::string::npos) << faults;
        int lines = 0;
        ASSERT_TRUE(archive.ReadT_Begin("Stats"));
        EXPECT_TRUE(archive.Read(&lines, "Lines"));
        EXPECT_EQ(lines, 4);
        archive.ReadT_End();
        EXPECT_EQ(archive.ReadT_Begin("Map"), c.secondBlockRead);
        if (c.secondBlockRead) {
            EXPECT_TRUE(archive.Read(&lines, "Lines"));
            EXPECT_EQ(lines, 5);
        }
    }
}

// A misspelt name shows up from two sides: Statz is in the file but not in the list, and Map is in
// the list but not in the file.
TEST_F(FrontEndLayoutText, BlocksAndKeysNobodyReadAreReported) {
    LayoutArchive archive("Stats\nBEGIN\n\tLines 4\n\tLnies 5\nEND\nStatz\nBEGIN\nEND\n", "Frontend.HDT");
    archive.ReadT_Begin("Stats");
    int lines = 0;
    archive.Read(&lines, "Lines");
    archive.ReadT_End();
    // Comes after the reads, so that Lines counts as read and Lnies alone is left over.
    archive.CheckUnread({"Stats", "Map"});
    const std::string faults = LayoutFaults(archive);
    EXPECT_NE(faults.find("Frontend.HDT: no block \"Map\""), std::string::npos) << faults;
    EXPECT_NE(faults.find("line 6: unknown block \"Statz\""), std::string::npos) << faults;
    EXPECT_NE(faults.find("line 4: unknown key \"Lnies\" in \"Stats\""), std::string::npos) << faults;
}

TEST(FrontEndLayoutValues, RecordValuesScanWithWidthLimits) {
    struct Case {
        char kind;  // 'p' position, 'g' graphic, 's' text style
        std::string text;
        const char* fault;  // null: it scans
    };
    // One character past the limit of 31.
    const std::string longName(32, 'A');
    // Fields are checked from left to right and the first bad or missing one is named. In "Center
    // Large 0 4 White 7" the last two fields are swapped, so White lands where the line spacing
    // belongs. "1e99" is written like a number but is beyond the range of a float, about 3.4e38,
    // and is refused too.
    const Case cases[] = {
        {'p', "CENTER 10 -20.5", nullptr},
        {'p', "  topleft\t1 2  ", nullptr},
        {'p', "CENTER 10", "no y"},
        {'p', "CENTER 10 20 30", "more than 3 fields"},
        {'p', "CENTER ten 20", "the x \"ten\" is not a number"},
        {'p', longName + " 1 2", "the alignment name is longer than 31 characters"},
        {'p', "CENTER 1 " + std::string(140, '0'), "the value is longer than 129 characters"},
        {'g', "BOTTOMRIGHT 0 0 64 32 none", nullptr},
        {'g', "BOTTOMRIGHT 0 0 64 32", "no aspect correction"},
        {'g', "BOTTOMRIGHT 0 0 64 1e99 NONE", "the height \"1e99\" is not a number"},
        {'s', "Center Large 0 4 12 White", nullptr},
        {'s', "Center Large 0 4 White 7", "the line spacing \"White\" is not a number"},
        {'s', "", "no justification"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string what;
        bool ok = false;
        if (c.kind == 'p') {
            formats::PositionValue v;
            ok = formats::ScanPositionValue(c.text.c_str(), v, what);
            // Two position cases scan, so the values are checked for this one alone. The other
            // shows that leading blanks, tabs and lower case are accepted.
            if (ok && c.text == "CENTER 10 -20.5") {
                EXPECT_EQ(v.alignment, "CENTER");
                EXPECT_FLOAT_EQ(v.y, -20.5f);
            }
        } else if (c.kind == 'g') {
            formats::GraphicValue v;
            ok = formats::ScanGraphicValue(c.text.c_str(), v, what);
            if (ok) {
                EXPECT_EQ(v.aspect, "none");
            }
        } else {
            formats::TextStyleValue v;
            ok = formats::ScanTextStyleValue(c.text.c_str(), v, what);
            if (ok) {
                EXPECT_EQ(v.colour, "White");
            }
        }
        EXPECT_EQ(ok, c.fault == nullptr) << what;
        if (c.fault != nullptr) {
            // The whole message must match here, not just a part of it.
            EXPECT_EQ(what, c.fault);
        }
    }
}

// The last channel is 300, and 300 - 256 = 44 is what its low eight bits hold. It wraps round and
// is neither refused nor held at 255.
TEST(FrontEndLayoutValues, ColoursKeepTheLowEightBitsOfEachChannel) {
    uint8_t rgba[4] = {};
    std::string what;
    ASSERT_TRUE(formats::ScanColourValue("(10, 20, 30, 300)", rgba, what)) << what;
    EXPECT_EQ(rgba[0], 10);
    EXPECT_EQ(rgba[3], 44);
    // Too few numbers, no brackets, text after the closing bracket, and too many numbers.
    for (const char* bad : {"(1, 2, 3)", "1, 2, 3, 4", "(1, 2, 3, 4) extra", "(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)"}) {
        EXPECT_FALSE(formats::ScanColourValue(bad, rgba, what)) << bad;
    }
}

TEST_F(FrontEndLayoutText, TheSampleSourcePassesTheDiscChecksAndDamagedCopiesDoNot) {
    // Binary mode keeps the line ends as they are in the file, which the "\nRestart\n" searches
    // below depend on.
    std::ifstream in(MARROWFEN_SOURCE_DIR "/data/frontend/Frontend.HDT", std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string sample = buffer.str();
    // A file that did not open would also give an empty string, so the test stops here.
    ASSERT_FALSE(sample.empty());
    std::string error;
    EXPECT_TRUE(formats::CheckFrontEndLayout(sample, "Frontend.HDT", error)) << error;

    // Works on a fresh copy of the sample each time and changes the first match. A search text
    // that has gone from the sample is reported by name, so a case cannot quietly test an
    // undamaged file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = sample;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // The last case takes five bytes off the end, which costs the final block its END.
    const std::pair<std::string, const char*> damaged[] = {
        {replaced("\nRestart\n", "\nRestrat\n"), "unknown block \"Restrat\""},
        {replaced("\"StartMenu\"", "\"PauseMenu\""), "\"Screen Type\" names no screen type"},
        {replaced("\"(0, 0, 0, 255)\"", "\"(0, 0, 0)\""), "\"Black\": not a colour"},
        {sample.substr(0, sample.size() - 5), "the file ends inside the block \"FEAbortTournament\""},
    };
    for (const auto& [text, fault] : damaged) {
        EXPECT_FALSE(formats::CheckFrontEndLayout(text, "Frontend.HDT", error));
        EXPECT_NE(error.find(fault), std::string::npos) << error;
    }
    // A renamed block gives an unknown name and also a missing one. The Restrat case looked for
    // the first; this one looks for the second.
    EXPECT_FALSE(formats::CheckFrontEndLayout(replaced("\nRestart\n", "\nRestart2\n"), "Frontend.HDT", error));
    EXPECT_NE(error.find("no block \"Restart\""), std::string::npos) << error;
}

}  // namespace
