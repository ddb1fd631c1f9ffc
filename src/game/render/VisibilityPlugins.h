#pragma once
// interim: the visibility plug-ins; nothing is culled yet.

class CVisibilityPlugins {
public:
    static void Initialise();
    static void RenderDrawFirstList();
};
