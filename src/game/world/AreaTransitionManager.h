#pragma once
// interim(game/world): the area-transition manager's loading flag; transitions
// are still to come; the calls the game stages make do nothing.
class AreaTransitionManager {
public:
    bool m_bLoading = false;  // true while LoadArea runs

    static void StartUp();
    static void Update();
    static void Reset();
    // The loading-screen thread's callback while an area loads.
    static void Render();
    // The props and prop action trees of the area being loaded.
    static void HandleProps() {}
    static void HandlePropActionTrees() {}
};

inline AreaTransitionManager g_AreaTransitionManagerObject;
inline AreaTransitionManager* g_AreaTransitionManager = &g_AreaTransitionManagerObject;
