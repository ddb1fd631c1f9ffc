#include "game/render/VisibilityPlugins.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CVisibilityPlugins::Initialise() {
    MARROWFEN_TRACE("CVisibilityPlugins::Initialise");
}

CFrame CVisibilityPlugins::m_pUniqueFrame;

void CVisibilityPlugins::RenderDrawFirstList() {}
