#pragma once
// The immediate vertex calls' writer: each call appends its values,
// big-endian as the command stream carries them, to the open batch. The
// calls are inline (on the console they are stores to the write-gather
// pipe): one check for room, then the stores; growing the batch, or a call
// with no batch open, takes the out-of-line path.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gx {

// Write position and end of the open batch's bytes (both null while no
// batch is open).
struct ImmCursor {
    uint8_t* cur = nullptr;
    uint8_t* end = nullptr;
};
extern ImmCursor g_immCursor;

// Room for n more bytes past the write position (the batch holds more
// vertices than GXBegin announced); null while no batch is open.
uint8_t* ImmGrow(size_t n);

template <typename T>
inline void StoreBigEndian(uint8_t* dst, T v) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
    if constexpr (sizeof(T) == 1) {
        std::memcpy(dst, &v, 1);
    } else if constexpr (sizeof(T) == 2) {
        uint16_t b;
        std::memcpy(&b, &v, 2);
        b = static_cast<uint16_t>((b >> 8) | (b << 8));
        std::memcpy(dst, &b, 2);
    } else {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        b = __builtin_bswap32(b);
        std::memcpy(dst, &b, 4);
    }
}

template <typename... T>
inline void ImmStore(uint8_t* dst, T... v) {
    ((StoreBigEndian(dst, v), dst += sizeof(T)), ...);
    g_immCursor.cur = dst;
}

template <typename... T>
[[gnu::noinline]] void ImmPutSlow(T... v) {
    if (uint8_t* dst = ImmGrow((sizeof(T) + ...))) ImmStore(dst, v...);
}

template <typename... T>
inline void ImmPut(T... v) {
    uint8_t* dst = g_immCursor.cur;
    if (static_cast<size_t>(g_immCursor.end - dst) < (sizeof(T) + ...)) return ImmPutSlow(v...);
    ImmStore(dst, v...);
}

}  // namespace gx
