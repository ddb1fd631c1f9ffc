#pragma once
// Opportunities: windows inside a playing node during which a follow-up node
// may take over. The track watches the node it refers to (usually a bank);
// when that node matches, the match is latched, and once the latch time has
// come the track ends and asks the controller to sequence the latched node.
#include <cstdint>

#include "engine/actiontree/registry/NodeReferenceTrack.h"

class ActionController;
class CPed;
class Condition;
class ConditionGroup;

class OpportunityTrack : public NodeReferenceTrack {
    AT_CLASS_ID(OpportunityTrack, NodeReferenceTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    // Sequences the latched node, whatever ended the track.
    bool End() override;

    // Only an opportunity without a stored window takes the end time as its
    // window; otherwise the track loses its end time.
    virtual void SetTimeEnd(float t);
    virtual int GetConditionCount() const;
    virtual Condition* GetCondition(int index) const;

    float m_fOpportunityEnd = -1.0f;       // 40; 0 or less: never gives up
    float m_fLatchTime = 0.0f;             // 44; negative: fires only when its node ends
    int32_t m_bAllowCurrentNode = 0;       // 48
    int32_t m_Priority = 0;                // 52
    int32_t m_CheckInterval = 0;           // 56; above 1: evaluated every n-th frame only
    ConditionGroup* m_pConditions = nullptr;  // 60
    ActionContext* m_pContext = nullptr;   // 64, run time
    ActionNode* m_pLatchedNode = nullptr;  // 68, run time
    uint8_t m_bLatched = 0;                // 72, run time
    uint8_t m_Reserved = 0;                // 73, run time

    static constexpr uint32_t kStoredSize = 76;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    // The plain update with the given latch time.
    bool UpdateLatching(float latchTime);
    ActionController* Controller() const;
    float NodeTime() const;
    // The owner ped; null when the context has none.
    CPed* OwnerPed() const;
};

// An opportunity whose latch time is drawn at random when it begins.
class OpportunityRandomLatchTrack : public OpportunityTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override { return UpdateLatching(m_fRandomLatchTime); }

    float m_fLatchMin = 0.0f;          // 76
    float m_fLatchMax = -1.0f;         // 80
    float m_fRandomLatchTime = 0.0f;   // 84, drawn by Begin

    static constexpr uint32_t kStoredSize = 88;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// While the referred node does not match, the owner ped requests the
// else-action every update, so that the node's other opportunities and the
// next match see that request.
class OpportunityElseActionTrack : public OpportunityTrack {
public:
    void Reset();
    bool Update(float dt) override;

    int32_t m_ElseRequest = 3;     // 76, an action request ("ACTION")
    int32_t m_ElseActivation = 1;  // 80, its activation ("ONE_SHOT")

    static constexpr uint32_t kStoredSize = 84;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// An opportunity that opens only after enough presses of one request.
class OpportunityStruggleTrack : public OpportunityTrack {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    int32_t m_bNoCounting = 0;       // 76
    int32_t m_StruggleRequest = 3;   // 80, an action request ("ACTION")
    int32_t m_RequiredPresses = 3;   // 84
    int32_t m_Presses = 0;           // 88, counted from Begin

    static constexpr uint32_t kStoredSize = 92;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

    // Frames of shaking the remote while the struggle request is
    // LIGHT_PUNCH, over all struggles; every ninth counts as a press.
    static uint32_t s_ShakeFrames;
};
