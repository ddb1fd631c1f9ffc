#include "game/render/VisibilityPlugins.h"

#include "base/Trace.h"
#include "game/camera/CameraManager.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CVisibilityPlugins::Initialise() {
    MARROWFEN_TRACE("CVisibilityPlugins::Initialise");
}

CFrame CVisibilityPlugins::m_pUniqueFrame;

void CVisibilityPlugins::RenderDrawFirstList() {}

void CVisibilityPlugins::SetPedDefaultLodDist() {
    const float d = 60.0f * g_CameraManager.m_fLODDistMultiplier;
    ms_pedLodDist = d * d;
}

CAtomic* CVisibilityPlugins::RenderPedCB(CAtomic* atomic) { return atomic; }
CAtomic* CVisibilityPlugins::RenderWheelAtomicCB(CAtomic* atomic) { return atomic; }
CAtomic* CVisibilityPlugins::RenderVehicleHiDetailCB(CAtomic* atomic) { return atomic; }
CAtomic* CVisibilityPlugins::RenderVehicleHiDetailAlphaCB(CAtomic* atomic) { return atomic; }
