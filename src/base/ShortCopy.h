#pragma once
// Copies of a few dozen bytes (names, short text fields) in overlapping
// fixed-size moves. A memcpy whose length the compiler only knows to be
// small is often expanded into a string-move instruction, whose start-up
// costs more than the whole copy of a short name.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace short_copy_detail {
// n bytes, kSize <= n <= 2 * kSize, as one kSize move from each end; the
// two overlap where n < 2 * kSize. Both are loaded before either is stored.
template <size_t kSize>
inline void CopyEnds(unsigned char* d, const unsigned char* s, size_t n) {
    unsigned char head[kSize], tail[kSize];
    std::memcpy(head, s, kSize);
    std::memcpy(tail, s + n - kSize, kSize);
    std::memcpy(d, head, kSize);
    std::memcpy(d + n - kSize, tail, kSize);
}
}  // namespace short_copy_detail

inline void CopyShort(void* destination, const void* source, size_t n) {
    using short_copy_detail::CopyEnds;
    auto* d = static_cast<unsigned char*>(destination);
    const auto* s = static_cast<const unsigned char*>(source);
    if (n >= 16) {
        if (n > 32)
            std::memcpy(d, s, n);
        else
            CopyEnds<16>(d, s, n);
    } else if (n >= 8) {
        CopyEnds<8>(d, s, n);
    } else if (n >= 4) {
        CopyEnds<4>(d, s, n);
    } else {
        for (size_t i = 0; i < n; ++i) d[i] = s[i];
    }
}
