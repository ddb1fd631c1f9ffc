/*
 * Keeps two generators in global state. Random steps sRandomSeed, and RandomReal and the ranged
 * Random each use up one such step. RandomMT hands out words from sMt, refilling the table when
 * mti reaches its end; SeedRandom reseeds it and takes one word as the new sRandomSeed.
 */
#include "base/Random.h"

namespace base {

int32_t sRandomSeed = 180371;
int32_t mti = 625;

namespace {
constexpr int kN = 624;
constexpr int kM = 397;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr uint32_t kMag01[2] = {0u, 0x9908B0DFu};
uint32_t sMt[kN];
}  // namespace

int32_t Random() {
    // Schrage's method keeps every product inside 32 bits.
    constexpr int32_t q = 127773;
    constexpr int32_t r = 2836;
    int32_t seed = sRandomSeed;
    // A seed of 127773 gives 0 - 2836, and adding 2^31 - 1 makes it 2147480811, the same as 16807
    // * 127773.
    int32_t next = 16807 * (seed % q) - r * (seed / q);
    if (next <= 0) next += 0x7FFFFFFF;
    sRandomSeed = next;
    return next;
}

float RandomReal() { return static_cast<float>(Random()) / 2147483648.0f; }

int32_t Random(int32_t low, int32_t high) {
    // Scales by the high bits: for 10 and 20, a draw of 2^30 gives 10 + 5 = 15.
    int64_t product = static_cast<int64_t>(Random()) * (static_cast<int64_t>(high) - low);
    return low + static_cast<int32_t>(product >> 31);
}

void SeedRandomMT(uint32_t seed) {
    sMt[0] = seed;
    for (int i = 1; i < kN; ++i) {
        sMt[i] = 1812433253u * (sMt[i - 1] ^ (sMt[i - 1] >> 30)) + static_cast<uint32_t>(i);
    }
    mti = kN;
}

uint32_t RandomMT() {
    if (mti >= kN) {
        if (mti == kN + 1) SeedRandomMT(5489u);
        int k = 0;
        for (; k < kN - kM; ++k) {
            uint32_t y = (sMt[k] & kUpperMask) | (sMt[k + 1] & kLowerMask);
            sMt[k] = sMt[k + kM] ^ (y >> 1) ^ kMag01[y & 1u];
        }
        // From here k + kM would run past the table, so the index wraps to words already renewed
        // in this pass.
        for (; k < kN - 1; ++k) {
            uint32_t y = (sMt[k] & kUpperMask) | (sMt[k + 1] & kLowerMask);
            sMt[k] = sMt[k + (kM - kN)] ^ (y >> 1) ^ kMag01[y & 1u];
        }
        uint32_t y = (sMt[kN - 1] & kUpperMask) | (sMt[0] & kLowerMask);
        sMt[kN - 1] = sMt[kM - 1] ^ (y >> 1) ^ kMag01[y & 1u];
        mti = 0;
    }
    uint32_t y = sMt[mti++];
    y ^= (y >> 11);
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= (y >> 18);
    return y;
}

void SeedRandom(uint32_t seed) {
    SeedRandomMT(seed);
    sRandomSeed = static_cast<int32_t>(RandomMT());
}

}  // namespace base
