/*
 * Keeps the installed pointer without owning it and answers from a resting default while it is
 * null.
 */
#include "game/weapons/TargetingPeds.h"

namespace {
ITargetingPeds g_resting;
ITargetingPeds* g_installed = nullptr;
}  // namespace

void SetTargetingPeds(ITargetingPeds* peds) { g_installed = peds; }

const ITargetingPeds& TargetingPeds() { return g_installed != nullptr ? *g_installed : g_resting; }
