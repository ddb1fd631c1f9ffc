/*
 * Logs the game-completion set-up call and keeps no progress data.
 */
#include "script/GameCompletionMgr.h"

#include "core/CallLog.h"

void CGameCompletionMgr::Initialise() {
    calllog::Call("CGameCompletionMgr::Initialise");
}
