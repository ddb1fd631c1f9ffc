/*
 * Checks the hashed keys made from names, and a parser that walks a string token by token. Keys
 * ignore case, and 0 stands for no name. The parser keeps a read position that moves forward, and
 * a small stack of saved positions lets a caller look ahead and come back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/TextParser.h"

TEST(ActionTreeName, KeysIgnoreCaseAndNeverSetTheTopBit) {
    EXPECT_EQ(ActionTreeName("Walk"), ActionTreeName("WALK"));
    EXPECT_EQ(ActionTreeName("walk"), ActionTreeName("WALK"));
    EXPECT_EQ(ActionTreeName(static_cast<const char*>(nullptr)).m_Value, 0u);
    EXPECT_EQ(ActionTreeName("").m_Value, 0u);
    // An integer is taken as the key unchanged, top bit included, unlike a hashed text, whose top
    // bit stays clear.
    EXPECT_EQ(ActionTreeName(-1).m_Value, 0xFFFFFFFFu);
    EXPECT_EQ(ActionTreeName("\xFF\xFF\xFF\xFF\xFF\xFF").m_Value & 0x80000000u, 0u);
    ActionTreeName name("Run");
    name.SetString(nullptr);
    EXPECT_EQ(name.m_Value, 0u);
}

TEST(ActionTreeName, CompareNeedsATextAndANonZeroKey) {
    ActionTreeName walk("Walk");
    EXPECT_TRUE(walk.compare("WALK"));
    EXPECT_FALSE(walk.compare(""));
    EXPECT_FALSE(walk.compare(nullptr));
    EXPECT_FALSE(walk.compare("Run"));
    ActionTreeName none(0);
    // A zero key matches no text, not even one that also hashes to zero.
    EXPECT_FALSE(none.compare(""));
    EXPECT_FALSE(none.compare("anything"));
}

TEST(TextParser, WalksTokensOfAPath) {
    TextParser parser("/Global/Player", "\\/");
    // The leading separator is skipped, so the first token is already a name.
    EXPECT_TRUE(parser.MatchCurrentToken("Global"));
    parser.GetNextToken();
    EXPECT_TRUE(parser.MatchCurrentToken("Player"));
    // A token has to match as a whole; a prefix of it is not enough.
    EXPECT_FALSE(parser.MatchCurrentToken("Play"));
    EXPECT_TRUE(parser.MatchCurrentTokenCaseInsensitive("pLAYER"));
    parser.GetNextToken();
    EXPECT_TRUE(parser.AtEnd());

    TextParser dots("../.", "/");
    EXPECT_FALSE(dots.MatchCurrentToken("."));
    EXPECT_TRUE(dots.MatchCurrentToken(".."));
    dots.GetNextToken();
    EXPECT_TRUE(dots.MatchCurrentToken("."));
}

TEST(TextParser, SearchPushPopAndNumbers) {
    TextParser parser("a b c d 000000000012345 1234567890123456 2.5", " ");
    parser.PushReadPosition();
    // Three steps lead from "a" to "d", and the pop then returns to "a".
    for (int i = 0; i < 3; ++i) parser.GetNextToken();
    EXPECT_TRUE(parser.MatchCurrentToken("d"));
    parser.PopReadPosition();
    EXPECT_TRUE(parser.MatchCurrentToken("a"));

    EXPECT_TRUE(parser.advanceToToken("000000000012345"));
    EXPECT_EQ(parser.GetTokenAsInt(), 12345);  // 15 characters still convert
    parser.GetNextToken();
    EXPECT_EQ(parser.GetTokenAsInt(), 0);  // 16 characters: too long
    parser.GetNextToken();
    EXPECT_FLOAT_EQ(parser.GetTokenAsFloat(), 2.5f);

    // A failed search uses up the rest of the text and leaves the parser at the end, so a caller
    // that still needs its place has to push it first.
    EXPECT_FALSE(parser.advanceToToken("missing"));
    EXPECT_TRUE(parser.AtEnd());
    EXPECT_STREQ(parser.GetCurrent(), "");

    // Pops without a push and pushes past the stack are harmless.
    TextParser small("x", " ");
    small.PopReadPosition();
    for (int i = 0; i < 12; ++i) small.PushReadPosition();
    // Ten positions fit, so the last two of the twelve pushes are dropped.
    EXPECT_EQ(small.m_Depth, 10);
}

TEST(TextParser, CopyTokenToBufferReportsTruncation) {
    TextParser parser("abcdef/gh", "/");
    char buffer[8];
    EXPECT_EQ(parser.copyTokenToBuffer(parser.GetCurrent(), buffer, sizeof(buffer), '\0', true), buffer);
    EXPECT_STREQ(buffer, "abcdef");
    char small[4];
    // Six characters need seven bytes. The copy keeps three and the terminator, so the buffer is
    // still a valid string, and null reports the cut.
    EXPECT_EQ(parser.copyTokenToBuffer(parser.GetCurrent(), small, sizeof(small), '\0', true), nullptr);
    EXPECT_STREQ(small, "abc");
    // Without separators the copy runs to the stop character or the end.
    EXPECT_EQ(parser.copyTokenToBuffer(parser.GetCurrent(), buffer, sizeof(buffer), 'g', false), buffer);
    // Seven characters and the terminator fill the eight bytes exactly.
    EXPECT_STREQ(buffer, "abcdef/");
}
