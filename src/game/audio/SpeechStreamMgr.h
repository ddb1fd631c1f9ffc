#pragma once
// The two speech channels. Each owns one stream slot (channel number + 2)
// and one lip-sync slot (its number): it loads the event's lip-sync
// resource through streaming, preloads the line found through it, waits for
// the caller's leave to start, plays it at the speaker with occlusion and
// on-screen volume, hands the mouth its lip sync, shows the subtitle and
// reports the end of the line.
#include <cstdint>

#include "game/audio/SpeechEventPlayInfo.h"

class CEntity;
class CPed;

// The lip-sync range of the streaming index space: event e's resource is at
// kSpeechLipSyncBase + e.
constexpr int kSpeechLipSyncBase = 17640;

class SpeechStreamMgrType {
public:
    enum SpeechLoadState : int { kIdle = 0, kLoadingLipSync = 1, kPreloading = 2, kPlaying = 3, kFinishing = 4 };

    void Init(int number);
    void PrepareEvent(SpeechEventPlayInfo& record, SpeechPlayInfo& playSlot, int sample);
    void SetState(SpeechLoadState state);
    void UpdateState();
    bool RequestSpeechStream(unsigned sample, float volume, CEntity* speaker);
    // In state 2 with that event, line (-1 any) and speaker (null any), the
    // stream loaded.
    bool IsPreloaded(int event, int line, const CPed* ped) const;

    bool IsBusy() const { return m_eState != kIdle; }
    SpeechLoadState State() const { return m_eState; }
    int Number() const { return m_nNumber; }
    int StreamSlot() const { return m_nNumber + 2; }
    const SpeechEventPlayInfo& Record() const { return m_Record; }
    SpeechEventPlayInfo& Record() { return m_Record; }
    CEntity* Speaker() const { return m_PlayInfo.speaker.Get(); }
    unsigned Sample() const { return m_nSample; }
    int LipSyncSlotEvent() const { return m_nLipSyncSlotEvent; }
    uint32_t LipSyncHandle() const { return m_nLipSyncHandle; }
    // The volume set at the start or on the last frame.
    float Volume() const { return m_fVolume; }
    // Whether the channel's stream slot holds nothing.
    bool StreamFree() const;

private:
    friend class SpeechChannels;
    SpeechStreamMgrType& OtherChannel() const;
    void PlaceAndVolume(bool atStart);

    SpeechLoadState m_eState = kIdle;
    SpeechPlayInfo m_PlayInfo;
    SpeechEventPlayInfo m_Record;
    uint32_t m_nLipSyncHandle = 0;
    unsigned m_nSample = 0;
    uint32_t m_nDeadline = 0;
    int m_nLipSyncSlotEvent = -1;
    int m_nNumber = 0;
    float m_fVolume = 0.0f;
    // The line was asked for with a speaker (so a null one has been deleted).
    bool m_bHadSpeaker = false;
};

// The pair of channels the speech manager holds and the index of the
// current one (where new lines go).
class SpeechChannels {
public:
    static void Init();
    static SpeechStreamMgrType& Channel(int i);
    static SpeechStreamMgrType& Current();
    static SpeechStreamMgrType& GetOtherSpeechInfo();
    static void SwapSpeechStreams();
    static int CurrentIndex();
    // The speaker of the line playing (null none).
    static CEntity* CurrentSpeaker();
    static void SetCurrentSpeaker(CEntity* e);

    // Once a frame: the other channel, then the current.
    static void Update();
    static bool CanEventPlay(const SpeechStreamMgrType& channel, const SpeechEventPlayInfo& record);
    // 0 open, 1 the speaker is talking, 2 blocked, 3 the same speaker
    // already says this event.
    static int IsSpeechStreamOpen(SpeechEventPlayInfo& record, void* playSlot);
    // A busy, not finishing channel of the ped (null any) whose priority is
    // below `priority` (-1 any).
    static bool PedIsTalking(const CEntity* ped, int priority);
    // The streaming system's hand-over of a loaded lip-sync resource.
    static void SetLipSyncBuffer(int event, const uint8_t* buffer, int size);
    static int SubtitleDisplayCallback(unsigned event, unsigned sample, unsigned milliseconds);

    // Clock, line of sight and audio focus: the game's by default; tests set
    // their own.
    struct Hooks {
        uint32_t (*now)() = nullptr;
        // True when the line between the two points is blocked.
        bool (*blocked)(const CVector& from, const CVector& to) = nullptr;
        CVector (*listener)() = nullptr;
        // The event's lip-sync resource in streaming.
        bool (*lipLoaded)(int event) = nullptr;
        bool (*lipLoading)(int event) = nullptr;
        void (*lipRequest)(int event) = nullptr;
        void (*lipRelease)(int event) = nullptr;
    };
    static void SetHooks(const Hooks& hooks);

    // The event of a streaming directory's lip-sync entry by its name: the
    // number after the name's eight letters. -1 when unknown.
    static int LipSyncIndex(const char* name);
    // The event's name ("" unknown), as the line's end reports it; the
    // manager installs its table.
    using IndexToNameFn = const char* (*)(int event);
    static void SetEventNames(IndexToNameFn toName);
    static const char* EventName(int event);
};

// The library's player hook: chooses a channel and prepares the line there.
int SpeechPlayer(SpeechEventPlayInfo& record, unsigned sample, const char* name, void* playSlot);
// Both channels to idle (current first).
void StopSpeechStreamer();
// Whether speech stream slot 2 or 3 is in use.
bool SpeechStreamerIsBusy();
