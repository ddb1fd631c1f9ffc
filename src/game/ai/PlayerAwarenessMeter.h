#pragma once
// The player's audible range: how far his steps carry, from how fast he
// moves, whether he keeps to cover and what he walks on. Peds closer than
// it hear him.
#include <cstdint>

class CPed;

class PlayerAwarenessMeter {
public:
    static constexpr int kNumSurfaces = 66;

    // Once a frame from the player's update.
    static void Update(const CPed* player);
    // The range for a locomotion speed (0 standing, about 1.49 at a full
    // run) on a surface; 0 while hidden in a stealth prop.
    static float UpdateAudibleRange(float speed, bool inCover, bool hidden, unsigned surface);
    static float GetAudibleRange() { return g_fAudibleRange; }
    // The loudness factor of a surface; one above 65 takes surface 0's.
    static float GetSurfaceFactor(unsigned surface);

    static float g_fAudibleRange;
};
