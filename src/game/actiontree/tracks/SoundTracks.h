#pragma once
// The sound effects, loops and emitters of nodes. SoundTrack plays one named
// cue at the owner ped or prop as its node starts; its kin play the same cue
// as the context's value rises through a threshold, a while after the
// current dialogue line began, or each time an animation passes a set time.
// SoundTrack2D plays a cue without position; SoundLoopTrack starts and stops
// loops; CleanupDeadSoundLoopsTrack drops a ped's interruptible loops;
// EmitterEnableTrack switches a scripted emitter; BikeSoundStateTrack sets
// the sound state of the owner's bike.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class AM_RenObj;

// "SoundFX".
class SoundTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    // Plays the cue once (nothing without a name, or for "GROANER").
    void playSound();

    // The volume as the façade's byte: 0 to 127.
    static int VolumeByte(float volume);

    float m_fVolume = 1.0f;               // 24, 0 to 1
    ActionTreeString m_SoundName;         // 28
    int32_t m_nVolumeTable = 1;           // 32
    int32_t m_bSurfaceSound = 0;          // 36
    int32_t m_bPlayFlag = 1;              // 40
    ActionContext* m_pContext = nullptr;  // 44, run time

    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SoundFXParametric": plays as the context's value rises through
// numerator / divisor, at most once each half second.
class SoundParametricTrack : public SoundTrack {
public:
    static constexpr float s_SoundParametricPlayFilterTime = 0.5f;
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    float m_fNumerator = 0.0f;   // 48
    float m_fDivisor = 1.0f;     // 52
    float m_fLastValue = 0.0f;   // 56, run time
    float m_fSincePlay = 0.0f;   // 60, run time
    static constexpr uint32_t kStoredSize = 64;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "DialogSoundFX": plays a set delay after the current dialogue line began.
class DialogSoundFXTrack : public SoundTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    float m_fDelay = 0.0f;        // 48, seconds
    uint8_t m_bWaiting = 0;       // 52, run time
    uint32_t m_nPlayTime = 0;     // 56, run time, game milliseconds
    static constexpr uint32_t kStoredSize = 60;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SoundFXRecycle": plays each time the watched animation passes a time.
class SoundRecycleTrack : public SoundTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    float m_fTriggerTime = 0.0f;            // 48, seconds
    uint32_t m_nAnimId = 0;                 // 52: the render object's track
    AM_RenObj* m_pRenderObject = nullptr;   // 56, run time
    static constexpr uint32_t kStoredSize = 60;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SoundFX2D".
class SoundTrack2D : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    ActionTreeString m_SoundName;         // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SoundLoop".
class SoundLoopTrack : public Track {
public:
    enum Action : int32_t { kStart = 0, kStop = 1 };
    void Reset();
    bool Begin(ActionContext* context) override;
    float m_fVolume = 1.0f;               // 24, not read
    int32_t m_nAction = kStart;           // 28
    int32_t m_nVolumeTable = 1;           // 32
    int32_t m_bOnProp = 0;                // 36
    int32_t m_bOnOwner = 0;               // 40
    int32_t m_bOwnerIsLoopPed = 1;        // 44
    ActionTreeString m_LoopName;          // 48
    ActionContext* m_pContext = nullptr;  // 52, run time
    static constexpr uint32_t kStoredSize = 56;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "CleanupDeadSoundLoops".
class CleanupDeadSoundLoopsTrack : public Track {
public:
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "EmitterEnable".
class EmitterEnableTrack : public Track {
public:
    bool Begin(ActionContext* context) override;
    ActionTreeString m_EmitterName;       // 24
    int32_t m_bEnable = 0;                // 28
    ActionContext* m_pContext = nullptr;  // 32, run time
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "BikeSoundStateTrack".
class BikeSoundStateTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_nState = 1;                 // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
