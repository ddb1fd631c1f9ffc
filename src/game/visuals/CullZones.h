#pragma once
// Attribute zones: boxes of the map with flag bits (no rain, subway seen)
// and a wanted-level drop, looked up for the camera and the player. No
// zone is ever added, so every flag reads clear.
#include <cstdint>

#include "base/Vector.h"

struct CAttributeZone {
    int16_t minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    uint16_t flags = 0;
    int16_t wantedLevelDrop = 0;
};

class CCullZones {
public:
    static constexpr int kMaxAttributeZones = 704;
    static constexpr uint16_t kNoRain = 0x8;
    static constexpr uint16_t kSubwayVisible = 0x80;

    static void Init();
    // One task a frame by the frame counter: the camera's flags (and the
    // subway's visibility) on 2, the player's on 6.
    static void Update();
    static bool PlayerNoRain() { return (CurrentFlags_Player & kNoRain) != 0; }
    static bool CamNoRain() { return (CurrentFlags_Camera & kNoRain) != 0; }
    // The OR of the flags of every zone strictly holding the point; the
    // largest drop of those into `wantedLevelDrop` when given.
    static int FindAttributesForCoors(const CVector& point, int* wantedLevelDrop);
    static void MarkSubwayAsInvisible(bool visible);

    static CAttributeZone* aAttributeZones;
    static int NumAttributeZones;
    static int32_t CurrentFlags_Camera;
    static int32_t CurrentFlags_Player;
    static int32_t CurrentWantedLevelDrop_Player;
    static bool bCurrentSubwayIsInvisible;
};
