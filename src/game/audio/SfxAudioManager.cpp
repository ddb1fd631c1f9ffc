#include "game/audio/SfxAudioManager.h"

#include "base/CallLog.h"

void cSfxAudioManager::PauseSound() {
    calllog::Call("cSfxAudioManager::PauseSound");
    m_bSoundPaused = true;
}

void cSfxAudioManager::ContinueSound() {
    calllog::Call("cSfxAudioManager::ContinueSound");
    m_bSoundPaused = false;
}

void cSfxAudioManager::InitScreamer() {
    calllog::Call("cSfxAudioManager::InitScreamer");
    static cSfxAudioManager manager;
    gpScreamer = &manager;
}

void cSfxAudioManager::InitialiseBankManager() { calllog::Call("cSfxAudioManager::InitialiseBankManager"); }

void cSfxAudioManager::Initialise() {
    calllog::Call("cSfxAudioManager::Initialise");
    m_bSoundRunning = true;
}

void cSfxAudioManager::Service() { calllog::Call("cSfxAudioManager::Service"); }
void cSfxAudioManager::PrepareForRestart() { calllog::Call("cSfxAudioManager::PrepareForRestart"); }
