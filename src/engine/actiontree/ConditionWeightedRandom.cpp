/*
 * Lets one random draw choose among weighted siblings. FixWeight turns weights into cumulative
 * thresholds, which must be set before Match compares the context's shared value with them. Game
 * hooks, shared by all instances, can rule a condition out first.
 */
#include "engine/actiontree/ConditionWeightedRandom.h"

#include <iterator>

#include "engine/actiontree/ActionContext.h"
#include "base/Random.h"

namespace {
const StoredField kFields[] = {
    MF_CAT_CONDITION_FIELDS_ConditionWeightedRandom(AT_STORED_LIST_FIELD, ConditionWeightedRandom)};
WeightedRandomHooks sWeightedRandomHooks;
}  // namespace

void ConditionWeightedRandom::SetHooks(const WeightedRandomHooks& hooks) { sWeightedRandomHooks = hooks; }

ActionTreeName ConditionWeightedRandom::m_MembersClassName("ConditionWeightedRandom");
const StoredLayout ConditionWeightedRandom::s_StoredLayout = {
    &Condition::s_StoredLayout, kFields, std::size(kFields),
    formats::CatImageSize(formats::kCatFields_ConditionWeightedRandom)};

bool ConditionWeightedRandom::Match(ActionContext* context) {
    if (context == nullptr) return false;
    if (m_bFailInController != 0 && sWeightedRandomHooks.taskControllerBusy != nullptr &&
        sWeightedRandomHooks.taskControllerBusy(context)) {
        return false;
    }
    if (m_bFailWithoutToken != 0 && sWeightedRandomHooks.targetWithholdsToken != nullptr &&
        sWeightedRandomHooks.targetWithholdsToken(context)) {
        return false;
    }
    bool result = context->m_fWeightedRandom <= m_fThreshold;
    // Only a match draws again. A failed sibling leaves the value alone, so the next one is tested
    // against the same draw.
    if (result) context->m_fWeightedRandom = base::RandomReal();
    return result;
}

// With weights 1 and 3 and total 4, start 0 gives 0.25; passing that as the next start gives 1.0.
float ConditionWeightedRandom::FixWeight(float start, float total) {
    if (total > 0.0f) m_fThreshold = start + m_fWeight / total;
    return m_fThreshold;
}
