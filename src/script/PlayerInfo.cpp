/*
 * Logs the player-record clear; no player data is altered.
 */
#include "script/PlayerInfo.h"

#include "core/CallLog.h"

void CPlayerInfo::Clear() {
    calllog::Call("CPlayerInfo::Clear");
}
