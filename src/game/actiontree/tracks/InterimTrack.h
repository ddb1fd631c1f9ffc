#pragma once
// interim(game/actiontree): stands in for every track class not built yet. It
// takes the track base fields (keep-alive flag, start and end time) from its
// record so that timing works, ignores the class's own fields (their layout is
// not declared yet) and does nothing while it runs.
#include "engine/actiontree/registry/TrackOrCondition.h"

class InterimTrack : public Track {
public:
    static const StoredLayout s_StoredLayout;
};
