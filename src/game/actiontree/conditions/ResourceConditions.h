#pragma once
// The conditions trees put in front of nodes that need streamed data: an
// animation group (referenced for the ped when loaded, requested when
// missing), a sound bank, the music stream and the cutscene sound. The
// sound ones count their evaluations in the shared condition object and
// stop waiting after a fixed count, so a resource that never arrives holds
// a node back only so long.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/conditions/ConditionStatics.h"

// "IsSoundBankLoaded": the bank of the path is loaded; every 101st
// evaluation lets the node through without asking. Reset writes nothing.
class ConditionIsSoundBankLoaded : public Condition {
public:
    static constexpr int32_t kCallsBeforeThrough = 100;
    ConditionIsSoundBankLoaded() : m_nCalls(0) {}
    bool Match(ActionContext* context) override;
    ActionTreeString m_BankPath;  // 4
    int32_t m_nCalls;             // 8, counted here whatever the image holds
    AT_CONDITION_STATICS_DECL;
};

// "IsMusicStreamLoaded" and "CutsceneSoundLoaded": the music preload, or
// the cutscene sound stream, is ready; from the 501st evaluation on always.
class ConditionIsMusicStreamLoaded : public Condition {
public:
    static constexpr int32_t kCallsBeforeThrough = 500;
    ConditionIsMusicStreamLoaded() : m_nCalls(0) {}
    bool Match(ActionContext* context) override;
    int32_t m_nCalls;  // 4
    AT_CONDITION_STATICS_DECL;
};

class ConditionCutsceneSoundLoaded : public Condition {
public:
    static constexpr int32_t kCallsBeforeThrough = 500;
    ConditionCutsceneSoundLoaded() : m_nCalls(0) {}
    bool Match(ActionContext* context) override;
    int32_t m_nCalls;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "AnimationGroupLoaded": the named group of the ped's hierarchy is loaded
// (and then referenced for the ped); a missing one is requested with a
// timed reference when m_bRequest is set, and answers false.
class ConditionAnimationGroupLoaded : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_GroupName = ActionTreeString();
        m_bRequest = 1;
        m_fExpireSeconds = 20.0f;
    }
    ActionTreeString m_GroupName;   // 4
    int32_t m_bRequest = 1;         // 8
    float m_fExpireSeconds = 20.0f;  // 12
    AT_CONDITION_STATICS_DECL;
};

// "HasTXDLoaded": the texture dictionary of the key is in memory (in any
// season); in tag mode, no tag dictionary is still loading.
class ConditionHasTXDLoaded : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Dictionary = ActionTreeName();
        m_bTagMode = 0;
    }
    ActionTreeName m_Dictionary;  // 4
    int32_t m_bTagMode = 0;       // 8
    AT_CONDITION_STATICS_DECL;
};

// "IsSpeechStreamFree": a speech channel is idle.
class ConditionIsSpeechStreamFree : public Condition {
public:
    bool Match(ActionContext* context) override;
    AT_CONDITION_STATICS_DECL;
};

// "HasSpeechEvent": the speech database has a line of the event for the
// ped's model.
class ConditionHasSpeechEvent : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_Event = 0; }
    uint32_t m_Event = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "IsSpeechPreloaded": a speech channel has the line (-1 any) of the event
// loaded and waiting, for the ped or (m_bThisPed clear) for anyone.
class ConditionIsSpeechPreloaded : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Event = 0;
        m_Line = -1;
        m_bThisPed = 0;
    }
    int32_t m_Event = 0;     // 4
    int32_t m_Line = -1;     // 8
    int32_t m_bThisPed = 0;  // 12
    AT_CONDITION_STATICS_DECL;
};

// "IsSpeechBusy": speech plays or waits, the ped's or (m_bThisPed clear)
// anyone's. No Reset.
class ConditionIsSpeechBusy : public Condition {
public:
    bool Match(ActionContext* context) override;
    int32_t m_bThisPed = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};
