#include "game/audio/SfxBankManager.h"

#include "base/CallLog.h"

void cSfxBankManager::StartDVDLoadingMusic() {
    calllog::Call("cSfxBankManager::StartDVDLoadingMusic");
}
