#pragma once
// Weighted random choice among siblings ("WeightedRandom"): a child matches
// when the context's shared random value is at or below its cumulative
// threshold, and then draws a new value.
#include "engine/actiontree/registry/TrackOrCondition.h"

class ActionContext;

// What the weighted choice asks the game about the context's ped; a null
// hook excludes nothing.
struct WeightedRandomHooks {
    // The ped's target (a ped) holds no valid fight token for the ped.
    bool (*targetWithholdsToken)(ActionContext* context) = nullptr;
    // The ped's task controller plays "Controller" or a node below it.
    bool (*taskControllerBusy)(ActionContext* context) = nullptr;
};

class ConditionWeightedRandom : public Condition {
    AT_CLASS_ID(ConditionWeightedRandom, Condition)
public:
    bool Match(ActionContext* context) override;
    // When total is above 0 the threshold becomes start + weight / total;
    // answers the threshold.
    float FixWeight(float start, float total);
    static void SetHooks(const WeightedRandomHooks& hooks);

    float m_fWeight = 0.0f;        // 4
    float m_fThreshold = 0.0f;     // 8
    int32_t m_bFailInController = 0;  // 12
    int32_t m_bFailWithoutToken = 0;  // 16

    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
