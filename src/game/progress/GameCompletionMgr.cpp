#include "game/progress/GameCompletionMgr.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CGameCompletionMgr::Initialise() {
    MARROWFEN_TRACE("CGameCompletionMgr::Initialise");
}
