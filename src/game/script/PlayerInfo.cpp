#include "game/script/PlayerInfo.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CPlayerInfo::Clear() {
    MARROWFEN_TRACE("CPlayerInfo::Clear");
}
