// The cover profile table: what the writer writes reads back, and broken
// text (comments only, names only, long names and lines, junk numbers,
// duplicates) keeps defaults and says where.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/PedCoverFile.h"
#include "writers/formats/PedCoverWriter.h"

namespace {

// Runs cover profile text through the reader and checks the profiles, the number of fields read
// from each and the list of faults. A line holds a name, seven reals and five whole numbers, so a
// complete profile has 13 fields, the name being field 1. Whatever the reader prints to stderr is
// captured and dropped here, since the tests take the faults from the returned table. The capture
// has to be closed after each read, before another one can start.
formats::PedCoverTable ReadPedCoverText(const std::string& text) {
    testing::internal::CaptureStderr();
    formats::PedCoverTable t = formats::ReadPedCover(text.data(), text.size(), "cover.dat");
    testing::internal::GetCapturedStderr();
    return t;
}

TEST(PedCoverFile, WrittenProfilesReadBack) {
    formats::PedCoverRecord hedge;
    hedge.name = "HedgeCrouch";
    hedge.reals = {0.25f, 8.0f, 4.5f, 0.0f, 2.5f, 0.125f, 0.75f};
    hedge.ints = {7, -2, 0, 11, 1};
    formats::PedCoverRecord plain;
    plain.name = "Plain";
    const std::string text = formats::WritePedCover({hedge, plain});
    const formats::PedCoverTable t = ReadPedCoverText(text);
    EXPECT_TRUE(t.faults.empty());
    EXPECT_EQ(formats::CountPedCoverProfiles(text.data(), text.size()), 2u);
    ASSERT_EQ(t.profiles.size(), 2u);
    EXPECT_EQ(t.profiles[0].name, "HedgeCrouch");
    EXPECT_EQ(t.profiles[0].fieldsRead, 13);
    // Compared exactly, not within a tolerance: the chosen values, such as 0.125, have exact
    // binary forms and short decimal ones.
    EXPECT_EQ(t.profiles[0].reals, hedge.reals);
    EXPECT_EQ(t.profiles[0].ints, hedge.ints);
    EXPECT_EQ(t.profiles[1].reals, formats::kPedCoverDefaultReals);
    EXPECT_EQ(t.profiles[1].line, 3);
}

TEST(PedCoverFile, SampleDiscTableReadsClean) {
    std::ifstream in(MARROWFEN_SOURCE_DIR "/data/disc/Config/Dat/PedCover.dat");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const formats::PedCoverTable t = ReadPedCoverText(s);
    EXPECT_TRUE(t.faults.empty()) << t.faults.front();
    // If the file could not be opened the text would be empty and give no faults, so this check is
    // what makes a missing file fail the test.
    ASSERT_GE(t.profiles.size(), 3u);
    for (const formats::PedCoverRecord& p : t.profiles) EXPECT_EQ(p.fieldsRead, 13) << p.name;
}

TEST(PedCoverFile, BrokenLinesKeepDefaultsAndSayWhere) {
    struct Case {
        const char* what;
        std::string text;
        size_t profiles;
        int fieldsRead;  // of the first profile
        const char* name;
        const char* fault;  // a part of the first fault, "" for none
    };
    const std::string longName(40, 'q');
    // All 13 fields come before the 400 spaces, so cutting the line loses only the 9 at its end
    // and the profile is still complete.
    const std::string longLine = "Drawn 1 2 3 4 5 6 7 1 2 3 4 1" + std::string(400, ' ') + "9";
    // Fields are counted from the name, so reals are 2 to 8 and whole numbers 9 to 13; 1.5 as the
    // first whole number is thus field 9. Reading a line stops at its first bad field: "Odd 0.5
    // ten 3 4" gives 2 fields, and the 3 and 4 are not used. A duplicate name is reported, but
    // both profiles are kept.
    const Case cases[] = {
        {"comments and blanks", "# one\n\n   \n\t# two\n,,\n", 0, 0, "", ""},
        {"name only", "Lonely\n", 1, 1, "Lonely", ""},
        {"name only, no line end", "  Lonely", 1, 1, "Lonely", ""},
        {"long name cut", longName + " 1 2\n", 1, 3, "qqqqqqqqqqqqqqqqqqqqqqq", "cover.dat: line 1: name"},
        {"long line cut", longLine + "\n", 1, 13, "Drawn", "cover.dat: line 1: line too long"},
        {"junk real", "Odd 0.5 ten 3 4\n", 1, 2, "Odd", "line 1: field 3 (\"ten\")"},
        {"number with a tail", "Odd 0.5 10x 3\n", 1, 2, "Odd", "field 3"},
        {"not finite", "Odd nan\n", 1, 1, "Odd", "field 2"},
        {"huge real", "Odd 1e99\n", 1, 1, "Odd", "field 2"},
        {"real where an int goes", "Odd 1 2 3 4 5 6 7 1.5 2\n", 1, 8, "Odd", "field 9"},
        {"int out of range", "Odd 1 2 3 4 5 6 7 99999999999\n", 1, 8, "Odd", "field 9"},
        {"commas and tabs", "Tidy,1,\t2 , 3\r\n", 1, 4, "Tidy", ""},
        {"duplicate", "Twin 1\nTwin 2\n", 2, 2, "Twin", "line 2: profile \"Twin\" already given on line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const formats::PedCoverTable t = ReadPedCoverText(c.text);
        // The counting function goes through the text on its own and has to agree with the reader,
        // even for lines that have faults.
        EXPECT_EQ(formats::CountPedCoverProfiles(c.text.data(), c.text.size()), c.profiles);
        ASSERT_EQ(t.profiles.size(), c.profiles);
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(t.faults.empty()) << t.faults.front();
        } else {
            ASSERT_FALSE(t.faults.empty());
            EXPECT_NE(t.faults.front().find(c.fault), std::string::npos) << t.faults.front();
        }
        if (c.profiles == 0) continue;
        const formats::PedCoverRecord& p = t.profiles[0];
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.fieldsRead, c.fieldsRead);
        // Every field from the first not read keeps its default.
        for (int i = std::max(0, p.fieldsRead - 1); i < formats::kPedCoverReals; ++i)
            EXPECT_EQ(p.reals[size_t(i)], formats::kPedCoverDefaultReals[size_t(i)]) << "real " << i;
        // Takes off the name and the seven reals to find the first whole number not read: 8 fields
        // give index 0, and 13 give 5, which checks none. Fewer than 8 would give a negative
        // index, so it is held at 0.
        for (int i = std::max(0, p.fieldsRead - 1 - formats::kPedCoverReals); i < formats::kPedCoverInts; ++i)
            EXPECT_EQ(p.ints[size_t(i)], formats::kPedCoverDefaultInts[size_t(i)]) << "int " << i;
    }
}

TEST(PedCoverFile, LongNameIsSaidOnceAndTheDuplicateCheckSeesTheCutName) {
    // The two names differ only in the y at the end of the second, beyond the point where both are
    // cut.
    const std::string name(30, 'z');
    const formats::PedCoverTable t = ReadPedCoverText(name + " 1\n" + name + "y 2\n");
    ASSERT_EQ(t.profiles.size(), 2u);
    // One fault for each long name, and the second cut name is the same.
    ASSERT_EQ(t.faults.size(), 3u);
    EXPECT_NE(t.faults[2].find("already given on line 1"), std::string::npos);
}

TEST(PedCoverFile, NoTextIsNoProfiles) {
    EXPECT_EQ(formats::CountPedCoverProfiles(nullptr, 0), 0u);
    // A null text with a size of 5 and a null file name still gives an empty table.
    EXPECT_TRUE(formats::ReadPedCover(nullptr, 5, nullptr).profiles.empty());
    const char nul[] = "Cut\0Hidden 1\n";
    // The size takes in the zero byte in the middle and leaves out only the terminator that the
    // compiler adds.
    const formats::PedCoverTable t = ReadPedCoverText(std::string(nul, sizeof nul - 1));
    // A NUL ends the line as the line reader does; the rest is the next.
    ASSERT_EQ(t.profiles.size(), 2u);
    EXPECT_EQ(t.profiles[0].name, "Cut");
}

}  // namespace
