#include "game/world/Object.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CObject::UpdateAll() { MARROWFEN_TRACE("CObject::UpdateAll"); }
