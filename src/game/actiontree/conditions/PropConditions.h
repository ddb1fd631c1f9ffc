#pragma once
// Conditions about the animated prop a context acts on (its own prop in the
// prop's tree, the prop its ped uses or targets in a ped's tree): which prop
// and model it is, whether a model is streamed in, its health, tag and
// current node, its user, a ped near one of its sockets, and whether a ped
// targets an interactive prop.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/conditions/ConditionStatics.h"
#include "game/actiontree/conditions/NodeConditions.h"

// "PropUniqueID": the prop's placing trigger's name, else its own id.
class ConditionPropUniqueID : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_Id = ActionTreeName(); }
    ActionTreeName m_Id;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "PropModelID": the prop's model is the named one.
class ConditionPropModelID : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_Model = ActionTreeName(); }
    ActionTreeName m_Model;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "PropModelLoaded": the named animated-prop model is streamed in (asking
// for it while it is not), or with the flag the context prop's own model.
class ConditionPropModelLoaded : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_Model = ActionTreeName();
        m_bContextProp = 0;
    }
    ActionTreeName m_Model;      // 4
    int32_t m_bContextProp = 0;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "PropIsPlaying": the prop's own controller plays the node.
class ConditionPropIsPlaying : public ConditionIsPlaying {
public:
    bool Match(ActionContext* context) override;
    AT_CONDITION_STATICS_DECL;
};

// "PropHealth": the prop's health ratio against the value (5: at least).
class ConditionPropHealth : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fValue = 1.0f;
        m_Op = 5;
    }
    float m_fValue = 1.0f;  // 4
    int32_t m_Op = 5;       // 8
    AT_CONDITION_STATICS_DECL;
};

// "PropTagPercentage": the prop's tag progress against the value; a tag
// all but finished counts as 1.
class ConditionPropTagPercentage : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_fValue = 0.0f; }
    float m_fValue = 0.0f;  // 4
    int32_t m_Op = 0;       // 8, no default of its own
    AT_CONDITION_STATICS_DECL;
};

// "PropPedIsUsingMe": a ped uses the prop.
AT_BARE_CONDITION(ConditionPropPedIsUsingMe);

// "PropDisplayUseText": always true; considering a node that carries it
// asks for the player's use prompt.
AT_BARE_CONDITION(ConditionPropDisplayUseText);

// "PedNearPropSocket": the ped stands within the distance of the prop's
// socket (named, or a sync point by index), or, in nearest mode, nearer the
// first of the listed sockets than any other.
class ConditionPedNearPropSocket : public Condition {
public:
    static constexpr int kNearestNames = 3;
    bool Match(ActionContext* context) override;
    void Reset();
    float m_fDistance = 2.0f;                   // 4
    int32_t m_bHeightOnly = 0;                  // 8
    int32_t m_nSyncIndex = 0;                   // 12, 0 to 4
    ActionTreeName m_Socket;                    // 16
    int32_t m_bNearestMode = 0;                 // 20
    ActionTreeName m_Nearest[kNearestNames];    // 24, 28, 32
    AT_CONDITION_STATICS_DECL;

private:
    bool MatchNearest(const class CEntity* prop, const class CVector& ped) const;
};

// "PropTargetInteractive": the ped's interactive target (brought up to date
// first, unless the player only asks about the current one) is a prop of
// the class within the radius.
class ConditionTargetInteractiveProp : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset();
    float m_fRadius = 2.0f;                 // 4
    ActionTreeName m_ClassName;             // 8
    int32_t m_bCheckHeight = 0;             // 12
    float m_fHeightTolerance = 2.0f;        // 16
    int32_t m_bSkipUsageChecks = 0;         // 20
    int32_t m_bAllowPlayerOnly = 0;         // 24
    int32_t m_bAllowNonPlayerOnly = 0;      // 28
    int32_t m_bWhileGrappling = 0;          // 32
    AT_CONDITION_STATICS_DECL;
};
