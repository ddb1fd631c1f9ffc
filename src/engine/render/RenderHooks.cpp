/*
 * Keeps one copy of the hooks, all null until one is installed.
 */
#include "engine/render/RenderHooks.h"

namespace {
RenderHooks sHooks;
}

void SetRenderHooks(const RenderHooks& hooks) { sHooks = hooks; }
const RenderHooks& GetRenderHooks() { return sHooks; }
