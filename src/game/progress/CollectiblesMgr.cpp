#include "game/progress/CollectiblesMgr.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CCollectiblesMgr::Initialise() {
    MARROWFEN_TRACE("CCollectiblesMgr::Initialise");
}

void CCollectiblesMgr::SetAllTypeAvailable(int type, bool available) {}
