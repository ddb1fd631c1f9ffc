#pragma once
// What the catalogue's conditions share: the group conditions, which match a
// nested list on the context of another owner (attacker, task controller,
// own ped, focus, target, ally follower, ally leader), the random and
// interval conditions, and the small helpers every family uses to reach the
// owner's hit record and the ped's task controller (the ped itself is
// ConditionPeds').
#include <atomic>
#include <cstdint>

#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionStatics.h"

class CEntity;
class CPed;
class HitRecord;

namespace condition_frame {

// The owner's hit record: a prop's own when the context has a prop, else
// the one kept with the ped's trees; null without either.
HitRecord* HitRecordOf(ActionContext* context);
// The ped's task controller plays "Controller" or a node below it (its
// spawned controllers included); false without a ped or controller.
bool TaskControllerBusy(ActionContext* context);
// Matches the group on the entity's own context; false without an entity,
// a context or a group.
bool MatchOnEntity(CEntity* entity, ConditionGroup* group);
// Checks a stored index against [0, count); a stray one is reported once
// for the class (`said` is the class's own flag) and answers false.
bool IndexInRange(int32_t index, int32_t count, std::atomic<bool>& said, const char* message);

// cos(pi/4): how far from vertical a grapple may lean.
extern float s_verticalGrappleThreshold;

}  // namespace condition_frame

// The base of the group conditions: the group reference at 4 and the group's
// list queries. Never registered itself.
class ConditionConditionGroup : public ConditionGroupCondition {
public:
    bool Match(ActionContext* context) override = 0;
    void Reset() {}
};

#define MF_GROUP_CONDITION(Class)                    \
    class Class : public ConditionConditionGroup {   \
    public:                                          \
        bool Match(ActionContext* context) override; \
        AT_CONDITION_STATICS_DECL;                   \
    }
// "AttackerConditionGroup": the hitter of the owner's hit record.
MF_GROUP_CONDITION(ConditionAttackerConditionGroup);
// "AIConditionGroup": the context of the ped's task controller.
MF_GROUP_CONDITION(ConditionAIConditionGroup);
// "PedConditionGroup": the ped's main context; with no ped (or no context of
// it) the answer is whether the context has a prop.
MF_GROUP_CONDITION(ConditionPedConditionGroup);
// "FocusConditionGroup": the ped's focus ped.
MF_GROUP_CONDITION(ConditionFocusConditionGroup);
// "AllyFollowerConditionGroup": the ped's ally follower.
MF_GROUP_CONDITION(ConditionAllyFollowerConditionGroup);
// "AllyLeaderConditionGroup": the head of the ped's ally chain.
MF_GROUP_CONDITION(ConditionAllyLeaderConditionGroup);
#undef MF_GROUP_CONDITION

// "TargetConditionGroup": a prop's attacker, else the ped's grapple target
// (when asked for) or its target, else its targeting system's best target;
// a ped only. The target's context is matched with no node under test.
class ConditionTargetConditionGroup : public ConditionConditionGroup {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_bUseGrappleTarget = 0; }

    int32_t m_bUseGrappleTarget = 0;  // 8

    AT_CONDITION_STATICS_DECL;
};

// "Random": compares the ped's own random value, or one of the context's
// three random slots (drawn anew first when asked), with a value.
class ConditionRandom : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() {
        m_fValue = 0.0f;
        m_Operator = Conditional::LessEqual;
        m_bFailInController = 0;
        m_bDrawSlot = 0;
        m_bTestSlot = 0;
        m_Slot = 0;
    }

    float m_fValue = 0.0f;             // 4
    int32_t m_Operator = 0;            // 8
    int32_t m_bFailInController = 0;   // 12
    int32_t m_bDrawSlot = 0;           // 16
    int32_t m_bTestSlot = 0;           // 20
    int32_t m_Slot = 0;                // 24, 0 to 2

    AT_CONDITION_STATICS_DECL;
};

// "Interval": true once every `interval` frames, staggered per ped.
class ConditionInterval : public Condition {
public:
    bool Match(ActionContext* context) override;
    void Reset() { m_Interval = 32; }

    int32_t m_Interval = 0;  // 4, in frames

    AT_CONDITION_STATICS_DECL;
};
