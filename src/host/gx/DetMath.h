#pragma once
// Elementary functions built from basic IEEE operations only, so that every
// machine and C library gives the same bits (library versions may differ in
// the last place between builds).
#include <cstdint>
#include <cstring>

namespace gx {

// 2^x, relative error about 1e-6.
inline float DetExp2(float x) {
    if (x < -126.0f) return 0.0f;
    if (x > 127.0f) x = 127.0f;
    float fl = static_cast<float>(static_cast<int>(x));
    if (fl > x) fl -= 1.0f;
    const float y = (x - fl) * 0.6931471805599453f;  // 0 <= y < ln 2
    float p = 1.0f / 40320.0f;
    p = p * y + 1.0f / 5040.0f;
    p = p * y + 1.0f / 720.0f;
    p = p * y + 1.0f / 120.0f;
    p = p * y + 1.0f / 24.0f;
    p = p * y + 1.0f / 6.0f;
    p = p * y + 0.5f;
    p = p * y + 1.0f;
    p = p * y + 1.0f;
    const uint32_t bits = static_cast<uint32_t>(static_cast<int32_t>(fl) + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, 4);
    return p * scale;
}

// log2(x) for x > 0 (-128 otherwise); exact at powers of two.
inline float DetLog2(float x) {
    if (!(x > 0.0f)) return -128.0f;
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    const int e = static_cast<int>((bits >> 23) & 0xFF) - 127;
    bits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &bits, 4);  // 1 <= m < 2
    // log2(m) = 2/ln2 · atanh(u), u = (m - 1) / (m + 1) <= 1/3.
    const float u = (m - 1.0f) / (m + 1.0f);
    const float u2 = u * u;
    float s = 1.0f / 11.0f;
    s = s * u2 + 1.0f / 9.0f;
    s = s * u2 + 1.0f / 7.0f;
    s = s * u2 + 1.0f / 5.0f;
    s = s * u2 + 1.0f / 3.0f;
    s = s * u2 + 1.0f;
    return static_cast<float>(e) + 2.8853900817779268f * u * s;
}

// cos of an angle in radians.
inline float DetCos(float x) {
    const float kTwoPi = 6.283185307179586f;
    const float kPi = 3.141592653589793f;
    const float n = static_cast<float>(static_cast<int>(x / kTwoPi));
    x -= n * kTwoPi;
    if (x < 0.0f) x = -x;
    if (x > kPi) x = kTwoPi - x;
    float sign = 1.0f;
    if (x > kPi * 0.5f) {
        x = kPi - x;
        sign = -1.0f;
    }
    const float x2 = x * x;
    float c = 1.0f / 479001600.0f;
    c = c * x2 - 1.0f / 3628800.0f;
    c = c * x2 + 1.0f / 40320.0f;
    c = c * x2 - 1.0f / 720.0f;
    c = c * x2 + 1.0f / 24.0f;
    c = c * x2 - 0.5f;
    c = c * x2 + 1.0f;
    return sign * c;
}

}  // namespace gx
