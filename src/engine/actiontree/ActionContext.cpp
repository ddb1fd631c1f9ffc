// interim(engine/actiontree): the contexts have no shared state to set up yet.
#include "engine/actiontree/ActionContext.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void ActionContext::Init() {
    MARROWFEN_TRACE("ActionContext::Init");
}
