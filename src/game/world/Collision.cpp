#include "game/world/Collision.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CCollision::Init() {
    MARROWFEN_TRACE("CCollision::Init");
}
