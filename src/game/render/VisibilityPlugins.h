#pragma once
// interim(game/render): the visibility plug-ins; nothing is culled yet, and
// the shared frame atomics are drawn through is a bare matrix.
#include "base/Matrix.h"

class CVisibilityPlugins {
public:
    static void Initialise();
    static void RenderDrawFirstList();
    static CMatrix m_pUniqueFrame;
};
