/*
 * Keeps the one hook set shared by all EntityRef pointers.
 */
#include "engine/actiontree/EntityRef.h"

namespace {
EntityRefHooks s_Hooks;
}  // namespace

void SetEntityRefHooks(const EntityRefHooks& hooks) { s_Hooks = hooks; }
const EntityRefHooks& GetEntityRefHooks() { return s_Hooks; }
