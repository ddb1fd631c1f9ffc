#include "game/audio/CutsceneAudio.h"

#include <atomic>

#include "base/SayOnce.h"
#include "base/Trace.h"
#include "game/core/CutsceneActivity.h"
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
uint32_t cSfxAudioManager::GetCutscenePlayTime() { return CutsceneActivity::TimerMs(); }

void cSfxAudioManager::CleanupAfterCutScene() {
    MARROWFEN_TRACE("cSfxAudioManager::CleanupAfterCutScene");
    StreamManager::StopStream(StreamManager::kCutsceneStream);
    ms_bInterimInCutscene = false;
    ms_bInterimCutscenePlaying = false;
    ms_interimCutsceneFile.clear();
}

void SpeechManager::ClearAllSpeech() { MARROWFEN_TRACE("SpeechManager::ClearAllSpeech"); }

void SpeechManager::PlayPickupWeapon(const CPed*) { MARROWFEN_TRACE("SpeechManager::PlayPickupWeapon"); }

void SpeechManager::RemoveAllSpeechForPed(const CPed*, int reason, int priority) {
    MARROWFEN_TRACE("SpeechManager::RemoveAllSpeechForPed", reason, priority);
}

namespace {
std::atomic<bool> s_SpeechSaid{false};
void SaySpeechMissing() {
    SayOnce(s_SpeechSaid, "SpeechManager: no speech database or speech streams yet; no line is ready");
}
}  // namespace

bool SpeechManager::IsPreloaded(bool other, int event, int line, const CPed* speaker) {
    (void)other;
    (void)event;
    (void)line;
    (void)speaker;
    SaySpeechMissing();
    return false;
}

bool SpeechLib::CanSpeak(unsigned int event, unsigned int model) {
    (void)event;
    (void)model;
    SaySpeechMissing();
    return false;
}
