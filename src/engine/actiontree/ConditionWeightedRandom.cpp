#include "engine/actiontree/ConditionWeightedRandom.h"

#include <iterator>

#include "engine/actiontree/ActionContext.h"
#include "base/Random.h"

namespace {
const StoredField kFields[] = {
    MF_CAT_CONDITION_FIELDS_ConditionWeightedRandom(AT_STORED_LIST_FIELD, ConditionWeightedRandom)};
}  // namespace

ActionTreeName ConditionWeightedRandom::m_MembersClassName("ConditionWeightedRandom");
const StoredLayout ConditionWeightedRandom::s_StoredLayout = {
    &Condition::s_StoredLayout, kFields, std::size(kFields),
    formats::CatImageSize(formats::kCatFields_ConditionWeightedRandom)};

bool ConditionWeightedRandom::Match(ActionContext* context) {
    if (context == nullptr) return false;
    // interim(game/ai): the two exclusions (the ped's AI controller playing
    // "Controller", the target's fight token) need the ped and its AI parts;
    // without them no owner is excluded.
    bool result = context->m_fWeightedRandom <= m_fThreshold;
    if (result) context->m_fWeightedRandom = base::RandomReal();
    return result;
}

float ConditionWeightedRandom::FixWeight(float start, float total) {
    if (total > 0.0f) m_fThreshold = start + m_fWeight / total;
    return m_fThreshold;
}
