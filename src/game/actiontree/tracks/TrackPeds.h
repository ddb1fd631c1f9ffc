#pragma once
// The peds a gameplay track acts on, as its action context names them.
#include "engine/actiontree/ActionContext.h"
#include "game/peds/Ped.h"

// The context's ped; null without a context or a ped.
inline CPed* ContextPed(const ActionContext* context) {
    return context != nullptr ? context->m_Ped.Get() : nullptr;
}
