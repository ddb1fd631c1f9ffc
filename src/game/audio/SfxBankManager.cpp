#include "game/audio/SfxBankManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void cSfxBankManager::StartDVDLoadingMusic() {
    MARROWFEN_TRACE("cSfxBankManager::StartDVDLoadingMusic");
}
