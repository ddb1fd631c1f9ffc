#pragma once
// Textured glow pillars of this frame (props, spray tags and beam
// markers), drawn once at the end of the main pass's effects.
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
    // How much of a beam shows at a distance from the camera: full up to
    // one unit short of its range, gone at the range.
    static float Fade(float distance, float range);
    static inline int beamCount = 0;
    static inline Beam ms_aBeams[kMaxBeams];
};
