/*
 * Checks the PedPop reader by giving it table text from three sources: the writer's output,
 * strings typed into the tests, and the sample disc. The invented texts go through ReadPedPopText,
 * which supplies a small area lookup and swallows the reader's messages, so the tests judge the
 * returned table alone: the ranges, the area blocks and the list of faults. The disc test calls
 * the reader directly with a lookup of its own. The tests share only constants and stateless
 * helpers, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/PedPopFile.h"
#include "writers/formats/PedPopWriter.h"

namespace {

// Three invented areas: "Harbour" 0, "Mill_Loft" 5, "Chapel" 9.
int PedPopTestArea(const char* name) {
    // Names must match exactly, case included. The -1 at the end tells the reader that a line
    // names no area.
    if (std::strcmp(name, "Harbour") == 0) return 0;
    if (std::strcmp(name, "Mill_Loft") == 0) return 5;
    if (std::strcmp(name, "Chapel") == 0) return 9;
    return -1;
}

// Passes the length along with the data, so a NUL inside the text reaches the reader too. The
// capture has to be ended by GetCapturedStderr, because googletest allows only one at a time; its
// text is dropped since the faults are also in the table.
formats::PedPopTable ReadPedPopText(const std::string& text) {
    testing::internal::CaptureStderr();
    formats::PedPopTable t = formats::ReadPedPop(text.data(), text.size(), "pop.dat", PedPopTestArea);
    testing::internal::GetCapturedStderr();
    return t;
}

const char* const kPedPopRanges = "60 30 50 40 20 35 6 0 3\n30 10 20 20 5 15\n";

TEST(PedPopFile, WrittenTableReadsBack) {
    formats::PedPopSource source;
    source.outdoorRanges = {61, 31, 51, 41, 21, 36};
    source.verticalTolerance = 7.5f;
    source.samplesPerLink = 4;
    source.interiorRanges = {32, 12, 22, 22, 6, 16};
    formats::PedPopSourceArea loft;
    loft.name = "Mill_Loft";
    // Only the third period is filled, yet four are expected back, so the writer must put out a
    // line for an untouched period as well. The thirteen numbers return as text, parted by single
    // blanks.
    loft.periods[2] = {9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 300};
    source.areas = {loft};
    const formats::PedPopTable t = ReadPedPopText(formats::WritePedPop(source));
    EXPECT_TRUE(t.faults.empty());
    EXPECT_EQ(t.outdoorFieldsRead, 9);
    EXPECT_EQ(t.interiorFieldsRead, 6);
    EXPECT_FLOAT_EQ(t.outdoorRanges[5], 36.0f);
    EXPECT_FLOAT_EQ(t.verticalTolerance, 7.5f);
    EXPECT_EQ(t.samplesPerLink, 4);
    EXPECT_FLOAT_EQ(t.interiorRanges[0], 32.0f);
    ASSERT_EQ(t.areas.size(), 1u);
    EXPECT_EQ(t.areas[0].area, 5);
    EXPECT_EQ(t.areas[0].periodsRead, 4);
    EXPECT_EQ(t.areas[0].periods[2], "9 1 2 3 4 5 6 7 8 9 10 11 300");
}

// The bare town's table: the same ranges and areas, every number 0.
TEST(PedPopFile, TableWithoutTownsfolkKeepsRangesAndEmptiesAreas) {
    // Mixes the forms a period line may take: a doubled blank, a comma, a comment between two
    // periods, and a lone number instead of thirteen. The comment must not use up one of the four
    // period lines.
    const std::string text = std::string("# a town\n") + kPedPopRanges +
                             "Harbour\n18  18 0 0 0 0 0 0 0 0 0 0 0\n# by day\n12,12 0 0 0 0 0 0 0 0 0 0 0\n"
                             "6 0 0 0 2 2 0 0 1 0 1 0 0\n3\nChapel\n4\n4\n4\n4\n";
    const formats::PedPopTable before = ReadPedPopText(text);
    const formats::PedPopTable t = ReadPedPopText(formats::PedPopWithoutTownsfolk(text));
    EXPECT_TRUE(t.faults.empty());
    EXPECT_EQ(t.outdoorRanges, before.outdoorRanges);
    EXPECT_EQ(t.interiorRanges, before.interiorRanges);
    EXPECT_EQ(t.samplesPerLink, 3);
    ASSERT_EQ(t.areas.size(), 2u);
    EXPECT_EQ(t.areas[0].area, 0);
    // Each number turns into 0 but their count stays: thirteen numbers give thirteen zeros, and
    // the lone "3" below gives a single "0".
    EXPECT_EQ(t.areas[0].periods[0], "0 0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(t.areas[0].periods[1], "0 0 0 0 0 0 0 0 0 0 0 0 0");  // a comma parts numbers too
    EXPECT_EQ(t.areas[0].periods[3], "0");
    EXPECT_EQ(t.areas[1].area, 9);
    EXPECT_EQ(t.areas[1].periodsRead, 4);
    EXPECT_EQ(t.areas[1].periods[2], "0");
}

TEST(PedPopFile, UnknownAreaIsPassedOverLineByLine) {
    // "Nowhere"'s four lines are each tried as an area name; "Chapel" among
    // them starts a block of its own.
    const formats::PedPopTable t = ReadPedPopText(std::string(kPedPopRanges) +
                                        "# comment\n\nNowhere\n1 0 0 0 0 0 0 0 0 0 0 0 0\nChapel\n"
                                        "2 1,1 0 0 0 0 0 0 0 0 0 0\n3\n4\n5\nHarbour\n6\n7\n8\n9\n");
    EXPECT_TRUE(t.faults.empty());
    ASSERT_EQ(t.areas.size(), 2u);
    EXPECT_EQ(t.areas[0].area, 9);
    EXPECT_EQ(t.areas[0].periods[0], "2 1 1 0 0 0 0 0 0 0 0 0 0");  // the comma is a blank
    EXPECT_EQ(t.areas[0].periods[3], "5");
    EXPECT_EQ(t.areas[1].area, 0);
    EXPECT_EQ(t.areas[1].line, 12);
}

TEST(PedPopFile, CorruptInputIsReportedAndBounded) {
    const struct {
        const char* what;
        // The NUL case gives its length, 21, by hand, since a string built from the bare literal
        // would end at the NUL. It expects no fault and four periods. In the overlong case the
        // refused line still counts as a period, hence 4 and not 3.
        std::string text;
        int faults;
        size_t areas;
        int periodsOfLast;
    } cases[] = {
        {"empty", "", 1, 0, 0},
        {"only comments", "# a\n#b\n", 1, 0, 0},
        {"short outdoor line", "60 30\n30 10 20 20 5 15\n", 1, 0, 0},
        {"words for ranges", "far near\nx\n", 2, 0, 0},
        {"block cut short", std::string(kPedPopRanges) + "Harbour\n4 1\n", 1, 1, 1},
        // Cut to a 349-digit number, which no field holds.
        {"overlong line", std::string(kPedPopRanges) + "Harbour\n" + std::string(1000, '7') + "\n1\n2\n3\n", 2, 1, 4},
        {"NUL inside", std::string(kPedPopRanges) + std::string("Harbour\n1\0junk\n2\n3\n4\n", 21), 0, 1, 4},
    };
    for (const auto& c : cases) {
        const formats::PedPopTable t = ReadPedPopText(c.text);
        EXPECT_EQ(static_cast<int>(t.faults.size()), c.faults) << c.what;
        ASSERT_EQ(t.areas.size(), c.areas) << c.what;
        // Four of the cases yield no area, and back() on an empty vector is undefined.
        if (!t.areas.empty()) {
            EXPECT_EQ(t.areas.back().periodsRead, c.periodsOfLast) << c.what;
            for (const std::string& p : t.areas.back().periods) EXPECT_LE(p.size(), formats::kPedPopLineMax) << c.what;
        }
    }
}

// Numbers too large for their fields are refused, naming file and line: a
// range, the integers of the first line and a period line's numbers. The
// fields from the refused one on keep their defaults.
TEST(PedPopFile, NumbersBeyondTheirFieldsAreRefused) {
    // This is 1 followed by 80 zeros, or 1e80, while a float ends near 3.4e38.
    const std::string digits81 = "1" + std::string(80, '0');
    const struct {
        const char* what;
        std::string text;
        std::string fault;
        // Reading a range line stops at the refused value, so the count is one less than the
        // value's position: value 9 leaves 8 fields read, value 3 leaves 2. The other range line
        // is unaffected and reads in full.
        int outdoorRead, interiorRead;
    } cases[] = {
        {"an 81-digit range", digits81 + " 30 50 40 20 35 6 0 3\n30 10 20 20 5 15\n",
         "pop.dat: line 1: value 1 is out of range; it and the rest of the line are not used", 0, 6},
        {"an integer beyond int", "60 30 50 40 20 35 6 0 99999999999\n30 10 20 20 5 15\n",
         "pop.dat: line 1: value 9 is out of range; it and the rest of the line are not used", 8, 6},
        {"an interior range", "60 30 50 40 20 35 6 0 3\n\n30 10 -" + digits81 + " 20 5 15\n",
         "pop.dat: line 3: value 3 is out of range; it and the rest of the line are not used", 9, 2},
        {"a period's number", std::string(kPedPopRanges) + "Harbour\n4 1\n" + digits81 + " 1\n2\n3\n",
         "pop.dat: line 5: a number is out of range; the line is not used", 9, 6},
    };
    for (const auto& c : cases) {
        const formats::PedPopTable t = ReadPedPopText(c.text);
        ASSERT_EQ(t.faults.size(), 1u) << c.what;
        EXPECT_EQ(t.faults[0], c.fault) << c.what;
        EXPECT_EQ(t.outdoorFieldsRead, c.outdoorRead) << c.what;
        EXPECT_EQ(t.interiorFieldsRead, c.interiorRead) << c.what;
    }
    const formats::PedPopTable t = ReadPedPopText(cases[3].text);
    ASSERT_EQ(t.areas.size(), 1u);
    // The refused line keeps its slot and leaves it empty, so the "2" after it is still period 2
    // and does not move up.
    EXPECT_EQ(t.areas[0].periods[1], "");
    EXPECT_EQ(t.areas[0].periods[2], "2");
}

TEST(PedPopFile, SampleDiscTableReadsWithoutFaults) {
    std::ifstream in(std::string(MARROWFEN_SOURCE_DIR) + "/data/disc/Config/Dat/PedPop.dat", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    // Despite its name it knows two areas only. It captures nothing, which is what lets the unary
    // plus below turn it into the plain function pointer handed to the reader.
    const auto anyArea = [](const char* name) -> int {
        return std::strcmp(name, "MainMap") == 0 ? 0 : std::strcmp(name, "Tenement") == 0 ? 36 : -1;
    };
    const std::string s = text.str();
    const formats::PedPopTable t = formats::ReadPedPop(s.data(), s.size(), "PedPop.dat", +anyArea);
    EXPECT_TRUE(t.faults.empty());
    EXPECT_EQ(t.outdoorFieldsRead, 9);
    ASSERT_EQ(t.areas.size(), 2u);  // School_Hallways is no area of this lookup
    EXPECT_EQ(t.areas[1].area, 36);
}

}  // namespace

