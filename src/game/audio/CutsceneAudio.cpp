#include "game/audio/CutsceneAudio.h"

#include "base/Trace.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/SfxAudioManager.h"

void cSfxAudioManager::PrepareForCutScene(const char* file, float volume) {
    MARROWFEN_TRACE("cSfxAudioManager::PrepareForCutScene", file != nullptr ? file : "", volume);
    SpeechManager::ClearAllSpeech();
    ms_interimCutsceneFile = file != nullptr ? file : "";
    ms_bInterimInCutscene = true;
    ms_bInterimCutscenePlaying = false;
}

void cSfxAudioManager::PlayCutSceneAudio() {
    MARROWFEN_TRACE("cSfxAudioManager::PlayCutSceneAudio");
    ms_bInterimCutscenePlaying = true;
}

// Nothing plays, so the fixed-time rule always holds: the cutscene's own
// clock is the audio's.
uint32_t cSfxAudioManager::GetCutscenePlayTime() { return CCutsceneMgr::GetCutsceneTimeInMilleseconds(); }

void cSfxAudioManager::CleanupAfterCutScene() {
    MARROWFEN_TRACE("cSfxAudioManager::CleanupAfterCutScene");
    StreamManager::StopStream(StreamManager::kCutsceneStream);
    ms_bInterimInCutscene = false;
    ms_bInterimCutscenePlaying = false;
    ms_interimCutsceneFile.clear();
}

void SpeechManager::ClearAllSpeech() { MARROWFEN_TRACE("SpeechManager::ClearAllSpeech"); }

void SpeechManager::RemoveAllSpeechForPed(const CPed*, int reason, int priority) {
    MARROWFEN_TRACE("SpeechManager::RemoveAllSpeechForPed", reason, priority);
}

void StreamManager::StopStream(int stream) {
    if (stream == kCutsceneStream) ms_interimCutsceneStream.clear();
}

void StreamManager::PreloadStream(const char* name, float volume, int stream, int flag) {
    MARROWFEN_TRACE("StreamManager::PreloadStream", name != nullptr ? name : "", volume, stream, flag);
    if (stream == kCutsceneStream) ms_interimCutsceneStream = name != nullptr ? name : "";
}
