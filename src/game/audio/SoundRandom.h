#pragma once
// The sound scripts' random numbers: the game's own generator (Park-Miller,
// the same formulas as base::Random) with a sequence of its own, so that the
// sounds a run plays never move the game's random sequence: a headless run
// draws the same pictures with sound as without.
#include <cstdint>

namespace soundrandom {

// The next number, 1 to 2^31 − 2.
int32_t Random();
// low + a number below (high − low), as base::Random(low, high).
int32_t Random(int32_t low, int32_t high);
// A number below n: (Random() × n) >> 31.
int32_t Below(int32_t n);
// low to high, both included; low when high is not above it.
int32_t Inclusive(int32_t low, int32_t high);
// Uniform in (0, 1], as base::RandomReal.
float RandomReal();
// low + RandomReal() × (high − low), as CGeneral::GetRandomNumberInRange.
float InRange(float low, float high);
// The sequence's start (tests).
void Seed(int32_t seed);

}  // namespace soundrandom
