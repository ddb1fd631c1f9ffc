#include "game/audio/SfxAudioManager.h"

#include "base/Trace.h"
#include "base/Vector.h"

void cSfxAudioManager::PauseSound() {
    m_bSoundPaused = true;
}

void cSfxAudioManager::ContinueSound() {
    m_bSoundPaused = false;
}

void cSfxAudioManager::InitScreamer() {
    MARROWFEN_TRACE("cSfxAudioManager::InitScreamer");
    static cSfxAudioManager manager;
    gpScreamer = &manager;
}

void cSfxAudioManager::InitialiseBankManager() { MARROWFEN_TRACE("cSfxAudioManager::InitialiseBankManager"); }

void cSfxAudioManager::Initialise() {
    MARROWFEN_TRACE("cSfxAudioManager::Initialise");
    m_bSoundRunning = true;
}

SFXItem* cSfxAudioManager::PlaySound(uint64_t sound, const CVector*, int volumeTable, bool byPlayer) {
    MARROWFEN_TRACE("cSfxAudioManager::PlaySound", sound, volumeTable, byPlayer);
    return nullptr;
}

void cSfxAudioManager::PlayFrontEndSound(int sound, int flag) {
    MARROWFEN_TRACE("cSfxAudioManager::PlayFrontEndSound", sound, flag);
}

void cSfxAudioManager::Service() { MARROWFEN_TRACE("cSfxAudioManager::Service"); }
void cSfxAudioManager::PrepareForRestart() {}

void cSfxAudioManager::PlaySound(uint32_t sound, const CVector& at) {
    MARROWFEN_TRACE("cSfxAudioManager::PlaySound", sound, at.x, at.y, at.z);
}

void cSfxAudioManager::PlayLightBreak(const CVector& at) {
    MARROWFEN_TRACE("cSfxAudioManager::PlayLightBreak", at.x, at.y, at.z);
    ++ms_nInterimLightBreaks;
    ms_vecInterimLastLightBreak = at;
}
