#pragma once
// Tracks that change an animated prop's state from a tree: a prop flag
// word written ("PropFlags") and a locker's opened state stored for the
// chapter ("PropSaveLockerState").
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

// "PropFlags": the context's prop's flag word set to the value, as the
// prop's own code sets it (raising the used and broken events).
class PropFlagsTrack : public Track {
public:
    void Reset() {
        m_nValue = 1;
        m_nIndex = 4;
    }
    bool Begin(ActionContext* context) override;
    int32_t m_nValue = 1;  // 24
    int32_t m_nIndex = 4;  // 28, 0 to 22
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "PropSaveLockerState": the player's target, when it is a locker, stores
// its opened state for the chapter.
class PropSaveLockerStateTrack : public Track {
public:
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
