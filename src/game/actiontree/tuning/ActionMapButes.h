#pragma once
// interim(game/actiontree): the button-to-request map, ahead of the tuning tree
// that loads it; not yet a record of the global tuning tree.
#include "engine/actiontree/ActionIntention.h"

class ActionMapButes {
public:
    static constexpr int kTypes = 20;  // UserInput::Type 0 to 19

    void Reset() {
        for (auto& r : m_Requests) r = ActionIntention::NONE;
    }

    ActionIntention::ActionRequest m_Requests[kTypes] = {};

    static inline ActionMapButes* s_pActionMapButes = nullptr;
};
