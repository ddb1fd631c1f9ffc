// The lawn-mowing placement file: what the writer writes reads back, spaces
// round keys and numbers are cleaned away, and broken text (no section end,
// long lines, corners without numbers, binary bytes, nothing at all) keeps
// the defaults and says where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/MowerPlacement.h"

namespace {

using formats::MowerPlacement;

// Feeds small hand-made texts to the placement reader under the fixed name mow.txt and compares
// the lawns and error messages that come out. Read passes the caller's error list straight
// through, so each test hands in a fresh one and looks at it afterwards. Mentions then searches
// that list, while the lawns are checked by index: a MOWER1 section lands in lawns[0] and MOWER3
// in lawns[2].
MowerPlacement Read(const std::string& text, std::vector<std::string>& errors) {
    return formats::ReadMowerPlacement(text, "mow.txt", errors);
}

// Matches a piece of text inside any one message, so a case passes whatever the number or order of
// the errors.
bool Mentions(const std::vector<std::string>& errors, const std::string& what) {
    for (const auto& e : errors) {
        if (e.find(what) != std::string::npos) return true;
    }
    return false;
}

TEST(MowerPlacement, WrittenLawnsReadBack) {
    MowerPlacement p;
    auto& second = p.lawns[1];
    second.hasSection = true;
    // A section has a single Z line that supplies the height of its points, so all six points here
    // share 3.25.
    second.tl = {-4.5f, 20.0f, 3.25f};
    second.tr = {12.0f, 20.0f, 3.25f};
    second.bl = {-4.5f, 2.0f, 3.25f};
    second.br = {12.0f, 2.0f, 3.25f};
    second.player1 = {0.0f, 10.0f, 3.25f};
    second.player2 = {8.5f, 10.0f, 3.25f};
    std::vector<std::string> errors;
    const MowerPlacement back = Read(formats::BuildMowerPlacement(p), errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(back.lawns[0].hasSection);
    EXPECT_FALSE(back.lawns[2].hasSection);
    ASSERT_TRUE(back.lawns[1].hasSection);
    EXPECT_FLOAT_EQ(back.lawns[1].tl.x, -4.5f);
    EXPECT_FLOAT_EQ(back.lawns[1].br.y, 2.0f);
    EXPECT_FLOAT_EQ(back.lawns[1].br.z, 3.25f);
    EXPECT_FLOAT_EQ(back.lawns[1].player2.x, 8.5f);
    EXPECT_FLOAT_EQ(back.lawns[1].player2.z, 3.25f);
}

TEST(MowerPlacement, SpacesAreCleanedAndKeysFoundAnywhere) {
    std::vector<std::string> errors;
    const MowerPlacement p =
        Read("lawn MOWER3 by the pond\nZ = 2\nTL = 12.5 , -3\n  BR=1,2\nEND_SECTION\nPLAYER1 = 4 , 5\nEND\n"
             "MOWER1\nZ=9\nEND_SECTION\n",
             errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_FLOAT_EQ(p.lawns[2].tl.x, 12.5f);
    EXPECT_FLOAT_EQ(p.lawns[2].tl.y, -3.0f);
    EXPECT_FLOAT_EQ(p.lawns[2].tl.z, 2.0f);
    EXPECT_FLOAT_EQ(p.lawns[2].br.y, 2.0f);
    // PLAYER1 stands after END_SECTION in the text, yet it lands on the same lawn and takes that
    // lawn's Z of 2.
    EXPECT_FLOAT_EQ(p.lawns[2].player1.y, 5.0f);
    EXPECT_FLOAT_EQ(p.lawns[2].player1.z, 2.0f);
    // Nothing after "END" is read.
    EXPECT_FALSE(p.lawns[0].hasSection);
    // Only the spaces and the newline go; the tab and the carriage return stay.
    EXPECT_EQ(formats::StripSpacesAndNewLine(" a b\t\r\n"), "ab\t\r");
}

TEST(MowerPlacement, BrokenTextKeepsDefaultsAndSaysWhere) {
    const std::string longLine(300, 'x');
    struct Case {
        const char* name;
        std::string text;
        const char* said;
    };
    const Case cases[] = {
        {"no section end", "MOWER1\nZ=1\nTL=1,2\nTR=3,4\n", "END_SECTION"},
        {"over-long line", "MOWER1\nZ=1\nTL=1,2\n" + longLine + "\nEND_SECTION\nEND\n", "mow.txt:4"},
        {"corner without numbers", "MOWER1\nZ=1\nTL=1,2\nTR=\nBL=a,b\nEND_SECTION\nEND\n", "mow.txt:4"},
        {"binary bytes", std::string("MOWER1\nZ=1\nTL=1,2\nTR=\x01\xff\0,7\nEND_SECTION\nEND\n", 42), "mow.txt:4"},
        {"empty file", "", "END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        const MowerPlacement p = Read(c.text, errors);
        EXPECT_TRUE(Mentions(errors, c.said)) << (errors.empty() ? std::string("nothing said") : errors[0]);
        for (const auto& e : errors) EXPECT_EQ(e.rfind("mow.txt", 0), 0u) << e;
        if (!c.text.empty()) {
            EXPECT_FLOAT_EQ(p.lawns[0].tl.y, 2.0f);  // the good corner before the fault stays read
            // Only the first case has a readable TR=3,4; in the others the corner is missing or
            // unreadable and keeps its default of 0.
            EXPECT_FLOAT_EQ(p.lawns[0].tr.x, c.text.find("TR=3") != std::string::npos ? 3.0f : 0.0f);
        } else {
            EXPECT_FALSE(p.lawns[0].hasSection);
        }
    }
}

}  // namespace
