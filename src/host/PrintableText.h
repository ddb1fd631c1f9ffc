#pragma once
// Text from data files and scripts (names, lines, words) made safe to put
// in a message: printable ASCII stays as it is, a backslash becomes "\\"
// and every other byte "\xNN", so a garbled name cannot drive the terminal
// with an escape sequence, and a NUL inside it cannot cut the message short.
// Every tier's messages that print such text use it.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::string PrintableText(std::string_view text);
// A fixed-size name field: its bytes up to the first NUL, at most size.
std::string PrintableName(const char* name, size_t size);

}  // namespace platform
