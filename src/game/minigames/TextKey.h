#pragma once
// A text key copied into a game's fixed buffer: cut to fit, always ended,
// the rest cleared; a null key leaves the buffer empty.
#include <cstddef>
#include <cstring>

template <size_t N>
inline void CopyTextKey(char (&out)[N], const char* key) {
    std::memset(out, 0, N);
    if (key != nullptr) std::memcpy(out, key, strnlen(key, N - 1));
}
