/*
 * Escapes bytes one at a time into printable ASCII; a fixed-size name is first cut at its NUL or
 * its size, then escaped the same way.
 */
#include "host/PrintableText.h"

#include <cstring>

namespace platform {

std::string PrintableText(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned before the shift: byte 0xE9 gives digits 14 and 9, "\xe9", where a negative
        // char would index before kHex.
        const auto b = static_cast<unsigned char>(c);
        if (b == '\\') {
            out += "\\\\";
        } else if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

std::string PrintableName(const char* name, size_t size) {
    if (name == nullptr) return {};
    return PrintableText(std::string_view(name, strnlen(name, size)));
}

}  // namespace platform
