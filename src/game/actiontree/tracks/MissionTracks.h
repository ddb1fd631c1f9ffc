#pragma once
// Tracks through which a node reaches the running missions and the player's
// standing: stopping missions, the script's mission-critical call, the
// stealth prop, a counting timer in the big text line and opening a door.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;
class ScriptFunction;

// "EndMission": stops the primary and/or secondary mission, failed without
// a message and without the fade back in.
class EndMissionTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_bPrimary = 0;               // 24
    int32_t m_bSecondary = 0;             // 28
    int32_t m_nUnused = 0;                // 32
    ActionContext* m_pContext = nullptr;  // 36, run time
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "NotifyOnMissionCritical": calls the script's mission-critical function
// of a mission-critical ped, optionally only when the ped asked for notices.
class NotifyOnMissionCriticalTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 1;
        m_bOnlyWithNotify = 0;
    }
    bool Begin(ActionContext* context) override;
    int32_t m_bOnlyWithNotify = 0;        // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "SetInStealthProp": the player hides in (or leaves) a stealth prop; the
// mission manager keeps where he was as the place to restart.
class SetInStealthPropTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 1;
        m_bInProp = 0;
    }
    bool Begin(ActionContext* context) override;
    int32_t m_bInProp = 0;                // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "GameTimer": shows a timer counting down from (or up to) its limit in the
// HUD's big text line, running until the limit has passed.
class GameTimerTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    ActionTreeString m_TextKey;           // 24
    float m_fLimit = 5.0f;                // 28, seconds
    int32_t m_bCountDown = 1;             // 32
    int32_t m_bWholeSeconds = 0;          // 36
    int32_t m_bClearMessage = 1;          // 40, at the start and the end
    ActionContext* m_pContext = nullptr;  // 44, run time
    uint32_t m_StartMs = 0;               // 48, run time
    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "ActivateDoor": opens the context's door prop when the ped (or the ped it
// grapples) touches it and it is neither locked nor switched to its other
// collision model.
class ActivateDoorTrack : public Track {
public:
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "ShopSetState": the shop is given a state (shopping, stop, confirm a bike
// purchase); the shop's own update acts on it.
class ShopSetStateTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 1;
        m_State = 0;
    }
    bool Begin(ActionContext* context) override;
    int32_t m_State = 0;                  // 24
    ActionContext* m_pContext = nullptr;  // 28, run time
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// "NotifyOnHear" and "NotifyOnSightPlayer": the script function the ped was
// given for hearing something or for seeing the player is called.
class ScriptNoticeTrack : public Track {
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;

protected:
    virtual ScriptFunction& Callback(CPed& ped) const = 0;
};

class NotifyOnHearTrack : public ScriptNoticeTrack {
public:
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    ScriptFunction& Callback(CPed& ped) const override;
};

class NotifyOnSightPlayerTrack : public ScriptNoticeTrack {
public:
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    ScriptFunction& Callback(CPed& ped) const override;
};

// "SaveGameTrack": offers a save at the place of the trigger that placed
// the context's prop (when there is one), then opens the save screen.
class SaveGameTrack : public Track {
public:
    void Reset() {}
    bool Begin(ActionContext* context) override;
    ActionContext* m_pContext = nullptr;  // 24, run time
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
