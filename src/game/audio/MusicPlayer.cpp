/*
 * Runs two players, each a small state machine that drives one stream slot from a current piece
 * and a pending one. Play and preload requests fill only the pending piece, after a priority
 * check; UpdateState, reached through Service, stops the current piece, waits for the stream to
 * come free and then moves the pending piece into its place. SetState carries out each change on
 * the stream and records it. Service must be called regularly, since without it a request stays
 * pending and a finished piece is never noticed.
 */
#include "game/audio/MusicPlayer.h"

#include <algorithm>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/StreamManager.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/MissionProgress.h"
#include "game/core/ZipHashFile.h"

namespace {

// Start times are taken from this clock and fades from the pause-mode clock below; the two must
// not be mixed in one subtraction.
uint32_t PlayerNow() { return CTimer::m_snTimeInMilliseconds; }
int PlayerPauseNow() { return static_cast<int>(CTimer::m_snTimeInMillisecondsPauseMode); }
float PlayerClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

MusicPlayer& MusicPlayer::Player(int index) {
    static MusicPlayer players[2];
    // An index other than 1 gives player 0, so a bad index cannot reach outside the array.
    return players[index == 1 ? 1 : 0];
}

void MusicPlayer::InitPlayers() {
    Player(0).Init(StreamManager::kMusicStream);
    Player(1).Init(StreamManager::kAmbienceStream);
}

void MusicPlayer::Init(int slot) {
    m_Current = MusicPlayerState{};
    m_Pending = MusicPlayerState{};
    m_nSlot = slot;
    m_bInitialised = true;
    m_bOnMission = false;
}

// Null before Init; the methods below take a null stream as free and silent.
sndStream* MusicPlayer::GetStream() const { return m_bInitialised ? StreamManager::GetStream(m_nSlot) : nullptr; }

MusicPriorityEnum MusicPlayer::GetCurPriority() const {
    // The pending piece speaks for the player once there is one. If a mission-end piece (7) waits
    // for a script piece (6) to fade, a new script request is measured against 7 and dropped. A
    // piece that is stopping still counts until it is idle.
    if (m_Pending.m_eState != MusicPlayerState::IDLE) return m_Pending.m_ePriority;
    if (m_Current.m_eState != MusicPlayerState::IDLE) return m_Current.m_ePriority;
    return MUSIC_PRIORITY_NONE;
}

void MusicPlayer::Request(uint32_t hash, float volume, unsigned looping, MusicPriorityEnum priority,
                          uint16_t fadeIn, uint16_t fadeOut, MusicPlayerState::MusicPlayerStateEnum state) {
    if (static_cast<int32_t>(priority) < static_cast<int32_t>(GetCurPriority())) {
        MARROWFEN_TRACE("MusicPlayer::Dropped", m_nSlot, hash, int(priority));
        return;
    }
    // There is one pending place, so a request that passes the check overwrites an earlier one
    // that has not started yet.
    m_Pending.m_eState = state;
    m_Pending.m_ePriority = priority;
    m_Pending.m_nHash = hash;
    m_Pending.m_fVolume = volume;
    m_Pending.m_bLooping = looping != 0;
    m_Pending.m_nStartTime = 0;
    m_Pending.m_nFadeInTime = fadeIn;
    m_Pending.m_nFadeOutTime = fadeOut;
    MARROWFEN_TRACE("MusicPlayer::Pending", m_nSlot, hash, int(priority), int(state));
}

void MusicPlayer::PlayMusic(uint32_t hash, float volume, unsigned looping, MusicPriorityEnum priority,
                            uint16_t fadeIn, uint16_t fadeOut) {
    // A waiting request rules this shortcut out: it is about to replace the piece, so the repeat
    // has to go through Request and compete with it.
    if (priority == GetCurPriority() && m_Current.m_eState == MusicPlayerState::PLAYING && hash == m_Current.m_nHash &&
        m_Pending.m_eState == MusicPlayerState::IDLE) {
        // The piece playing again: only its volume and fades change.
        m_Current.m_fVolume = volume;
        // The new fade-out is used when the piece is next stopped; the fade-in is only stored, as
        // the piece is already running.
        m_Current.m_nFadeInTime = fadeIn;
        m_Current.m_nFadeOutTime = fadeOut;
        if (sndStream* s = GetStream()) s->Fade(PlayerClamp01(volume), PlayerPauseNow(), 500);
        return;
    }
    Request(hash, volume, looping, priority, fadeIn, fadeOut, MusicPlayerState::PLAYING);
}

void MusicPlayer::PlayMusic(const char* name, float volume, unsigned looping, MusicPriorityEnum priority) {
    PlayMusic(zipHashFile::Hash(name, true), volume, looping, priority, kNameFadeIn, kNameFadeOut);
}

void MusicPlayer::PreloadMusic(uint32_t hash, float volume, unsigned looping, MusicPriorityEnum priority,
                               uint16_t fadeIn, uint16_t fadeOut) {
    Request(hash, volume, looping, priority, fadeIn, fadeOut, MusicPlayerState::PRELOADED);
}

void MusicPlayer::PreloadMusic(const char* name, float volume, unsigned looping, MusicPriorityEnum priority,
                               uint16_t fadeIn, uint16_t fadeOut) {
    PreloadMusic(zipHashFile::Hash(name, true), volume, looping, priority, fadeIn, fadeOut);
}

void MusicPlayer::PlayPreloadedMusic(MusicPriorityEnum priority) {
    // Compared with the current piece alone, unlike the stop calls, because a preload still
    // pending has nothing in the stream to start.
    if (priority != MUSIC_PRIORITY_NONE && priority != m_Current.m_ePriority) return;
    if (m_Current.m_eState != MusicPlayerState::PRELOADED) return;
    StreamManager::PlayPreloadedStream(static_cast<unsigned>(m_nSlot));
    // Set directly and not through SetState, whose PLAYING case would issue a fresh play request
    // for the stream. The start hook already ran at the preload, and the stored fade-in is not
    // applied on this path.
    m_Current.m_eState = MusicPlayerState::PLAYING;
    m_Current.m_nStartTime = PlayerNow();
}

bool MusicPlayer::IsPreloadReady() const {
    const sndStream* s = GetStream();
    // A pending request would displace the preloaded piece at the next update, so the preload does
    // not count as ready while one waits.
    return m_Pending.m_eState == MusicPlayerState::IDLE && m_Current.m_eState == MusicPlayerState::PRELOADED &&
           s != nullptr && s->IsLoaded();
}

void MusicPlayer::StopMusic(MusicPriorityEnum priority) {
    if (priority != MUSIC_PRIORITY_NONE && priority != GetCurPriority()) return;
    // Cleared before SetState, which would otherwise halve the fade for a waiting piece of higher
    // priority.
    m_Pending.m_eState = MusicPlayerState::IDLE;
    // A piece already stopping is left alone, so that repeated calls do not restart its fade.
    if (m_Current.m_eState != MusicPlayerState::IDLE && m_Current.m_eState != MusicPlayerState::STOPPING)
        SetState(MusicPlayerState::STOPPING);
}

void MusicPlayer::StopMusicWithFade(MusicPriorityEnum priority, int fadeOut) {
    if (m_nSlot == 0) MARROWFEN_TRACE("MusicPlayer::StopMusicWithFade", int(priority), fadeOut);
    if (priority != MUSIC_PRIORITY_NONE && priority != GetCurPriority()) return;
    m_Pending.m_eState = MusicPlayerState::IDLE;
    if (m_Current.m_eState != MusicPlayerState::PRELOADED && m_Current.m_eState != MusicPlayerState::PLAYING) return;
    // A fadeOut of -1 keeps the piece's own time; other values are held to 0 to 65535, the range
    // of the 16-bit field, so 70000 becomes 65535.
    if (fadeOut != -1) m_Current.m_nFadeOutTime = static_cast<uint16_t>(std::clamp(fadeOut, 0, 0xFFFF));
    SetState(MusicPlayerState::STOPPING);
}

void MusicPlayer::SetState(MusicPlayerState::MusicPlayerStateEnum state) {
    sndStream* s = GetStream();
    MARROWFEN_TRACE("MusicPlayer::SetState", m_nSlot, int(state), m_Current.m_nHash);
    if ((state == MusicPlayerState::PRELOADED || state == MusicPlayerState::PLAYING) && ms_pOnStreamStart != nullptr)
        ms_pOnStreamStart();
    switch (state) {
        case MusicPlayerState::IDLE:
            break;
        case MusicPlayerState::STOPPING: {
            // A higher-priority piece waits half as long: a 2000 ms fade becomes 1000 ms. At equal
            // priority the full 2000 ms is kept.
            int fade = m_Current.m_nFadeOutTime;
            if (m_Pending.m_eState != MusicPlayerState::IDLE && m_Pending.m_ePriority > m_Current.m_ePriority)
                fade /= 2;
            if (s != nullptr) {
                if (m_Current.m_eState == MusicPlayerState::PRELOADED) {
                    // One still loading is stopped by the update once loaded.
                    if (s->GetMode() == AUDIO_LOADED) s->Stop();
                } else {
                    s->FadeOutAndStop(fade);
                }
            }
            break;
        }
        case MusicPlayerState::PRELOADED:
            m_Current.m_fVolume = PlayerClamp01(m_Current.m_fVolume);
            if (s != nullptr)
                s->PreloadInternal(nullptr, m_Current.m_nHash, m_Current.m_fVolume, 1, m_Current.m_bLooping, false);
            break;
        case MusicPlayerState::PLAYING: {
            const int priority = m_Current.m_ePriority;
            // Emitter and ambience pieces play in category 3, the others in category 1.
            const int category = priority == MUSIC_PRIORITY_EMITTER || priority == MUSIC_PRIORITY_AMBIENCE ? 3 : 1;
            m_Current.m_fVolume = PlayerClamp01(m_Current.m_fVolume);
            if (s != nullptr) {
                // The place is reset for each piece before it starts, and only an emitter piece
                // with a valid place is then given one.
                s->SetPosition(static_cast<CEntity*>(nullptr), static_cast<VolumeTableEnum>(1));
                if (priority == MUSIC_PRIORITY_EMITTER && ms_EmitterPlace.valid)
                    s->SetPosition(CVector(ms_EmitterPlace.x, ms_EmitterPlace.y, ms_EmitterPlace.z),
                                   static_cast<VolumeTableEnum>(ms_EmitterPlace.curve));
                s->PlayInternal(nullptr, m_Current.m_nHash, m_Current.m_fVolume, category, m_Current.m_bLooping);
                // A fade-in rises from silence.
                if (m_Current.m_nFadeInTime != 0)
                    s->Fade(0.0f, m_Current.m_fVolume, PlayerPauseNow(), m_Current.m_nFadeInTime);
            }
            m_Current.m_nStartTime = PlayerNow();
            break;
        }
    }
    // Written last, because the STOPPING case looks at the state being left to tell a preloaded
    // piece from a playing one.
    m_Current.m_eState = state;
}

void MusicPlayer::UpdateState() {
    sndStream* s = GetStream();
    const AudioStatus mode = s != nullptr ? s->GetMode() : AUDIO_FREE;
    const bool free = s == nullptr || s->IsFree();
    // Nothing is changed while the stream loads; stops and takeovers wait for a later update.
    if (mode == AUDIO_LOADING) return;
    if (m_Pending.m_eState != MusicPlayerState::IDLE) {
        // A replacement takes several updates: the first moves a playing piece to STOPPING, later
        // ones wait for the stream to be free, and the one that finds it free hands over.
        bool takeOver = false;
        switch (m_Current.m_eState) {
            case MusicPlayerState::STOPPING:
                // This mode can only have come from a real stream, so s needs no null check. A
                // loaded piece is not sounding and is stopped without a fade.
                if (mode == AUDIO_LOADED) {
                    s->Stop();
                } else if (free) {
                    takeOver = true;
                } else if (s != nullptr) {
                    s->FadeOutAndStop(500);
                }
                break;
            case MusicPlayerState::PRELOADED:
            case MusicPlayerState::PLAYING:
                SetState(MusicPlayerState::STOPPING);
                break;
            case MusicPlayerState::IDLE:
                takeOver = true;
                break;
        }
        if (takeOver) {
            // The pending piece is copied whole and its place emptied first; its m_eState says
            // whether SetState plays or preloads it.
            m_Current = m_Pending;
            m_Pending.m_eState = MusicPlayerState::IDLE;
            SetState(m_Current.m_eState);
        }
        return;
    }
    switch (m_Current.m_eState) {
        case MusicPlayerState::STOPPING:
            if (free) {
                SetState(MusicPlayerState::IDLE);
            } else if (s != nullptr) {
                s->FadeOutAndStop(500);
            }
            break;
        case MusicPlayerState::PLAYING:
            // A stream found free 300 ms after the start leaves the piece PLAYING; at 401 ms it
            // goes idle. The unsigned difference stays right when the clock wraps.
            if (free && PlayerNow() - m_Current.m_nStartTime > kEndGraceMs) SetState(MusicPlayerState::IDLE);
            break;
        // A preloaded piece waits for PlayPreloadedMusic or a stop, and an idle player has nothing
        // to do.
        default:
            break;
    }
}

void MusicPlayer::Service() {
    const bool allowed = gpScreamer != nullptr && gpScreamer->m_bMusicDuringCutscenes;
    // Returns before the mission check too, so a mission begun in a cutscene is acted on by the
    // first call after it.
    if (CutsceneActivity::ms_bProcessing && !allowed) return;
    const bool onMission = MissionProgress().OnMission();
    if (onMission != m_bOnMission) {
        // Only entering a mission stops the music, and script music is spared; leaving one just
        // flips the flag.
        if (!m_bOnMission && GetCurPriority() != MUSIC_PRIORITY_SCRIPT) StopMusic(MUSIC_PRIORITY_NONE);
        m_bOnMission = !m_bOnMission;
    }
    UpdateState();
}

bool MusicPlayer::StreamBusy() const {
    const sndStream* s = GetStream();
    return s != nullptr && (s->IsPaused() || s->IsPlaying());
}

bool MusicPlayer::StreamFading() const {
    const sndStream* s = GetStream();
    return s != nullptr && s->IsFading();
}

bool MusicPlayer::StreamFree() const {
    const sndStream* s = GetStream();
    // A missing stream reads as free here and as not busy in StreamBusy, so the two answers agree.
    return s == nullptr || s->IsFree();
}

bool MusicPlayer::StreamPaused() const {
    const sndStream* s = GetStream();
    return s != nullptr && s->IsPaused();
}

float MusicPlayer::StreamVolume() const {
    const sndStream* s = GetStream();
    return s != nullptr ? s->StoredVolume() : 0.0f;
}

void MusicPlayer::FadeStreamTo(float volume, unsigned ms) const {
    // Acts on the stream alone; the volume kept in m_Current stays as it was.
    StreamManager::FadeStream(m_nSlot, volume, ms);
}
