#pragma once
// interim: the area-transition manager's loading flag; transitions are
// still to come.
class AreaTransitionManager {
public:
    bool m_bLoading = false;  // true while LoadArea runs
};

inline AreaTransitionManager g_AreaTransitionManagerObject;
inline AreaTransitionManager* g_AreaTransitionManager = &g_AreaTransitionManagerObject;
