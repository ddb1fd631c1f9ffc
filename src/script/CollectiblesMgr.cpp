/*
 * Logs collectible set-up and availability changes; the type and flag are logged, not stored.
 */
#include "script/CollectiblesMgr.h"

#include "core/CallLog.h"

void CCollectiblesMgr::Initialise() {
    calllog::Call("CCollectiblesMgr::Initialise");
}

void CCollectiblesMgr::SetAllTypeAvailable(int type, bool available) {
    calllog::Call("CCollectiblesMgr::SetAllTypeAvailable", type, available);
}
