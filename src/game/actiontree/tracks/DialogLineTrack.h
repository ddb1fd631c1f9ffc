#pragma once
// "DialogLine": one spoken line of a conversation with its subtitle and
// camera shot. It waits for its delay, lets its speech start (or shows a
// subtitle alone), holds while the speaker talks and at least two seconds,
// and then plays the next node, whose line's speech was assembled ahead
// through the two preload slots so that it follows without a gap.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/core/RefPtr.h"

class CPed;

// A line whose speech was assembled ahead: its speaker, event and
// variation.
struct DialogLinePreloadSlot {
    bool valid = false;
    CPedPtr ped;
    int event = -1;
    int variation = 0;
};

class DialogLineTrack : public Track {
    AT_CLASS_ID(DialogLineTrack, Track)
public:
    // Speakers beyond the participants.
    static constexpr int kSpeakerContextPed = 8;
    static constexpr int kSpeakerContextTarget = 9;
    static constexpr int kMinimumMs = 2000;

    DialogLineTrack();
    DialogLineTrack(const DialogLineTrack& other);
    DialogLineTrack& operator=(const DialogLineTrack&) = delete;
    ~DialogLineTrack() override;
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    // With a request: whether the speech may start now (the delays are
    // worked through by successive requests); without: whether the line
    // has started.
    bool HasStarted(bool request);
    bool HasStarted() const { return m_bStarted; }

    static bool DialogLineStartedCallback(CPed* ped, void* data);
    static bool DialogLinePreloadCallback(CPed* ped, void* data);

    float m_fDelay = 0.0f;                 // 24, seconds
    float m_fStartDelay = 0.0f;            // 28, seconds
    ActionTreeString m_Subtitle;           // 32
    ActionTreeString m_SpeechEvent;        // 36
    int32_t m_nVariation = 0;              // 40
    int32_t m_bAlternateSpeaker = 1;       // 44
    int32_t m_bSetSpeaker = 0;             // 48
    int32_t m_nSpeaker = 0;                // 52
    int32_t m_bConversationPose = 1;       // 56
    int32_t m_bShowSubtitle = 1;           // 60
    int32_t m_bPlaySpeech = 1;             // 64
    ActionTreeString m_Shot;               // 68
    int32_t m_bReverseShot = 1;            // 72
    int32_t m_nShotTime = 0;               // 76
    int32_t m_bPlayNextNode = 1;           // 80
    int32_t m_bPreloadNext = 1;            // 84
    int32_t m_bSpeechOption = 0;           // 88

    ActionContext* m_pContext = nullptr;
    bool m_bPreloadPending = false;
    uint32_t m_nTimeStamp = 0;  // ms
    uint32_t m_nMinimumMs = kMinimumMs;
    bool m_bStarted = false;
    int m_nEvent = -1;
    CPedPtr m_pSpeaker;

    using PreloadSlot = DialogLinePreloadSlot;
    static inline DialogLineTrack* CurrentLine = nullptr;
    static inline PreloadSlot NextLine[2];
    static inline int CurNextLine = 0;
    static inline int RefCount = 0;
    static inline bool EndCurrentConversation = false;

    // The speech event's number by name (case aside), -1 when none.
    static int FindSpeechEvent(const char* name);

    static constexpr uint32_t kStoredSize = 0x7C;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    CPed* SpeakerPed(int speaker) const;
    bool IsParticipantSpeaker() const { return m_nSpeaker >= 0 && m_nSpeaker < kSpeakerContextPed; }
    void PreloadNextLine();
    void ShowSubtitleNow() const;
    void SetCamera() const;
    static void DropPreload(PreloadSlot& slot);
};
