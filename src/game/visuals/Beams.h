#pragma once
// interim(game/visuals): light beams; the markers props add each frame are
// kept (at most 32) but not drawn yet.
#include "base/ColourTypes.h"
#include "base/Matrix.h"

// One glowing decal of this frame: its frame (right, forward, up, position),
// colour, size, the range in metres it shows within and its effect
// texture by name.
struct Beam {
    CMatrix frame;
    CRGBA colour;
    float size = 0.0f;
    float range = 0.0f;
    const char* texture = nullptr;
};

class Beams {
public:
    static constexpr int kMaxBeams = 32;
    // False (and nothing kept) when this frame holds 32 already.
    static bool Add(const Beam& beam) {
        if (beamCount >= kMaxBeams) return false;
        ms_aBeams[beamCount++] = beam;
        return true;
    }
    static void Render();
    static inline int beamCount = 0;
    static inline Beam ms_aBeams[kMaxBeams];
};
