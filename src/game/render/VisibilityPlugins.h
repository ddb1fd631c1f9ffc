#pragma once
// interim(game/render): the visibility plug-ins; nothing is culled yet.
#include "engine/render/scenegraph/Frame.h"

class CVisibilityPlugins {
public:
    static void Initialise();
    static void RenderDrawFirstList();
    // The shared frame atomics without a frame of their own are drawn through.
    static CFrame m_pUniqueFrame;
};
