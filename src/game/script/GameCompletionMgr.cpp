/*
 * Logs the initialise call and does nothing else.
 */
#include "game/script/GameCompletionMgr.h"

#include "base/CallLog.h"

void CGameCompletionMgr::Initialise() {
    calllog::Call("CGameCompletionMgr::Initialise");
}
