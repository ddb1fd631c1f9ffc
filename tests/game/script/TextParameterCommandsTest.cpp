// The text parameters scripts collect before a print: keys and literal texts
// held within the list's limits.
#include <gtest/gtest.h>

#include <string>

#include "engine/script/ScriptVM.h"
#include "game/script/commands/TextCommands.h"

namespace {

// Feeds keys and literal texts to the parameter commands and reads back the static list they fill,
// then tests the UTF-8 to UTF-16 conversion by itself. The list's count is static too, so the
// fixture sets it to zero before and after each test.
class TextParameterCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = ScriptVM::Open();
        ASSERT_NE(L, nullptr);
        CMD_TEXT::s_iNumParameters = 0;
    }
    void TearDown() override {
        CMD_TEXT::s_iNumParameters = 0;
        ScriptVM::Close(L);
    }
    // The stack is emptied first so that the text is the command's sole argument; the command must
    // return no results.
    void Add(int (*command)(lua_State*), const std::string& text) {
        ScriptVM::SetTop(L, 0);
        ScriptVM::PushString(L, text.c_str());
        EXPECT_EQ(command(L), 0);
    }
    lua_State* L = nullptr;
};

TEST_F(TextParameterCommands, KeysAndLiteralsAreKeptInOrderAndCutToTheList) {
    Add(cmdTextAddParamString, std::string(200, 'K'));
    // The accented letter is two bytes and becomes one UTF-16 unit; the four-byte character
    // becomes a surrogate pair.
    Add(cmdTextAddNonLocalizedString, "Mar\xC3\xA9 \xF0\x9F\x90\xB8!");
    Add(cmdTextAddNonLocalizedString, std::string(300, 'z'));
    Add(cmdTextAddParamString, "DROPPED_FOURTH");
    ASSERT_EQ(CMD_TEXT::s_iNumParameters, 3) << "a fourth parameter is dropped";

    const ScriptTextParameter& key = CMD_TEXT::s_Parameters[0];
    EXPECT_EQ(key.m_nKind, ScriptTextParameter::kKey);
    EXPECT_EQ(std::string(key.m_Key), std::string(127, 'K')) << "cut to 127 characters";

    const ScriptTextParameter& literal = CMD_TEXT::s_Parameters[1];
    EXPECT_EQ(literal.m_nKind, ScriptTextParameter::kLiteral);
    EXPECT_EQ(std::u16string(literal.m_Literal), u"Mar\u00E9 \U0001F438!");
    // 300 characters are cut to 127 units followed by the ending zero.
    EXPECT_EQ(std::u16string(CMD_TEXT::s_Parameters[2].m_Literal).size(), 127u) << "no write past the list";
}

TEST(ScriptTextToUtf16, MalformedBytesAndShortBuffersAreHandled) {
    struct Case {
        const char* text;
        int size;
        std::u16string expected;
    };
    // A malformed byte gives one U+FFFD, so three bad bytes give three. The size includes the
    // ending zero: with size 4 there is room for three units, 'ab' takes two, and the pair is left
    // out whole instead of being split. Size 1 holds just the zero.
    const Case cases[] = {
        {"plain", 16, u"plain"},
        {"\xC3(", 16, u"\uFFFD("},                   // a lead without its continuation
        {"\xE2\x82", 16, u"\uFFFD\uFFFD"},           // cut short at the end
        {"\xC0\xAF", 16, u"\uFFFD\uFFFD"},           // an over-long form
        {"\xED\xA0\x80", 16, u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {"ab\xF0\x9F\x90\xB8", 4, u"ab"},           // a pair that does not fit whole
        {"abc", 1, u""},
    };
    for (const Case& c : cases) {
        char16_t out[16] = {};
        ScriptTextToUtf16(c.text, out, c.size);
        EXPECT_EQ(std::u16string(out), c.expected) << c.text;
    }
    // With no text and no buffer there is nothing to write to, so the call must return 0 without
    // touching either pointer.
    EXPECT_EQ(ScriptTextToUtf16(nullptr, nullptr, 0), 0);
}

}  // namespace
