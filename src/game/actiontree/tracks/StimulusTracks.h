#pragma once
// Tracks through which AI nodes raise and clear stimuli, walk to or away
// from the ped's current stimulus, investigate a place, and push or remove
// objectives at the head of the ped's queue.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

// The shared part: the kept context and the owner ped it names.
class StimulusContextTrack : public Track {
    AT_CLASS_ID(StimulusContextTrack, Track)
public:
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        return true;
    }

protected:
    CPed* Owner() const;
    ActionContext* m_pContext = nullptr;  // run time
};

// Raises a stimulus of the kind from the owner (the player without one),
// about its target unless the flag is clear.
class CreateStimulusTrack : public StimulusContextTrack {
    AT_CLASS_ID(CreateStimulusTrack, StimulusContextTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_nKind = 0;          // stored at 24
    int32_t m_bAboutTarget = 1;   // stored at 28
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Every stimulus the owner takes part in is dropped.
class ClearStimulusTrack : public StimulusContextTrack {
    AT_CLASS_ID(ClearStimulusTrack, StimulusContextTrack)
public:
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The owner's current stimulus is marked finished.
class ClearCurrentStimulusTrack : public StimulusContextTrack {
    AT_CLASS_ID(ClearCurrentStimulusTrack, StimulusContextTrack)
public:
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Walks to the current stimulus through a move-to-stimulus objective; a
// stronger one already running is kept.
class MoveToStimulusTrack : public StimulusContextTrack {
    AT_CLASS_ID(MoveToStimulusTrack, StimulusContextTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    float m_fSecond = 8.0f;     // stored at 24: the steering's second value
    float m_fSpeed = 0.5f;      // stored at 28
    int32_t m_bReplace = 1;     // stored at 32
    static constexpr uint32_t kStoredSize = 56;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Flees the current stimulus until the ped is the flee distance away.
class MoveAwayFromStimulusTrack : public StimulusContextTrack {
    AT_CLASS_ID(MoveAwayFromStimulusTrack, StimulusContextTrack)
public:
    void Reset();
    bool Update(float) override;
    float m_fFleeDistance = 10.0f;  // stored at 24
    float m_fSpeed = 0.5f;          // stored at 28
    static constexpr uint32_t kStoredSize = 36;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Walks to a place (the player's position, or the ped's remembered one)
// and stays there for a while of game time.
class InvestigateAreaTrack : public StimulusContextTrack {
    AT_CLASS_ID(InvestigateAreaTrack, StimulusContextTrack)
public:
    enum Place : int32_t { kPlacePlayer = 0, kPlaceRemembered = 1 };
    enum State : int32_t { kStarting = 0, kWalking = 1, kStaying = 2 };
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    float m_fSecond = 2.0f;        // stored at 28
    float m_fSpeed = 0.5f;         // stored at 32
    float m_fStayMs = 5000.0f;     // stored at 36
    int32_t m_nPlace = kPlacePlayer;  // stored at 40
    int32_t m_nState = kStarting;     // run time
    float m_fStayUntilMs = 0.0f;      // run time
    CVector m_vecPlace;               // run time
    static constexpr uint32_t kStoredSize = 72;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Walks to where the player stands when the track begins.
class MoveToCurrentPlayerPositionTrack : public StimulusContextTrack {
    AT_CLASS_ID(MoveToCurrentPlayerPositionTrack, StimulusContextTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override;
    float m_fUnread = 5.0f;  // stored at 24, read by nothing
    float m_fSpeed = 0.5f;   // stored at 28
    static constexpr uint32_t kStoredSize = 52;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Removes the current objective when it is of the kind.
class RemoveObjectiveTrack : public StimulusContextTrack {
    AT_CLASS_ID(RemoveObjectiveTrack, StimulusContextTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    int32_t m_nKind = 0;  // stored at 24
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class AddWanderObjectiveTrack : public StimulusContextTrack {
    AT_CLASS_ID(AddWanderObjectiveTrack, StimulusContextTrack)
public:
    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;
    static constexpr uint32_t kStoredSize = 28;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
