#include "game/progress/GameCompletionMgr.h"

#include "base/Trace.h"

void CGameCompletionMgr::Initialise() {
    MARROWFEN_TRACE("CGameCompletionMgr::Initialise");
}
