#pragma once
// The game's one pseudo-random sequence (Park-Miller minimal standard) and the
// Mersenne Twister that turns a seed into its starting state.
#include <cstdint>

namespace base {

extern int32_t sRandomSeed;  // the Park-Miller state, 180371 at start
extern int32_t mti;          // next twister word; 625 = never seeded

int32_t Random();                      // next state, 1 .. 2^31-2
float RandomReal();                    // Random() / 2^31, in (0, 1]
int32_t Random(int32_t low, int32_t high);  // [low, high) for low < high
void SeedRandom(uint32_t seed);
void SeedRandomMT(uint32_t seed);
uint32_t RandomMT();

}  // namespace base
