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

    // Whether the area is a shop (codes 26, 28, 29, 30, 33, 34, 39, 44, 46,
    // 50 and 56).
    static bool AreaIsAStore(signed char area);

    // interim(game/world): the transition points and the area pickups come
    // with the area transitions; these do nothing yet.
    static void ResetTranstionPoints() {}
    static void AreaPickupLoad() {}

    // The props and prop action trees of the area being loaded.
    static void HandleProps() {}
    static void HandlePropActionTrees() {}
};

inline AreaTransitionManager g_AreaTransitionManagerObject;
inline AreaTransitionManager* g_AreaTransitionManager = &g_AreaTransitionManagerObject;
