#pragma once
// interim(game/actiontree): the scripted conversations' cancel track is not
// built; cancelling only names itself.
#include "base/Trace.h"

class CancelConversationTrack {
public:
    static void DoCancel() { MARROWFEN_TRACE("CancelConversationTrack::DoCancel"); }
};
