#pragma once
// The conditions that ask about the action-tree machinery itself: which node
// a controller plays (the ped's own, its task controller's, its target's or
// a neighbour's of the same type), how long it has played, where the
// parametric value and the locomotion cycle stand, node cooldowns and the
// nodes of the ped's tree. Each answers false without the ped it reads.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/conditions/ConditionStatics.h"

class ActionController;

// The base of the node-playing conditions (never registered itself): the
// node's name and whether a node below it counts too.
class ConditionIsPlaying : public Condition {
public:
    void Reset() {
        m_Node = ActionTreeName();
        m_bWithDescendants = 1;
    }
    ActionTreeName m_Node;           // 4
    int32_t m_bWithDescendants = 1;  // 8
    static const StoredLayout s_StoredLayout;

protected:
    // The controller plays the node (spawned controllers searched too).
    bool Plays(ActionController* controller) const;
};

// "MePlaying": the ped's main controller plays the node.
class ConditionMePlaying : public ConditionIsPlaying {
public:
    bool Match(ActionContext* context) override;
    AT_CONDITION_STATICS_DECL;
};

// "AIIsPlaying": the ped's task controller plays the node.
class ConditionAIIsPlaying : public ConditionIsPlaying {
public:
    bool Match(ActionContext* context) override;
    AT_CONDITION_STATICS_DECL;
};

// "TargetPlaying": the target ped's main controller plays the node.
class ConditionTargetPlaying : public ConditionIsPlaying {
public:
    bool Match(ActionContext* context) override;
    AT_CONDITION_STATICS_DECL;
};

// "TargetPlayTime": how long the target ped's node has played (0 without a
// target ped), compared.
class ConditionTargetPlayTime : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fSeconds = 0.0f;
        m_Op = 5;
    }
    float m_fSeconds = 0.0f;  // 4
    int32_t m_Op = 5;         // 8
    AT_CONDITION_STATICS_DECL;
};

// "ThisNodeIsPlaying": another ped of the ped's type within the radius on
// the ground plane plays the node being matched. "ThisNodeIsNotPlaying"
// answers the opposite.
class ConditionThisNodeIsPlaying : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fRadius = 3.0f; }
    float m_fRadius = 3.0f;  // 4
    AT_CONDITION_STATICS_DECL;

    // Whether a neighbour plays the context's node; false without a ped or
    // a node.
    static bool NeighbourPlays(ActionContext* context, float radius);
};

class ConditionThisNodeIsNotPlaying : public ConditionThisNodeIsPlaying {
public:
    bool Match(ActionContext* context) override;
    AT_CONDITION_STATICS_DECL;
};

// "HasNodeCooldown": true when the node being matched is not cooling down
// for the ped; answering true starts its cooldown (unless the ped already
// holds as many as it can).
class ConditionHasNodeCooldown : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fSeconds = 0.0f; }
    float m_fSeconds = 0.0f;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "ParametricTime" and "AnimationParametric": the context's parametric
// value, compared (false without one).
class ConditionParametricTime : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fValue = 0.0f;
        m_Op = 0;
    }
    float m_fValue = 0.0f;  // 4
    int32_t m_Op = 0;       // 8
    AT_CONDITION_STATICS_DECL;
};

// The same test with >= by default.
class ConditionAnimationParametric : public ConditionParametricTime {
public:
    ConditionAnimationParametric() { m_Op = 5; }
    void Reset() {
        m_fValue = 0.0f;
        m_Op = 5;
    }
    AT_CONDITION_STATICS_DECL;
};

// "OpeningBranchChildHasChild": the first child of the opening branch named
// m_Child has a child named m_Grandchild. Reset writes nothing.
class ConditionOpeningBranchChildHasChild : public Condition {
public:
    bool Match(ActionContext* context) override;
    ActionTreeName m_Child;       // 4
    ActionTreeName m_Grandchild;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "HasActionNode": the ped's main tree holds a node of the name. Reset
// writes nothing.
class ConditionHasActionNode : public Condition {
public:
    bool Match(ActionContext* context) override;
    ActionTreeName m_Node;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "MotionCycle": where the ped's master locomotion cycle stands, 0 at its
// first mark, 0.5 at its second and towards 1 as it comes round, compared.
class ConditionMotionCycle : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fPosition = 0.0f;
        m_Op = 5;
    }
    float m_fPosition = 0.0f;  // 4
    int32_t m_Op = 5;          // 8
    AT_CONDITION_STATICS_DECL;

    // Cycle time t of a cycle of length d with marks a and b (seconds) as a
    // position 0..1; 0 outside the cycle.
    static float CycleTime2CycleTimeNormalized(float t, float d, float a, float b);
};

// "PedConversationMood" and "PedConversationStatus": the ped's
// conversation mood or status is the value.
class ConditionPedConversationMood : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nMood = 2; }
    int32_t m_nMood = 2;  // 4
    AT_CONDITION_STATICS_DECL;
};

class ConditionPedConversationStatus : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nStatus = 0; }
    int32_t m_nStatus = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "MePlayingDefaultNeutralState": the main controller plays the default
// node and the ped stands in its neutral state. The stored word is not read.
class ConditionMePlayingDefaultNeutralState : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_nUnused = 0; }
    int32_t m_nUnused = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// Field-less tests of the ped, the conversation and the parametric trackers.
// "PedInConversation": a running conversation holds the ped.
AT_BARE_CONDITION(ConditionPedInConversation);
// "ConversationActive": a conversation runs; never for a context a ped owns.
AT_BARE_CONDITION(CConversationActiveCond);
// "IsParametricStatic": the parametric trackers hold the value still.
AT_BARE_CONDITION(ConditionIsParametricStatic);
// "CheckActionTimer": the ped's action timer is not running.
AT_BARE_CONDITION(ConditionCheckActionTimer);
// "ActionNodePlayTimePast": the controller's node has played at least the
// hit record's hit value.
AT_BARE_CONDITION(ConditionActionNodePlayTimePast);
