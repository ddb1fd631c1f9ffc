#pragma once
// Localized heat haze: small shimmering patches of the screen behind fires
// and exhausts. Each of the ten sources drifts a few particles from its
// origin along its direction; each particle redraws a patch of the screen
// copy slightly displaced.
#include <cstdint>

#include "base/Vector.h"

constexpr int kHeatHazeParticles = 10;

// One heat-haze source.
struct HeatHazeSource {
    CVector origin;
    CVector position[kHeatHazeParticles];
    CVector direction;
    CVector spread;
    float speed[kHeatHazeParticles] = {};
    float intensity = 0.0f;
    float range = 0.0f;
    int32_t count = 0;  // 0: free; else 4..10
};

class CScreenParticles {
public:
    static constexpr int kHeatHazeEntries = 10;
    static constexpr int kMaxParticles = kHeatHazeParticles;
    static constexpr int kMaxDrawnPerFrame = 4;

    using LHTABLE = HeatHazeSource;

    // The index of a new entry, -1 when all ten are used.
    static int LocalizedHeatHazeTableAddEntry(const CVector& origin, const CVector& direction, float range,
                                              float intensity);
    static void LocalizedHeatHazeTableRemoveEntry(int index);
    static void LocalizedHeatHazeTableSetIntensity(int index, float intensity);
    static void LocalizedHeatHazeTableRemoveAllEntries();
    static void LocalizedHeatHazeTableClear() { LocalizedHeatHazeTableRemoveAllEntries(); }
    // Moves and draws the sources on screen, at most four a frame.
    static void LocalizedHeatHazeTableUpdate();
    // The screen rectangle (pixels) a square of that size at the point
    // covers; false behind the camera or off the screen.
    static bool ScreenClipProject(const CVector& point, float size, float* x, float* y, float* w, float* h);

    static inline LHTABLE m_pLHTable[kHeatHazeEntries];
    static inline int m_iLHTableEntries = 0;
    // Sources drawn by the last update.
    static inline int ms_nDrawnLastFrame = 0;

private:
    static float NewSpeed(const LHTABLE& e);
    static void LocalizedHeatHazeDraw(const CVector& position, float size);
};
