/*
 * Checks the escaping that makes arbitrary bytes printable, for whole strings and for fixed-size
 * name fields.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/PrintableText.h"

namespace {

TEST(PrintableText, EscapesEveryByteATerminalWouldActOn) {
    // The backslash is doubled so that an escape in the output cannot be mistaken for the same
    // characters in the input. The string with a NUL is built with its length, 9, because a bare
    // literal would end at "cut".
    const struct {
        std::string in;
        const char* out;
    } cases[] = {
        {"Ferrywick_03.dff", "Ferrywick_03.dff"},
        {"", ""},
        {"\x1b[2Jgone", "\\x1b[2Jgone"},
        {std::string("cut\0short", 9), "cut\\x00short"},
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {"back\\slash", "back\\\\slash"},
        {"\x7f\x80\xff", "\\x7f\\x80\\xff"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::PrintableText(c.in), c.out) << c.out;
}

TEST(PrintableText, NameFieldsStopAtTheirNulOrTheirSize) {
    // There is no NUL here, so only the size stops the reading after 'd'.
    const char full[4] = {'a', 'b', '\x07', 'd'};
    EXPECT_EQ(platform::PrintableName(full, sizeof full), "ab\\x07d");
    const char shorter[6] = {'a', 'b', '\0', 'x', 'y', 'z'};
    EXPECT_EQ(platform::PrintableName(shorter, sizeof shorter), "ab");
    EXPECT_EQ(platform::PrintableName(nullptr, 8), "");
}

}  // namespace
