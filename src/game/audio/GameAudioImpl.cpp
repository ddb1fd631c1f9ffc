#include "game/audio/GameAudioImpl.h"

#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"

void CGameAudioImpl::PlaySoundAt(const char* name, const CVector& at) {
    cSfxAudioManager::PlaySound(cSfxAudioManager::ConvertFromString(name), at);
}

void CGameAudioImpl::PlayLightBreak(const CVector& at) { cSfxAudioManager::PlayLightBreak(at); }

int CGameAudioImpl::EmitterId(const char* name) {
    return cSfxAudioManager::GetEmitterID(cSfxAudioManager::ConvertFromString(name));
}

int CGameAudioImpl::BankIndex(const char* name) { return cSfxBankManager::GetBankIndex(name); }

void CGameAudioImpl::LoadingMusic(bool playing) {
    if (playing) {
        cSfxBankManager::StartDVDLoadingMusic();
    } else {
        cSfxBankManager::StopDVDLoadingMusic();
    }
}

void CGameAudioImpl::PrepareForAreaTransition() {
    if (gpScreamer != nullptr) gpScreamer->PrepareForAreaTransition();
}

void CGameAudioImpl::SwapAreaBanks() { cSfxBankManager::AreaTransition(); }

void CGameAudioImpl::SetTriggerIndex(uint32_t nameHash, int index) { cSfxAudioManager::SetTriggerIndex(nameHash, index); }

CGameAudioImpl& TheGameAudio() {
    static CGameAudioImpl audio;
    return audio;
}

void CGameAudioImpl::PlayFootStep(uint32_t sound, const CVector& at, int volumeTable, float depth, int liquid) {
    // interim(game/audio): no sound is mapped to a ground texture yet, so
    // every footstep plays as a plain sound at its point on its curve; the
    // depth and liquid wait for the footstep player.
    (void)depth;
    (void)liquid;
    cSfxAudioManager::PlaySound(sound, at, volumeTable);
}
