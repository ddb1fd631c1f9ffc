#pragma once
// interim(game/actiontree): stands in for every catalogue condition not built
// yet. It reads nothing of its stored image (its layout is not declared) and
// never holds, so nodes that need a catalogue condition do not play until it
// exists.
#include "engine/actiontree/registry/TrackOrCondition.h"

class InterimCondition : public Condition {
public:
    bool Match(ActionContext*) override { return false; }
    static const StoredLayout s_StoredLayout;
};
