#include "base/Hash.h"

#include <cstring>

uint32_t HashStringJS(const char* text) {
    uint32_t h = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        h = h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    }
    return h & 0x7FFFFFFFu;
}

uint32_t HashUCstring(const char* name) {
    if (name == nullptr) return 0;
    // Folding on the fly gives the same key as upper-casing a copy first and
    // keeps the hash safe to call from any thread.
    uint32_t h = 0;
    int length = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        if (++length >= kMaxHashNameLength) return 0;
        h = HashUCstep(h, *p);
    }
    return h & 0x7FFFFFFFu;
}
