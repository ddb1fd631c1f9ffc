#include "game/progress/CollectiblesMgr.h"

#include "base/Trace.h"

void CCollectiblesMgr::Initialise() {
    MARROWFEN_TRACE("CCollectiblesMgr::Initialise");
}

void CCollectiblesMgr::SetAllTypeAvailable(int type, bool available) {}
