#pragma once
// The name hash of sounds and streams.
#include <cstdint>

class zipHashFile {
public:
    // One-at-a-time hash of name with letters lowered and back slashes read
    // as forward slashes; a leading double quote is skipped and a closing
    // one ends the text. 0 for null.
    static uint32_t Hash(const char* name, bool unused = false) {
        (void)unused;
        if (name == nullptr) return 0;
        if (*name == '"') ++name;
        uint32_t h = 0;
        for (; *name != '\0' && *name != '"'; ++name) {
            char c = *name;
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c == '\\') c = '/';
            h += static_cast<uint8_t>(c);
            h += h << 10;
            h ^= h >> 6;
        }
        h += h << 3;
        h ^= h >> 11;
        h += h << 15;
        return h;
    }
};
