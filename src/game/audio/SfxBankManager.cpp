#include "game/audio/SfxBankManager.h"

#include "base/Trace.h"

void cSfxBankManager::LoadManualBank(int bank, bool, bool) { MARROWFEN_TRACE("cSfxBankManager::LoadManualBank", bank); }

void cSfxBankManager::UnLoadManualBank(int bank, bool, bool) {
    MARROWFEN_TRACE("cSfxBankManager::UnLoadManualBank", bank);
}

bool cSfxBankManager::TransferPropToWeaponUnload(int bank, int model) {
    MARROWFEN_TRACE("cSfxBankManager::TransferPropToWeaponUnload", bank, model);
    return false;
}

void cSfxBankManager::StartDVDLoadingMusic() {
    MARROWFEN_TRACE("cSfxBankManager::StartDVDLoadingMusic");
}

void cSfxBankManager::TimedBankLoad(int bank, int ms, bool) {
    MARROWFEN_TRACE("cSfxBankManager::TimedBankLoad", bank, ms);
}
