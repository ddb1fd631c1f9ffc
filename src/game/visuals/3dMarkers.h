#pragma once
// The 3D markers: objective arrows, pickup halos and coloured light pillars
// over places of interest, each optionally with a radar blip. Owners place
// them every frame they want them shown; a marker not placed again is freed
// at the next render.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Matrix.h"
#include "base/Vector.h"

class C3dMarker {
public:
    CMatrix m_mat;
    int8_t m_nType = -1;  // -1: free
    bool m_bIsUsed = false;  // placed this frame
    bool m_bNeedsSnap = false;
    bool m_bOnGround = false;
    int32_t m_nBlip = -1;
    CRGBA m_colour{255, 255, 255, 255};
    uint32_t m_nStartTime = 0;
    float m_fSize = 1.0f;
    float m_fDistanceToPlayer = 0.0f;
    int16_t m_nIcon = -1;
    CVector m_vecPosition;
    CVector m_vecDirection;
    int16_t m_nMission = -1;
    void* m_pOwner = nullptr;

    void Reset();
    // Light-pillar types: 1 and 6 to 17.
    bool IsBeam() const { return m_nType == 1 || (m_nType >= 6 && m_nType <= 17); }
    // The arrows and the pickup halo, raised and bobbing.
    bool Bobs() const { return m_nType == 2 || m_nType == 3 || m_nType == 4 || m_nType == 5 || m_nType == 18; }
    // 0 within 1.5 units of the player, rising to 1 at 2.5.
    static float DistanceFade(float distanceToPlayer);
    void Render();
};

class C3dMarkers {
public:
    static constexpr int kNumMarkers = 35;
    static constexpr float kDrawRange = 150.0f;

    static void Init();
    static void Shutdown();
    static void Render();
    // The marker of the owner (or of the position and direction without
    // one) for this frame; null when every entry is placed this frame.
    static C3dMarker* PlaceMarker(signed char type, signed char icon, bool shortRange, CVector& position, float size,
                                  const CVector& direction, int mission, unsigned char red, unsigned char green,
                                  unsigned char blue, void* owner, bool followOwner, int blipType);
    // A small arrow over a pickup or projectile.
    static void AddMarkerHack(CVector& position, int model, void* owner);
    // Every marker of the owner forgets it; it goes at the next render.
    static void ReleaseMarkerFromEntity(void* owner);
    // Within 150 units of the player's centre in x and y.
    static bool InRangeOfMarker(const CVector& position);

    static inline C3dMarker m_aMarkerArray[kNumMarkers];
};
