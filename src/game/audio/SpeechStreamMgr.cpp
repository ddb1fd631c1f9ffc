/*
 * Runs two speech channels, each a small state machine that loads an event's lip-sync data,
 * preloads one line's audio, plays it and lets it finish. SpeechPlayer picks a channel and gives
 * it the line through PrepareEvent; Update then moves both channels on by polling streaming, the
 * stream slots and the clock. SetState holds the work of entering and leaving states, so a line
 * dropped early is torn down there too. The channels share the current index, the current speaker
 * and the hooks. SpeechChannels::Init must run first: a channel's number picks its stream slot,
 * and both numbers are 0 until then.
 */
#include "game/audio/SpeechStreamMgr.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <string>

#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SndStream.h"
#include "game/audio/StreamManager.h"
#include "game/core/SoundServices.h"
#include "game/core/SpeechLinks.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/world/Entity.h"

namespace {

// One window covers both the lip-sync load and the audio preload; it is not renewed between them.
// A line prepared at 10000 may still be loading at 13000 and is dropped at 13001.
constexpr uint32_t kSpeechLoadWindowMs = 3000;
// For this long after the start, a free stream slot is not taken as the end of the line.
constexpr uint32_t kSpeechEarliestEndMs = 200;
constexpr int kSpeechStopFadeMs = 500;
constexpr int kSpeechWaitFadeMs = 200;
// Added to both ends of the sight test, so it lifts the line between them without changing their
// difference in height.
constexpr float kSpeechEarHeight = 0.9f;
constexpr float kSpeechOffScreenVolume = 0.9f;
constexpr int kSpeechStreamCategory = 2;
constexpr int kSpeechLipSyncRequestFlags = 13;

// Indexed by channel number, which stays fixed; s_SpeechCurrent alone says which of the two is
// current.
SpeechStreamMgrType s_SpeechChannelPair[2];
int s_SpeechCurrent = 0;
// Set when a line starts and cleared whenever a channel in kPlaying changes state.
CEntityPtr s_SpeechCurrentSpeaker;
// Members may be set singly: the Channel helpers below test their own hook for null and fall back
// to the game.
SpeechChannels::Hooks s_SpeechChannelHooks;
SpeechChannels::IndexToNameFn s_SpeechNameOf = nullptr;

uint32_t ChannelNow() { return s_SpeechChannelHooks.now != nullptr ? s_SpeechChannelHooks.now() : CTimer::m_snTimeInMilliseconds; }

CVector ChannelListener() { return s_SpeechChannelHooks.listener != nullptr ? s_SpeechChannelHooks.listener() : cSfxAudioManager::GetAudioFocusVector(); }

bool ChannelBlocked(const CVector& from, const CVector& to) {
    return s_SpeechChannelHooks.blocked != nullptr ? s_SpeechChannelHooks.blocked(from, to) : SoundServices().SightBlocked(from, to);
}

bool ChannelLipLoaded(int event) {
    if (s_SpeechChannelHooks.lipLoaded != nullptr) return s_SpeechChannelHooks.lipLoaded(event);
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(kSpeechLipSyncBase + event);
    return info != nullptr && info->IsLoaded();
}

bool ChannelLipLoading(int event) {
    if (s_SpeechChannelHooks.lipLoading != nullptr) return s_SpeechChannelHooks.lipLoading(event);
    // The entry is looked up first, so an event with none reads as not loading and IsModelLoading
    // is not reached.
    return CStreaming::GetStreamingInfoOrNull(kSpeechLipSyncBase + event) != nullptr &&
           CStreaming::IsModelLoading(kSpeechLipSyncBase + event);
}

void ChannelLipRequest(int event) {
    if (s_SpeechChannelHooks.lipRequest != nullptr) return s_SpeechChannelHooks.lipRequest(event);
    // An event without a streaming entry is not requested, so its line stays in kLoadingLipSync
    // until the load window drops it.
    if (CStreaming::GetStreamingInfoOrNull(kSpeechLipSyncBase + event) != nullptr)
        CStreaming::RequestModel(kSpeechLipSyncBase + event, kSpeechLipSyncRequestFlags);
}

void ChannelLipRelease(int event) {
    if (s_SpeechChannelHooks.lipRelease != nullptr) return s_SpeechChannelHooks.lipRelease(event);
    if (CStreaming::GetStreamingInfoOrNull(kSpeechLipSyncBase + event) != nullptr)
        CStreaming::RemoveModel(kSpeechLipSyncBase + event);
}

bool ChannelOffScreen(CEntity* e) { return e != nullptr && e->m_flags.Get(EF_OFF_SCREEN); }

// Started and heard (a loaded stream that never started has nothing to
// fade).
bool SpeechStreamSounding(const sndStream& s) {
    return s.GetMode() == AUDIO_PLAYING_ONCE || s.GetMode() == AUDIO_PLAYING_LOOPED;
}

// Both bounds are included.
bool PriorityBetween(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

// ---------------------------------------------------------------------------
// One channel

void SpeechStreamMgrType::Init(int number) {
    *this = SpeechStreamMgrType();
    // Must follow the assignment above, which puts the number back to 0.
    m_nNumber = number;
}

// Relies on the numbers being exactly 0 and 1.
SpeechStreamMgrType& SpeechStreamMgrType::OtherChannel() const { return s_SpeechChannelPair[1 - m_nNumber]; }

// A missing stream counts as free, so a channel without one can still leave kPlaying and
// kFinishing.
bool SpeechStreamMgrType::StreamFree() const {
    const sndStream* s = StreamManager::GetStream(StreamSlot());
    return s == nullptr || s->GetMode() == AUDIO_FREE;
}

// Takes over a line in two steps. Going idle first ends the old line while m_Record and m_PlayInfo
// still describe it; only then are they overwritten and the new load begun.
void SpeechStreamMgrType::PrepareEvent(SpeechEventPlayInfo& record, SpeechPlayInfo& playSlot, int sample) {
    SetState(kIdle);
    m_PlayInfo = playSlot;
    // The channel works from its own copy from here on, so both the copy and the caller's slot are
    // marked as not in use.
    m_PlayInfo.inUse = false;
    playSlot.inUse = false;
    // Noted now because the speaker pointer turns null on deletion; later a null alone could not
    // tell a deleted speaker from a line that had none.
    m_bHadSpeaker = m_PlayInfo.speaker.Get() != nullptr;
    m_Record = record;
    m_nLipSyncHandle = 0;
    m_nSample = static_cast<unsigned>(sample);
    m_nDeadline = ChannelNow() + kSpeechLoadWindowMs;
    m_nLipSyncSlotEvent = -1;
    SetState(kLoadingLipSync);
}

// Leaving work comes first, then the entry work of the new state, and m_eState is stored last, so
// everything called in between still sees the old state. Going from kFinishing to kIdle passes
// through the teardown twice; the fields cleared on the first pass keep its steps from being
// repeated.
void SpeechStreamMgrType::SetState(SpeechLoadState state) {
    MARROWFEN_TRACE("SpeechStreamMgrType::SetState", m_nNumber, static_cast<int>(m_eState), static_cast<int>(state));
    ISpeechLinks& links = SpeechLinks();
    SpeechStreamMgrType& other = OtherChannel();
    sndStream* stream = StreamManager::GetStream(StreamSlot());
    CEntity* speaker = Speaker();
    if (m_eState == kPlaying) SpeechChannels::SetCurrentSpeaker(nullptr);

    if ((state == kIdle || state == kFinishing) && IsBusy()) {
        // A line dropped before it started still tells its owner, and the answer is ignored here.
        // The pointer is cleared before the call, so a nested SetState cannot call it again.
        if (SpeechEventPlayInfo::StartedCallback cb = m_Record.startedCallback) {
            m_Record.startedCallback = nullptr;
            cb(speaker != nullptr ? GetEntityAsPed(speaker) : nullptr, m_Record.callbackData);
        }
        // A handle is non-zero only if the mouth was started. When the speaker has been deleted
        // there is no face to reset, so the handle is just freed.
        if (m_nLipSyncHandle != 0) {
            if (speaker != nullptr && links.IsPed(speaker) && !links.NoLipSync(speaker)) {
                links.EndAmbientLipSync(m_nLipSyncHandle, speaker);
                links.SetFacialAnimControl(speaker, false);
            } else {
                links.FreeLipSyncHandle(m_nLipSyncHandle);
            }
            m_nLipSyncHandle = 0;
        }
        if (m_nLipSyncSlotEvent >= 0 && other.IsBusy() && other.m_nLipSyncSlotEvent == m_nLipSyncSlotEvent) {
            // The other channel says the same event: it keeps the resource.
            m_nLipSyncSlotEvent = -1;
            links.UnDuplicateLipSync(m_nNumber);
        }
        if (m_nLipSyncSlotEvent >= 0) {
            ChannelLipRelease(m_nLipSyncSlotEvent);
            links.DestroyLipSync(m_nNumber);
            m_nLipSyncSlotEvent = -1;
        }
        // The fade outlasts this call, so a channel can be idle while its slot still sounds. That
        // is why code choosing a channel tests StreamFree as well as IsBusy.
        if (stream != nullptr && SpeechStreamSounding(*stream))
            stream->FadeOutAndStop(kSpeechStopFadeMs);
        else if (stream != nullptr && stream->GetMode() != AUDIO_FREE)
            stream->Stop();  // loaded or loading, never heard
        // The end is reported on kIdle and not on kFinishing, so a line that passes through both
        // is reported once, after its stream is free.
        if (state == kIdle) {
            if (speaker != nullptr) {
                links.SoundFinished(speaker, m_Record.event, m_Record.line);
                if (speaker->IsPlayerPed()) links.SetPlayerTalking(speaker, false);
            }
            m_PlayInfo.speaker = nullptr;
        }
    }

    switch (state) {
    case kLoadingLipSync:
        // The player counts as talking from the start of loading, before anything is heard, until
        // the channel goes idle.
        if (speaker != nullptr && speaker->IsPlayerPed()) links.SetPlayerTalking(speaker, true);
        if (m_nLipSyncHandle != 0) {
            links.FreeLipSyncHandle(m_nLipSyncHandle);
            m_nLipSyncHandle = 0;
        }
        if ((m_Record.requestFlags & kSpeechReqLipSync) != 0) {
            const int event = m_Record.event;
            // Three cases: a resource that is absent is requested, one on its way is left alone,
            // and one already loaded needs no request, so DuplicateLipSync is called for this slot
            // instead.
            if (!ChannelLipLoaded(event) && !ChannelLipLoading(event)) ChannelLipRequest(event);
            else if (ChannelLipLoaded(event)) links.DuplicateLipSync(m_nNumber);
            if (other.IsBusy() && other.m_nLipSyncSlotEvent == event) other.m_nLipSyncSlotEvent = -1;
            m_nLipSyncSlotEvent = event;
        } else {
            m_nLipSyncSlotEvent = -1;
        }
        break;
    case kPreloading:
        // A failed request is traced but the state still becomes kPreloading; UpdateState then
        // drops the line when the load window closes.
        if (!RequestSpeechStream(m_nSample, m_PlayInfo.volume, speaker))
            MARROWFEN_TRACE("SpeechStreamMgrType::LoadFailed", m_Record.event, m_Record.line, m_Record.speakerModel);
        break;
    case kPlaying: {
        // One speaker does not say two lines at once unless either line allows it; the older one
        // is faded out. This has to precede SetCurrentSpeaker below, because the other channel
        // clears the current speaker as it leaves kPlaying.
        if (other.IsBusy() && other.Speaker() == speaker && speaker != nullptr && !other.m_Record.CanSpeakTwice() &&
            !m_Record.CanSpeakTwice())
            other.SetState(kFinishing);
        SpeechChannels::SetCurrentSpeaker(speaker);
        const bool twoD = IsSpeech2d(m_Record);
        // The order of the cases matters: a speaker in the world comes first, then a fixed
        // position, and a 2D line with neither is played without a place.
        if (speaker != nullptr && !twoD) {
            PlaceAndVolume(true);
        } else if (m_Record.hasPosition) {
            if (stream != nullptr) stream->SetPosition(m_Record.position, m_PlayInfo.curve);
        } else if (speaker == nullptr && !twoD) {
            // Nowhere to be heard from: the line ends at once.
            m_eState = kPlaying;
            SetState(kFinishing);
            // Going on to the end of the function would write kPlaying over the kFinishing just
            // set.
            return;
        } else if (stream != nullptr) {
            stream->SetPosition(static_cast<CEntity*>(nullptr), static_cast<VolumeTableEnum>(1));
        }
        // Started after the placing above, so the first sound does not come from wherever the
        // stream was last put.
        if (stream != nullptr) stream->Start();
        if (speaker != nullptr) {
            // Where the line is heard from and how loud, as it starts.
            const CVector at = speaker->GetPosition();
            MARROWFEN_TRACE("SpeechStreamMgrType::Play", m_nNumber, static_cast<int>(m_Record.event), m_nSample, at.x,
                            at.y, at.z, m_fVolume, ChannelOffScreen(speaker));
        }
        // Decided once, at the start: a speaker who comes into view later in the line gets no lip
        // sync, and the handle stays 0.
        if (speaker != nullptr && links.IsPed(speaker) && !links.NoLipSync(speaker) && speaker->GetIsOnScreen()) {
            links.SetFacialAnimControl(speaker, true);
            m_nLipSyncHandle = links.StartAmbientLipSync(m_nNumber, m_nSample, speaker);
        }
        // The same field now means the earliest end instead of the load limit. A line started at
        // 5000 can be ended by a free slot from 5201 on.
        m_nDeadline = ChannelNow() + kSpeechEarliestEndMs;
        float seconds = 0.0f;
        // Whole milliseconds, so 2.5 s gives 2500; a length that is unknown or not positive is
        // passed on as 0.
        const unsigned ms = links.LipSyncLength(m_nNumber, m_nSample, seconds) && seconds > 0.0f
                                ? static_cast<unsigned>(seconds * 1000.0f)
                                : 0u;
        SpeechChannels::SubtitleDisplayCallback(m_Record.event, m_nSample, ms);
        break;
    }
    default:
        break;
    }
    m_eState = state;
}

// Without a speaker nothing is touched, so the stream keeps the place and volume it was last
// given.
void SpeechStreamMgrType::PlaceAndVolume(bool atStart) {
    sndStream* stream = StreamManager::GetStream(StreamSlot());
    CEntity* speaker = Speaker();
    if (speaker == nullptr) return;
    CVector at = speaker->GetPosition();
    float volume = ChannelOffScreen(speaker) ? kSpeechOffScreenVolume : 1.0f;
    if (atStart) {
        CVector ear = ChannelListener();
        ear.z += kSpeechEarHeight;
        at.z += kSpeechEarHeight;
        if ((m_Record.playFlags & kSpeechPlayOcclusion) != 0 && ChannelBlocked(ear, at)) {
            // Behind an obstacle: half volume on one level, fading to
            // silence 4 m above or below.
            const float dz = std::fabs(ear.z - at.z);
            // With dz = 2, a is 0.25 and the volume is multiplied by 0.25; an off-screen speaker
            // then starts at 0.9 * 0.25 = 0.225. From 4 m up a stays at 0.5, which keeps the
            // factor from going negative.
            const float a = dz > 4.0f ? 0.5f : 0.125f * dz;
            volume *= 0.5f - a;
        }
    }
    // Stored before the stream test, so Volume() is right even for a channel with no stream.
    m_fVolume = volume;
    if (stream == nullptr) return;
    stream->SetPosition(at, m_PlayInfo.curve);
    stream->SetVolume(volume, kSpeechStreamCategory);
}

// Runs one case per call: a state entered here is first polled on the next update.
void SpeechStreamMgrType::UpdateState() {
    const uint32_t now = ChannelNow();
    sndStream* stream = StreamManager::GetStream(StreamSlot());
    switch (m_eState) {
    case kLoadingLipSync:
        if (ChannelLipLoaded(m_Record.event)) {
            // The slot may still hold an earlier line. Preloading waits until it is free, and the
            // IsFading test below keeps the fade from being restarted on each update.
            if (StreamFree())
                SetState(kPreloading);
            else if (stream != nullptr && !stream->IsFading())
                stream->FadeOutAndStop(kSpeechWaitFadeMs);
        } else {
            ChannelLipRequest(m_Record.event);
        }
        // The state is tested again because SetState above may have moved on; a line that reaches
        // kPreloading just as the window closes is not dropped here.
        if (m_eState == kLoadingLipSync && now > m_nDeadline) SetState(kIdle);
        break;
    case kPreloading:
        // Tested before the deadline, so once the audio is loaded the window no longer applies and
        // a held line can wait longer than 3 seconds.
        if (stream != nullptr && stream->IsLoaded()) {
            if (SpeechEventPlayInfo::StartedCallback cb = m_Record.startedCallback) {
                CEntity* speaker = Speaker();
                // A false answer holds the line, and the callback is asked again on the next
                // update.
                if (!cb(speaker != nullptr ? GetEntityAsPed(speaker) : nullptr, m_Record.callbackData)) {
                    // A held line whose speaker has been deleted never
                    // starts: the channel is let go rather than held.
                    if (m_bHadSpeaker && speaker == nullptr) SetState(kIdle);
                    break;
                }
                // Cleared once leave is given, or the teardown in SetState would call it again
                // when the line ends.
                m_Record.startedCallback = nullptr;
                // The callback may itself have stopped this channel, in which case the line must
                // not start.
                if (m_eState == kPreloading) SetState(kPlaying);
            } else {
                SetState(kPlaying);
            }
        } else if (now > m_nDeadline) {
            SetState(kIdle);
        }
        break;
    case kPlaying:
        // The end is seen by the slot becoming free, not by the line's length.
        if (StreamFree() && now > m_nDeadline) {
            SetState(kFinishing);
        } else if (Speaker() != nullptr && !IsSpeech2d(m_Record)) {
            // Follows a moving speaker and picks up changes in whether he is on screen.
            PlaceAndVolume(false);
        }
        break;
    case kFinishing:
        // Waits out the fade, so that SoundFinished comes after the sound has gone.
        if (StreamFree()) SetState(kIdle);
        break;
    default:
        break;
    }
}

bool SpeechStreamMgrType::RequestSpeechStream(unsigned sample, float volume, CEntity* speaker) {
    (void)speaker;
    if (StreamManager::InTransition()) return false;
    sndStream* stream = StreamManager::GetStream(StreamSlot());
    if (stream == nullptr) return false;
    // Refused rather than overwritten: setting a new line would disturb a stream that is still
    // playing.
    if (stream->IsPlaying()) {
        MARROWFEN_TRACE("SpeechStreamMgrType::AlreadyPlaying", m_nNumber);
        return false;
    }
    // The sample must be set first, since the preload call is given no name or number of its own.
    stream->SetSpeechLine(m_nNumber, sample);
    return stream->PreloadInternal(nullptr, 0, volume, kSpeechStreamCategory, false, true);
}

bool SpeechStreamMgrType::IsPreloaded(int event, int line, const CPed* ped) const {
    if (m_eState != kPreloading || m_Record.event != event) return false;
    if (line != -1 && m_Record.line != line) return false;
    if (ped != nullptr && reinterpret_cast<const void*>(Speaker()) != reinterpret_cast<const void*>(ped) &&
        GetEntityAsPed(Speaker()) != ped)
        return false;
    // A line in this condition is either held by its startedCallback or about to start on the next
    // update.
    const sndStream* stream = StreamManager::GetStream(StreamSlot());
    return stream != nullptr && stream->IsLoaded();
}

// ---------------------------------------------------------------------------
// The pair

void SpeechChannels::Init() {
    // A plain reset: unlike StopSpeechStreamer it reports no end of line and stops no stream.
    s_SpeechChannelPair[0].Init(0);
    s_SpeechChannelPair[1].Init(1);
    s_SpeechCurrent = 0;
    s_SpeechCurrentSpeaker = nullptr;
}

// An index other than 1 gives channel 0, so the array is not overrun.
SpeechStreamMgrType& SpeechChannels::Channel(int i) { return s_SpeechChannelPair[i == 1 ? 1 : 0]; }
SpeechStreamMgrType& SpeechChannels::Current() { return s_SpeechChannelPair[s_SpeechCurrent]; }
SpeechStreamMgrType& SpeechChannels::GetOtherSpeechInfo() { return s_SpeechChannelPair[1 - s_SpeechCurrent]; }
// Just the index changes. References taken earlier from Current() still name the same channel,
// which may now be the other one.
void SpeechChannels::SwapSpeechStreams() { s_SpeechCurrent = 1 - s_SpeechCurrent; }
int SpeechChannels::CurrentIndex() { return s_SpeechCurrent; }
CEntity* SpeechChannels::CurrentSpeaker() { return s_SpeechCurrentSpeaker.Get(); }
void SpeechChannels::SetCurrentSpeaker(CEntity* e) { s_SpeechCurrentSpeaker = e; }
void SpeechChannels::SetHooks(const Hooks& hooks) { s_SpeechChannelHooks = hooks; }
void SpeechChannels::SetEventNames(IndexToNameFn toName) { s_SpeechNameOf = toName; }

const char* SpeechChannels::EventName(int event) {
    const char* name = s_SpeechNameOf != nullptr ? s_SpeechNameOf(event) : nullptr;
    return name != nullptr ? name : "";
}

// A name of eight letters followed by 42 gives 42. The ninth character must be a digit, because
// atoi would turn other text into 0, which is a valid event; numbers from kNumSpeechEvents up are
// refused too.
int SpeechChannels::LipSyncIndex(const char* name) {
    // The number after the entry name's eight letters.
    if (name == nullptr || std::strlen(name) <= 8 || std::isdigit(static_cast<unsigned char>(name[8])) == 0) return -1;
    const int event = std::atoi(name + 8);
    return event >= 0 && event < kNumSpeechEvents ? event : -1;
}

void SpeechChannels::Update() {
    // When the current channel starts a line and sends this one to kFinishing, this one has
    // already had its turn and goes idle on the next call at the earliest.
    GetOtherSpeechInfo().UpdateState();
    Current().UpdateState();
}

// Says whether the record may take the channel, by rank first and then by kind. A record of
// priority 16 that outranks one of priority 11 may replace it while it loads, but not once it
// plays.
bool SpeechChannels::CanEventPlay(const SpeechStreamMgrType& channel, const SpeechEventPlayInfo& record) {
    if (!channel.IsBusy()) return true;
    // A tie counts against the newcomer, so equal lines do not cut each other off.
    if (SpeechEventPlayInfo::Compare(channel.Record(), record) >= 0) return false;
    // Bumps, chatter, taunts, fights, conversations and "other" lines never
    // interrupt.
    if (PriorityBetween(record.priority, 1, 10) || PriorityBetween(record.priority, 12, 15)) return false;
    // An announcement under way gives way only to the player and missions.
    if (channel.State() == SpeechStreamMgrType::kPlaying && channel.Record().priority == 11)
        return PriorityBetween(record.priority, 22, 24);
    return true;
}

bool SpeechChannels::PedIsTalking(const CEntity* ped, int priority) {
    for (const SpeechStreamMgrType* c : {&Current(), &GetOtherSpeechInfo()}) {
        // A line that is fading out does not count as talk, so it does not hold back the speaker's
        // next one.
        if (c->State() == SpeechStreamMgrType::kIdle || c->State() == SpeechStreamMgrType::kFinishing) continue;
        if (ped != nullptr && c->Speaker() != ped) continue;
        // Strictly above: a priority of 12 finds a line of 11 but not another of 12.
        if (priority == -1 || priority > c->Record().priority) return true;
    }
    return false;
}

// Tests in order: both channels barred, a repeated event, the speaker's own lines, then room on
// either channel. A 0 does not say which channel; SpeechPlayer works that out for itself.
int SpeechChannels::IsSpeechStreamOpen(SpeechEventPlayInfo& record, void* playSlot) {
    SpeechStreamMgrType& cur = Current();
    SpeechStreamMgrType& oth = GetOtherSpeechInfo();
    if (!CanEventPlay(cur, record) && !CanEventPlay(oth, record)) return 2;
    if ((record.queueFlags & kSpeechQueueDropSameEvent) != 0) {
        // Compares models rather than entities, so two speakers with the same model count as one
        // here.
        for (const SpeechStreamMgrType* c : {&cur, &oth})
            if (c->IsBusy() && c->Record().speakerModel == record.speakerModel && c->Record().event == record.event)
                return 3;
    }
    const SpeechPlayInfo* slot = static_cast<const SpeechPlayInfo*>(playSlot);
    if (slot != nullptr && slot->speaker.Get() != nullptr) {
        CEntity* speaker = slot->speaker.Get();
        // Set when this speaker already holds a line that ranks lower or is not in kPlaying; such
        // a line may give way to his new one.
        bool replace = false;
        for (const SpeechStreamMgrType* c : {&cur, &oth}) {
            if (!c->IsBusy() || c->Speaker() != speaker) continue;
            if (c->Record().EffectivePriority() < record.EffectivePriority() ||
                c->State() != SpeechStreamMgrType::kPlaying)
                replace = true;
        }
        if (replace && (record.playFlags & kSpeechPlayKeepOwn) == 0) return 0;
        if (!record.CanSpeakTwice() && PedIsTalking(speaker, -1)) return 1;
    }
    const bool interrupt = (record.queueFlags & kSpeechQueueInterrupt) != 0;
    // Idle is not enough: the stream must also be free, as an earlier line may still be fading in
    // it.
    if (!cur.IsBusy() && cur.StreamFree()) return 0;
    if (cur.IsBusy() && SpeechEventPlayInfo::Compare(cur.Record(), record) < 0 && interrupt) return 0;
    if (!oth.IsBusy() && oth.StreamFree()) return 0;
    if (oth.IsBusy() && SpeechEventPlayInfo::Compare(oth.Record(), record) < 0 && interrupt) return 0;
    return 2;
}

void SpeechChannels::SetLipSyncBuffer(int event, const uint8_t* buffer, int size) {
    SpeechStreamMgrType& cur = Current();
    SpeechStreamMgrType& oth = GetOtherSpeechInfo();
    // Both channels may be waiting for the same event. The data then goes to the current channel's
    // slot, and the last argument of LoadLipSync says that the other one shares it.
    const bool curHas = cur.IsBusy() && cur.Record().event == event;
    const bool othHas = oth.IsBusy() && oth.Record().event == event;
    const int slot = curHas ? cur.Number() : (othHas ? oth.Number() : -1);
    // The lines that wanted this event may have been dropped while it loaded.
    if (slot < 0) return;
    if (!SpeechLinks().LoadLipSync(slot, buffer, size, curHas && othHas)) {
        // A damaged block: the event's lines are dropped.
        static std::atomic<bool> s_said{false};
        const std::string msg = "speech: the lip-sync data of event " + std::to_string(event) +
                                " is damaged; its lines are not spoken";
        SayOnce(s_said, msg.c_str());
        // Both are checked, since either or both may hold the event; going idle reports their end
        // now instead of leaving them to run on.
        for (SpeechStreamMgrType* c : {&cur, &oth})
            if (c->IsBusy() && c->Record().event == event) c->SetState(SpeechStreamMgrType::kIdle);
    }
}

int SpeechChannels::SubtitleDisplayCallback(unsigned event, unsigned sample, unsigned milliseconds) {
    (void)event;
    // Room for S, the ten digits of the largest 32-bit number and the terminator; sample 1234
    // gives S1234.
    char key[16];
    std::snprintf(key, sizeof key, "S%u", sample);
    SpeechLinks().ShowSubtitle(key, milliseconds);
    return 0;
}

// Makes room but does not refuse: with both channels busy one line is dropped whatever its rank.
// Turning lines away is left to IsSpeechStreamOpen.
int SpeechPlayer(SpeechEventPlayInfo& record, unsigned sample, const char* name, void* playSlot) {
    (void)name;
    SpeechStreamMgrType* cur = &SpeechChannels::Current();
    SpeechStreamMgrType* oth = &SpeechChannels::GetOtherSpeechInfo();
    if (cur->IsBusy() && oth->IsBusy()) {
        // The body is empty because the current channel is already the choice; the branch keeps
        // the tests below from swapping. Lines not yet playing are given up first, as nothing of
        // them has been heard.
        if (cur->State() != SpeechStreamMgrType::kPlaying && SpeechChannels::CanEventPlay(*cur, record)) {
        } else if (oth->State() != SpeechStreamMgrType::kPlaying && SpeechChannels::CanEventPlay(*oth, record)) {
            SpeechChannels::SwapSpeechStreams();
        } else if (SpeechEventPlayInfo::Compare(oth->Record(), cur->Record()) < 0) {
            // Neither could be replaced quietly, so the lower-ranked line goes; on a tie the
            // current one does.
            SpeechChannels::SwapSpeechStreams();
        }
        SpeechChannels::Current().SetState(SpeechStreamMgrType::kIdle);
    } else if (cur->IsBusy()) {
        SpeechChannels::SwapSpeechStreams();
    } else if (!oth->IsBusy() && !cur->StreamFree()) {
        // Both are idle but the current slot still sounds, so the other is tried; if that one
        // sounds too, the line waits for it in kLoadingLipSync.
        SpeechChannels::SwapSpeechStreams();
    }
    // PrepareEvent writes to its slot, so a call without one needs a real object; this one has
    // full volume.
    SpeechPlayInfo none;
    none.volume = 1.0f;
    SpeechPlayInfo& slot = playSlot != nullptr ? *static_cast<SpeechPlayInfo*>(playSlot) : none;
    SpeechChannels::Current().PrepareEvent(record, slot, static_cast<int>(sample));
    return 0;
}

// Lines that are sounding fade out after this returns, so SpeechStreamerIsBusy can stay true for a
// while.
void StopSpeechStreamer() {
    SpeechChannels::Current().SetState(SpeechStreamMgrType::kIdle);
    SpeechChannels::GetOtherSpeechInfo().SetState(SpeechStreamMgrType::kIdle);
}

// Asks the stream slots, not the channels: an idle channel whose sound is still fading counts as
// busy, while one that is loading lip sync with an empty slot does not.
bool SpeechStreamerIsBusy() {
    for (int slot : {StreamManager::kSpeechStream0, StreamManager::kSpeechStream1}) {
        const sndStream* s = StreamManager::GetStream(slot);
        if (s != nullptr && !s->IsFree()) return true;
    }
    return false;
}
