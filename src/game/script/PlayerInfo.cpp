#include "game/script/PlayerInfo.h"

#include "base/CallLog.h"

void CPlayerInfo::Clear() {
    calllog::Call("CPlayerInfo::Clear");
}
