#pragma once
// interim(game/render): the visibility plug-ins; nothing is culled yet.

class CVisibilityPlugins {
public:
    static void Initialise();
    static void RenderDrawFirstList();
};
