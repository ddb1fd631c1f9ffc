#pragma once
// The button-to-request map: the action request each button slot (0 to 19)
// stands for.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

class ActionMapButes : public Butes {
public:
    static constexpr int kTypes = 20;  // UserInput::Type 0 to 19
    static constexpr uint32_t kStoredSize = 104;

    void Reset() {
        for (auto& r : m_Requests) r = 0;
    }

    int32_t m_Requests[kTypes] = {};  // ActionIntention::ActionRequest values

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static inline ActionMapButes* s_pActionMapButes = nullptr;
};
