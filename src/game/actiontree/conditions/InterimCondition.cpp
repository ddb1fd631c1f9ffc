/*
 * Declares a stored layout with no fields for a placeholder condition.
 */
#include "game/actiontree/conditions/InterimCondition.h"

const StoredLayout InterimCondition::s_StoredLayout = {&Condition::s_StoredLayout, nullptr, 0, kOpenStoredSize};
