#pragma once
// interim(game/render): the visibility plug-ins; nothing is culled yet.
#include "engine/render/scenegraph/Frame.h"

class CAtomic;

class CVisibilityPlugins {
public:
    static void Initialise();
    static void RenderDrawFirstList();
    // The shared frame atomics without a frame of their own are drawn through.
    static CFrame m_pUniqueFrame;
    // The squared level-of-detail distance of peds.
    // interim(game/render): nothing reads it until peds draw by distance.
    static inline float ms_pedLodDist = 3600.0f;
    // Back to (60 × the camera's level-of-detail multiplier)².
    static void SetPedDefaultLodDist();
    // interim(game/render): the render callbacks the model descriptions give
    // their atomics; each lets its atomic draw (no distance, alpha or list).
    static CAtomic* RenderPedCB(CAtomic* atomic);
    static CAtomic* RenderWheelAtomicCB(CAtomic* atomic);
    static CAtomic* RenderVehicleHiDetailCB(CAtomic* atomic);
    static CAtomic* RenderVehicleHiDetailAlphaCB(CAtomic* atomic);
};
