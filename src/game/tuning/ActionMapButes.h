#pragma once
// The button-to-request map: the action request each button slot (0 to 19)
// stands for.
#include <cstdint>

#include "game/tuning/TuningRecord.h"

class ActionMapButes : public Butes {
public:
    static constexpr int kTypes = 20;  // UserInput::Type 0 to 19
    static constexpr uint32_t kStoredSize = 104;
    static_assert(kStoredSize == 24 + 4 * kTypes);

    void Reset() { ResetStored(); }

    // m_Requests[kTypes]: ActionIntention::ActionRequest values.
    MF_TUNING_MEMBERS(ActionMapButes)

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    static inline ActionMapButes* s_pActionMapButes = nullptr;
};
