#include "game/audio/CutsceneAudio.h"

#include <cstdio>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/AudioWii.h"
#include "game/audio/EmitterQueue.h"
#include "game/core/CutsceneActivity.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/StreamManager.h"
#include "host/Disc.h"
#include "host/OSThread.h"
#include "host/OSTime.h"
#include "host/Platform.h"
#include "host/PrintableText.h"

namespace {

constexpr int kCutsceneCurve = 1;
// The rounds the cutscene's start may wait for its sound.
constexpr int kMaxWaitRounds = 4000;

uint32_t NowMs() { return static_cast<uint32_t>(OSTicksToMilliseconds(OSGetTime())); }

// One round of the waits: the slots move on, the kit opens what was asked
// for and the disc's queued reads complete.
void WaitRound() {
    StreamManager::Service();
    if (AudioWii::sm_System != nullptr) AudioWii::sm_System->Update();
    platform::DiscPump();
}

// The cutscene's sound runs on the audio's clock only with a device that
// plays it; a headless run keeps the cutscene manager's own clock.
bool AudioClock() {
    return cSfxAudioManager::ms_bCutsceneSoundStarted && !platform::CurrentOptions().headless;
}

}  // namespace

void cSfxAudioManager::PrepareForCutScene(const char* file, float volume) {
    MARROWFEN_TRACE("cSfxAudioManager::PrepareForCutScene", file != nullptr ? file : "", volume);
    ms_nCutsceneAudioActive = 1;
    ms_cutsceneSound = file != nullptr ? file : "";
    ms_bCutsceneSoundStarted = false;
    SpeechManager::ClearAllSpeech();
    if (gpScreamer != nullptr) gpScreamer->m_FireAlarm.StopFireAlarm();
    EmitterQueue::Clear();
    EmitterQueue::SetEmittersOff(true);
    StreamManager::PrepareForAreaTransition(true);
    // The speech slots settle first (a read in flight completes).
    sndStream* speech[2] = {StreamManager::GetStream(StreamManager::kSpeechStream0),
                            StreamManager::GetStream(StreamManager::kSpeechStream1)};
    for (int round = 0; round < kMaxWaitRounds; ++round) {
        bool settled = true;
        for (sndStream* s : speech) {
            if (s == nullptr || s->GetMode() == AUDIO_FREE) continue;
            settled = false;
            s->Stop();
        }
        if (settled) break;
        WaitRound();
    }
    if (sndStream* cut = StreamManager::GetStream(StreamManager::kCutsceneStream))
        cut->SetPosition(static_cast<CEntity*>(nullptr), static_cast<VolumeTableEnum>(kCutsceneCurve));
    StreamManager::PreloadStream(file, volume, StreamManager::kCutsceneStream, 0);
}

void cSfxAudioManager::PlayCutSceneAudio() {
    MARROWFEN_TRACE("cSfxAudioManager::PlayCutSceneAudio");
    sndStream* cut = StreamManager::GetStream(StreamManager::kCutsceneStream);
    // Bounded by rounds and by time: a sound that does not load is named
    // and the cutscene runs on its own clock.
    const uint32_t begun = NowMs();
    for (int round = 0; cut != nullptr && cut->GetMode() == AUDIO_LOADING && round < kMaxWaitRounds; ++round) {
        if (NowMs() - begun >= kCutsceneSoundWaitMs) break;
        WaitRound();
        if (cut->GetMode() == AUDIO_LOADING) OSSleepMilliseconds(1);
    }
    if (cut != nullptr && cut->GetMode() == AUDIO_LOADING) StreamManager::StopStream(StreamManager::kCutsceneStream);
    ms_bCutsceneSoundStarted = cut != nullptr && cut->IsLoaded() &&
                               StreamManager::PlayPreloadedStream(StreamManager::kCutsceneStream);
    if (!ms_bCutsceneSoundStarted) {
        std::fprintf(stderr,
                     "marrowfen: the cutscene's sound \"%s\" did not load within %u ms; the cutscene plays on "
                     "without it\n",
                     platform::PrintableText(ms_cutsceneSound).c_str(), kCutsceneSoundWaitMs);
    }
    ms_nCutsceneStart = NowMs();
    ms_nCutsceneElapsed = 0;
}

uint32_t cSfxAudioManager::GetCutscenePlayTime() {
    if (!AudioClock()) return CutsceneActivity::TimerMs();
    const uint32_t now = NowMs();
    if (CTimer::ms_fTimeScale < 0.000001f) {
        ms_nCutsceneStart = now - ms_nCutsceneElapsed;
    } else {
        ms_nCutsceneElapsed = now - ms_nCutsceneStart;
    }
    return ms_nCutsceneElapsed;
}

void cSfxAudioManager::CleanupAfterCutScene() {
    MARROWFEN_TRACE("cSfxAudioManager::CleanupAfterCutScene");
    StreamManager::StopStream(StreamManager::kCutsceneStream);
    StreamManager::EndOfAreaTransition(true);
    ms_nCutsceneAudioActive = 0;
    EmitterQueue::SetEmittersOff(false);
    ms_bCutsceneSoundStarted = false;
    ms_cutsceneSound.clear();
}

