#pragma once
// Skid marks: short-lived ribbons on the ground behind sliding wheels and
// skateboards. Each wheel or board registers its contact point every frame
// under its own identifier; points are added to its trail at a limited
// rate, and a trail no longer registered fades over a time that grows with
// its length.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"

class CTexture;

struct skidmark {
    static constexpr int kPoints = 16;
    enum State : uint8_t { kFree = 0, kGrowing = 1, kFading = 2 };
    // Ground points raised by 0.05, and each point's half width (the first
    // point's is 0, so every ribbon starts in a point).
    CVector m_aPos[kPoints];
    float m_aHalfWidth[kPoints] = {};
    uint32_t m_nId = 0;
    uint32_t m_lastUpdate = 0;
    uint32_t m_fadeStart = 0;
    uint32_t m_fadeEnd = 0;
    uint8_t m_nLast = 0;  // the trail has m_nLast + 1 points
    uint8_t m_nSurface = 0;
    uint8_t m_state = kFree;
    uint8_t m_bSkateboard = 0;
    uint8_t m_bRegistered = 0;
};

class Skidmarks {
public:
    static constexpr int kTrails = 32;
    // Surface 1 mud, 2 sand, 3 snow; others the default colour.
    static CRGBA SurfaceColour(uint8_t surface);

    // The trails (once), their textures from the "particle" dictionary;
    // every trail free.
    static void Init();
    // A wheel's or board's contact this frame: its owner's identifier, the
    // ground point, the wheel's sideways direction (x, y), the surface, the
    // width class (1 narrow, 2 wide, others the usual) and whether it is a
    // skateboard.
    static void RegisterOne(uintptr_t id, const CVector& at, float dirX, float dirY, uint8_t surface,
                            uint8_t widthClass, uint8_t skateboard);
    static void Update();
    static void Render();

    static inline skidmark aSkidmarks[kTrails];
    static inline CTexture* gpSkidTex = nullptr;
    static inline CTexture* gpSkateSkidTex = nullptr;
};
