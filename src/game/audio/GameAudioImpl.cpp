#include "game/audio/GameAudioImpl.h"

#include "game/audio/SfxAudioManager.h"

void CGameAudioImpl::PlaySoundAt(const char* name, const CVector& at) {
    cSfxAudioManager::PlaySound(cSfxAudioManager::ConvertFromString(name), at);
}

void CGameAudioImpl::PlayLightBreak(const CVector& at) { cSfxAudioManager::PlayLightBreak(at); }

int CGameAudioImpl::EmitterId(const char* name) {
    return cSfxAudioManager::GetEmitterID(cSfxAudioManager::ConvertFromString(name));
}

CGameAudioImpl& TheGameAudio() {
    static CGameAudioImpl audio;
    return audio;
}
