/*
 * Logs the request for loading music; no playback starts here.
 */
#include "audio/SfxBankManager.h"

#include "core/CallLog.h"

void cSfxBankManager::StartDVDLoadingMusic() {
    calllog::Call("cSfxBankManager::StartDVDLoadingMusic");
}
