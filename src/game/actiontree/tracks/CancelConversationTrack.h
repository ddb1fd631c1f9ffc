#pragma once
// "CancelConversation": a track without fields of its own that ends the
// scripted conversation now playing.
// interim(game/actiontree): conversations are not built; cancelling only
// names itself, and the track does nothing while it plays.
#include <cstdint>

#include "base/Trace.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CancelConversationTrack : public Track {
    AT_CLASS_ID(CancelConversationTrack, Track)
public:
    static void DoCancel() { MARROWFEN_TRACE("CancelConversationTrack::DoCancel"); }
    static constexpr uint32_t kStoredSize = 0x18;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
