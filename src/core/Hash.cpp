#include "core/Hash.h"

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

namespace {
constexpr uint32_t Folded(char c) { return HashUCstep(0, c); }
}  // namespace

uint32_t HashUCstring(const char* name, size_t length) {
    // h * 131^4 + the four characters' share: the same sum in 32 bits as
    // four single steps, with one multiply on the chain instead of four.
    constexpr uint32_t k1 = 131u, k2 = k1 * k1, k3 = k2 * k1, k4 = k3 * k1;
    uint32_t h = 0;
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        h = h * k4 + Folded(name[i]) * k3 + Folded(name[i + 1]) * k2 + Folded(name[i + 2]) * k1 +
            Folded(name[i + 3]);
    }
    for (; i < length; ++i) h = HashUCstep(h, name[i]);
    return h & 0x7FFFFFFFu;
}
