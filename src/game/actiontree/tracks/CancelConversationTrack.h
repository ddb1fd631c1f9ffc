#pragma once
// "CancelConversation": a track without fields of its own that ends the
// scripted conversation now playing: its line ends on its next update and
// plays nothing further.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/tracks/DialogLineTrack.h"

class CancelConversationTrack : public Track {
    AT_CLASS_ID(CancelConversationTrack, Track)
public:
    bool Begin(ActionContext*) override {
        DoCancel();
        return false;
    }
    // Only while a dialogue line exists; the flag clears with the last one.
    static void DoCancel() {
        if (DialogLineTrack::RefCount > 0) DialogLineTrack::EndCurrentConversation = true;
    }
    static constexpr uint32_t kStoredSize = 0x18;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
