/*
 * Logs each call, with its arguments where it has them, and keeps no state.
 */
#include "game/script/CollectiblesMgr.h"

#include "base/CallLog.h"

void CCollectiblesMgr::Initialise() {
    calllog::Call("CCollectiblesMgr::Initialise");
}

void CCollectiblesMgr::SetAllTypeAvailable(int type, bool available) {
    calllog::Call("CCollectiblesMgr::SetAllTypeAvailable", type, available);
}
