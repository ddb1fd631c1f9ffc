#pragma once
// The test the manager's frame puts to every scripted static point, and
// what it reads of the world, taken once a frame.
#include <cmath>

#include "base/Vector.h"
#include "game/ai/POI.h"

inline float POIHorizontalDistance(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// What the deactivation test reads besides the point, taken once a frame.
struct POISurroundings {
    CVector player;
    int period = 0;
    bool inInterior = false;
    float heightLimit = 0.0f;
    float cull = 0.0f;
    // Beyond its radius by this much a use-radius point goes off.
    float radiusMargin = 0.0f;
};

// Whether poi, standing at at, is due to go off with the manager on.
inline bool POIDeactivationDue(const CStaticPOI& poi, const CVector& at, const POISurroundings& around) {
    if (!poi.m_bActivated) return false;
    if (poi.m_nType == 3 && poi.GetCurrentPedCount() > 0) return false;
    if (!poi.InPeriod(around.period)) return true;
    if (around.inInterior && !poi.m_bUseRadius)
        if (std::fabs(at.z - around.player.z) > around.heightLimit) return true;
    const float d = POIHorizontalDistance(at, around.player);
    return poi.m_bUseRadius ? d > poi.m_fRadius + around.radiusMargin : d > around.cull;
}
