/*
 * Keeps the stream slots in one static array and passes playback requests to the sndStream held
 * there. Init has to run first: until it fills the array, GetStream returns null and the calls
 * built on it do nothing or return false. A sound is preloaded, then started, while Service moves
 * fades on and refreshes the speech flag. PrepareForAreaTransition and EndOfAreaTransition form a
 * bracket and need the same cutscene value, since it chooses which big-load permission is raised
 * and lowered again.
 */
#include "game/audio/StreamManager.h"

#include <algorithm>
#include <cstdio>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/GameState.h"
#include "game/core/SoundServices.h"

namespace {

constexpr const char* kSpeechContainer = "SPEECH";
constexpr const char* kMusicContainer = "MUSICAMB";
constexpr const char* kCutsContainer = "CUTS";
constexpr int kCutsceneCategory = 0;
constexpr int kStreamCategory = 2;

bool ArcadeRaceRunning() {
    const ISoundServices& services = SoundServices();
    for (const char* name : {"ArcadeRace", "ArcadeRace3D"}) {
        if (services.FindMission(name) >= 0 && services.MissionRunning(name)) return true;
    }
    return false;
}

// False for a plain area change, whatever the flag says; a null gpScreamer also counts as not
// kept.
bool MusicKeptThroughCutscene(bool cutscene) {
    return cutscene && gpScreamer != nullptr && gpScreamer->m_bMusicDuringCutscenes;
}

// Only ever moves the time later: with 5000 stored and the clock at 4200, a push of 500 gives 4700
// and 5000 stays. So the shorter push that ends a bracket cannot cut short the longer one from its
// start.
void PushMusicNoChangeTime(uint32_t ms) {
    uint32_t* until = StreamManager::ms_Hooks.musicNoChangesUntil;
    if (until != nullptr) *until = std::max(*until, CTimer::m_snTimeInMilliseconds + ms);
}

}  // namespace

void StreamManager::Init() {
    MARROWFEN_TRACE("StreamManager::Init");
    // Fills m_Streams, which the Create loop below reads; without it that loop would skip the null
    // slots.
    streamInitialise();
    RegisterZipFile(kSpeechContainer, true);
    RegisterZipFile(kMusicContainer, false);
    RegisterZipFile(kCutsContainer, false);
    // Row order is slot order, so the rows must stay in step with the slot constants in the class.
    const struct {
        const char* container;
        bool ownRead;
    } slots[kNumStreams] = {{kMusicContainer, false},
                            {kMusicContainer, false},
                            {kSpeechContainer, true},
                            {kSpeechContainer, true},
                            {kCutsContainer, false}};
    for (int i = 0; i < kNumStreams; ++i) {
        if (m_Streams[i] != nullptr) m_Streams[i]->Create(slots[i].container, slots[i].ownRead, false);
    }
    m_bInitialised = true;
}

bool StreamManager::streamInitialise() {
    sndStream::InitClass(kNumStreams);
    sndManager::Begin();
    for (int i = 0; i < kNumStreams; ++i) m_Streams[i] = sndStream::GetStream(i);
    return true;
}

// The pointers are dropped before the class behind them goes, so GetStream gives null from here
// on. ms_Hooks stays as set.
void StreamManager::Shutdown() {
    for (sndStream*& s : m_Streams) s = nullptr;
    sndStream::ShutdownClass();
    m_bInitialised = false;
    m_bInTransition = false;
    m_nSpeechPlaying = 0;
}

bool StreamManager::RegisterZipFile(const char* name, bool speech) {
    char path[256];
    std::snprintf(path, sizeof path, "audio/PLAYLIST/%s.BIN", name != nullptr ? name : "");
    return sndStream::SetZipFile(path, speech);
}

bool StreamManager::PreloadStream(const char* name, float volume, unsigned slot, unsigned looping) {
    MARROWFEN_TRACE("StreamManager::PreloadStream", name != nullptr ? name : "", volume, slot, looping);
    if (volume > 1.0f) volume = 1.0f;
    sndStream* s = GetStream(static_cast<int>(slot));
    if (s == nullptr) return false;
    // Slot 4 takes category 0 only while a cutscene is processing; at other times it plays in
    // category 2 like the rest.
    const int category = slot == kCutsceneStream && CutsceneActivity::ms_bProcessing ? kCutsceneCategory : kStreamCategory;
    return s->PreloadInternal(name, 0, volume, category, looping != 0, false);
}

bool StreamManager::PlayPreloadedStream(unsigned slot) {
    MARROWFEN_TRACE("StreamManager::PlayPreloadedStream", slot);
    sndStream* s = GetStream(static_cast<int>(slot));
    return s != nullptr && s->Start();
}

void StreamManager::StopStream(int slot) {
    MARROWFEN_TRACE("StreamManager::StopStream", slot);
    sndStream* s = GetStream(slot);
    if (s != nullptr && !s->IsFree()) s->Stop();
}

void StreamManager::StopAllStreams() {
    for (int i = 0; i < kNumStreams; ++i) StopStream(i);
}

void StreamManager::FadeStream(int slot, float target, unsigned ms) {
    sndStream* s = GetStream(slot);
    if (s == nullptr) return;
    // The start is stamped with the pause-mode clock, the one FaderType reads.
    s->Fade(target, static_cast<int>(CTimer::m_snTimeInMillisecondsPauseMode), static_cast<int>(ms));
}

void StreamManager::PauseStreams() {
    MARROWFEN_TRACE("StreamManager::PauseStreams");
    if (!m_bInitialised) return;
    for (sndStream* s : m_Streams) {
        if (s != nullptr) s->Pause();
    }
}

// During a cutscene only slot 4 is resumed, though PauseStreams paused every slot; the others stay
// paused after this call.
void StreamManager::ResumeStreams() {
    MARROWFEN_TRACE("StreamManager::ResumeStreams");
    if (!m_bInitialised) return;
    if (CutsceneActivity::ms_bProcessing) {
        if (m_Streams[kCutsceneStream] != nullptr) m_Streams[kCutsceneStream]->Resume();
        return;
    }
    for (sndStream* s : m_Streams) {
        if (s != nullptr) s->Resume();
    }
}

void StreamManager::Service() {
    ServiceFades();
    m_nSpeechPlaying = m_Streams[kSpeechStream0] != nullptr && m_Streams[kSpeechStream0]->IsPlaying() ? 1 : 0;
}

void StreamManager::ServiceFades() {
    for (sndStream* s : m_Streams) {
        if (s != nullptr) s->Update();
    }
}

// Finds the slot by the address of its file info, and the first match ends the search. A negative
// result means failure; zero or more counts as a finished read.
void StreamManager::AsyncCallback(int32_t result, DVDFileInfo* info) {
    // Only the slot's state is stored here; a failed read frees the slot at
    // the next service instead of playing what the buffer held.
    for (sndStream* s : m_Streams) {
        if (s != nullptr && s->FileInfo() == info) {
            s->ReadFinished(result >= 0);
            return;
        }
    }
}

void StreamManager::PrepareForAreaTransition(bool cutscene) {
    MARROWFEN_TRACE("StreamManager::PrepareForAreaTransition", cutscene);
    if (!cutscene && cSfxBankManager::CurrentArea() == CGameState::currArea) return;
    PushMusicNoChangeTime(1000);
    // An area change inside a cutscene whose sound is loaded leaves the slots alone, as the loop
    // would stop slot 4 with the others. The permission and ambience steps below still run.
    if (!(CutsceneActivity::ms_bProcessing && CutsceneActivity::ms_bSoundLoaded && !cutscene)) {
        for (int i = 0; i < kNumStreams; ++i) {
            sndStream* s = m_Streams[i];
            if (s == nullptr) continue;
            if (i == kMusicStream) {
                // Music is paused, not stopped, so that EndOfAreaTransition can resume it; an
                // arcade race or a cutscene that keeps its music leaves it untouched.
                if (!ArcadeRaceRunning() && !MusicKeptThroughCutscene(cutscene)) s->Pause();
            } else {
                s->Stop();
            }
        }
        m_bInTransition = true;
    }
    if (cutscene) sndManager::SetAllowBigSpeechTrack(true);
    else sndManager::SetAllowBigBankLoads(true);
    if (ms_Hooks.ambienceOnPlayer != nullptr) ms_Hooks.ambienceOnPlayer(CGameState::currArea == kAmbienceOnMusicArea ? 0 : 1);
}

void StreamManager::EndOfAreaTransition(bool cutscene) {
    MARROWFEN_TRACE("StreamManager::EndOfAreaTransition", cutscene);
    if (!cutscene && !cSfxBankManager::AreaTransitionFlag()) return;
    PushMusicNoChangeTime(500);
    // An area change that ends while a cutscene is processing leaves the music and m_bInTransition
    // as they are; a call with cutscene true does enter this block.
    if (!(CutsceneActivity::ms_bProcessing && !cutscene)) {
        if (!MusicKeptThroughCutscene(cutscene)) {
            // The hook is asked first, because resuming slot 0 is the fallback for when it is null
            // or returns false.
            const bool taken = ms_Hooks.musicEndOfAreaTransition != nullptr && ms_Hooks.musicEndOfAreaTransition();
            if (!taken && m_Streams[kMusicStream] != nullptr) m_Streams[kMusicStream]->Resume();
        }
        m_bInTransition = false;
    }
    if (cutscene) sndManager::SetAllowBigSpeechTrack(false);
    else sndManager::SetAllowBigBankLoads(false);
    cSfxBankManager::ClearAreaTransitionFlag();
}

bool StreamManager::IsStreamLoaded(int slot) {
    const sndStream* s = GetStream(slot);
    return s != nullptr && s->IsLoaded();
}

sndStream* StreamManager::GetStream(int slot) { return slot >= 0 && slot < kNumStreams ? m_Streams[slot] : nullptr; }
