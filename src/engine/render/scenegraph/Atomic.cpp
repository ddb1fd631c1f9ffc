#include "engine/render/scenegraph/Atomic.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CAtomic::Init() {
    MARROWFEN_TRACE("CAtomic::Init");
}
