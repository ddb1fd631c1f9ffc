#pragma once
// Occluders: the level's large solid volumes (building blocks, walls). The
// ones near the camera become screen outlines each time a render list is
// built, and an entity wholly inside a nearer outline is not drawn.
#include <cstdint>

#include "base/Vector.h"

class CEntity;

// One screen-space outline: up to six lines whose inside is
// dy (px - x0) - dx (py - y0) >= 0. A flat occluder keeps its plane where a
// box keeps its sixth line.
class CActiveOccluder {
public:
    struct Line {
        float x = 0.0f, y = 0.0f, dx = 0.0f, dy = 0.0f, length = 0.0f;
    };
    Line m_aLines[6];
    uint8_t m_nLines = 0;
    bool m_bFlat = false;
    float m_fPlane[4] = {};
    float m_fDistance = 0.0f;

    bool IsPointWithinOcclusionArea(float x, float y, float margin) const;
};

class COccluder {
public:
    float m_fLength = 0.0f, m_fWidth = 0.0f, m_fHeight = 0.0f;
    float m_fX = 0.0f, m_fY = 0.0f, m_fZ = 0.0f;
    uint16_t m_nAngle = 0;  // 65536 a turn
    int16_t m_nNext = -1;
    uint8_t m_nFlags = 0;
    int32_t m_nArea = 0;

    bool NearCamera() const;
    bool ProcessOneOccluder(CActiveOccluder* active) const;
};

class COcclusion {
public:
    static constexpr int kMaxOccluders = 350;
    static constexpr int kMaxActive = 48;

    static void Init();
    // A volume of the level: its centre, extents and heading in degrees.
    // Dropped when the table is full.
    static void AddOne(float x, float y, float z, float width, float length, float height, float heading, int area,
                       int flags);
    static void ProcessBeforeRendering();
    static bool OccluderHidesBehind(const CActiveOccluder* a, const CActiveOccluder* b);
    // Whether the entity lies wholly behind one of the frame's outlines.
    static bool IsEntityOccluded(const CEntity* entity);

    // Screen space for the outlines: pixels of W x H, depth along the view.
    // False when the point lies at depth 0.25 or nearer.
    static bool CalcScreenCoors(const CVector& world, CVector* screen);
    static bool CalcScreenCoors(const CVector& world, CVector* screen, float* scaleX, float* scaleY);
    static float ScreenWidth();
    static float ScreenHeight();

    static COccluder* aOccluders;
    static CActiveOccluder* aActiveOccluders;
    static int16_t FarAwayList, NearbyList, FreeList;
    static int16_t ListWalkThroughFA, PreviousListWalkThroughFA;
    static int NumOccludersOnMap;
    static int NumActiveOccluders;
};

bool IsPointOutsideLine(float x0, float y0, float dx, float dy, float px, float py, float limit);
bool IsPointInsideLine(float x0, float y0, float dx, float dy, float px, float py, float limit);
bool DoesInfiniteLineCrossFiniteLine(float p1x, float p1y, float p2x, float p2y, float x0, float y0, float dx,
                                     float dy);
bool DoesInfiniteLineTouchScreen(float x0, float y0, float dx, float dy);
