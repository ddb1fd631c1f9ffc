#pragma once
// Characters speaking from their nodes. SpeechTrack asks the speech manager
// for a line of the owner ped (or of a loudspeaker prop) and may hold it back
// until another node of the same ped gives the word (SpeechStartTrack); the
// holds live in a small static table that the speech manager services each
// frame. RemoveAllQueuedSpeechTrack cancels a ped's speech, and four filter
// tracks pass a speech priority to the manager's filter.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/audio/VolumeTable.h"
#include "game/core/RefPtr.h"

class CPed;

// "SpeechTrack".
class SpeechTrack : public Track {
public:
    // Hold kinds: none, play once the hold ends anyway, cancel unless started.
    enum HoldKind : int32_t { kHoldNone = 0, kHoldThenPlay = 1, kHoldThenCancel = 2 };

    // One hold of the table.
    struct SpeechCallbackInfo {
        int32_t kind = 0;
        bool active = false;
        bool started = false;
        uint32_t expiry = 0;  // game milliseconds after which the hold ends
        CPedPtr ped;
        void Release() { active = false; }
    };
    static constexpr int kHolds = 5;
    // Lives for the whole program; a restart does not clear it.
    static SpeechCallbackInfo SpeechCallbackInfoList[kHolds];
    // Ends the holds whose time is up; the speech manager's frame calls it.
    static void UpdateSpeechCallbackList();
    // A hold on a ped whose target is the player lasts this long.
    static constexpr uint32_t kPlayerHoldMs = 12000;

    // Speaker models of the loudspeaker props, by speaker id 1 to 3.
    static constexpr int kSpeakerModels[3] = {10223, 10222, 10220};

    void Reset();
    bool Begin(ActionContext* context) override;

    int32_t m_nEvent = 0;                  // 24
    int32_t m_bSpecificItem = 0;           // 28
    int32_t m_nItem = -1;                  // 32
    int32_t m_nVolumeTable = vt_speech;    // 36
    int32_t m_nHoldKind = kHoldNone;       // 40
    float m_fHoldTimeOut = 1.5f;           // 44, seconds
    int32_t m_bAssemble = 0;               // 48
    float m_vecFixed[3] = {666.666015625f, 666.666015625f, 666.666015625f};  // 52
    int32_t m_bSkipAmbientTest = 0;        // 64
    ActionTreeString m_UnreadText;         // 68
    ActionContext* m_pContext = nullptr;   // 72, run time

    static constexpr uint32_t kStoredSize = 76;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The speech manager's question whether held speech may start; data is the
// track's hold.
bool SpeechTrackStartedCallback(CPed* ped, void* data);

// "SpeechStartTrack": gives the word to the owner's holds.
class SpeechStartTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 0; }
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "RemoveAllQueuedSpeech": cancels the owner's speech, or clears its model's
// lines from the speech library's queue.
class RemoveAllQueuedSpeechTrack : public Track {
public:
    bool Begin(ActionContext* context) override;
    int32_t m_bThroughManager = 0;        // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The filter tracks' shared layout (not registered itself).
class SpeechPriorityFilterTrack : public Track {
public:
    // Only the low byte counts, as a signed character.
    char Priority() const { return static_cast<char>(static_cast<int8_t>(m_nPriority & 0xFF)); }
    int32_t m_nPriority = -1;             // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static const StoredLayout s_StoredLayout;
};

class SoundSetSpeechPriorityFilterTrack : public SpeechPriorityFilterTrack {
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SoundAddSpeechPriorityFilterTrack : public SpeechPriorityFilterTrack {
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SoundRemoveSpeechPriorityFilterTrack : public SpeechPriorityFilterTrack {
public:
    bool Begin(ActionContext* context) override;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class SoundClearSpeechFilterTrack : public Track {
public:
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
