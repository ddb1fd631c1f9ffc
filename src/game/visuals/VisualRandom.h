#pragma once
// A pseudo-random sequence of the drawing's own (the same minimal standard
// as the game's): the sky's stars, flickers and shimmers draw from it, so
// how often a frame is drawn never moves the game's own sequence, which the
// crowd and the scripts follow.
#include <cstdint>

namespace visuals {

inline int32_t& VisualRandomState() {
    static int32_t state = 180371;
    return state;
}

// The next number of a sequence kept in `state` (a drawing with a
// sequence of its own, which starts the same every time it is shown).
inline int32_t VisualRandomFrom(int32_t& state) {
    state = int32_t((int64_t(state) * 16807) % 2147483647);
    return state;
}

inline int32_t VisualRandom() { return VisualRandomFrom(VisualRandomState()); }

inline float VisualRandomReal() { return float(VisualRandom()) / 2147483648.0f; }

}  // namespace visuals
