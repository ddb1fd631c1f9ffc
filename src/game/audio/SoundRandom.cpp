/*
 * One state feeds every helper, so a draw through one shifts what the others return next.
 */
#include "game/audio/SoundRandom.h"

namespace soundrandom {

namespace {
int32_t sState = 180371;
}

int32_t Random() {
    // Schrage's method for 16807 × state mod (2^31 − 1).
    constexpr int32_t kA = 16807, kM = 2147483647, kQ = kM / kA, kR = kM % kA;
    // With kQ 127773 and kR 2836, neither product exceeds 32 bits.
    int32_t next = kA * (sState % kQ) - kR * (sState / kQ);
    if (next <= 0) next += kM;
    sState = next;
    return next;
}

int32_t Below(int32_t n) { return static_cast<int32_t>((int64_t(Random()) * n) >> 31); }

int32_t Random(int32_t low, int32_t high) { return low + Below(high - low); }

int32_t Inclusive(int32_t low, int32_t high) { return high > low ? Random(low, high + 1) : low; }

float RandomReal() { return static_cast<float>(Random()) / 2147483648.0f; }

float InRange(float low, float high) { return low + RandomReal() * (high - low); }

// Seeds 0 and 2^31 − 1 would both lock the sequence at 2^31 − 1.
void Seed(int32_t seed) { sState = seed > 0 && seed < 2147483647 ? seed : 180371; }

}  // namespace soundrandom
