/*
 * Holds one pointer it does not own; RestartPoints() returns null until one is set, so callers
 * must check.
 */
#include "game/core/RestartPoints.h"

#include "game/core/GameState.h"

namespace {
IRestartPoints* g_pRestartPoints = nullptr;
}

RestartPointPlace::RestartPointPlace() : altPosition(UNINITIALISED_POSITION) {}

IRestartPoints* RestartPoints() { return g_pRestartPoints; }
void SetRestartPoints(IRestartPoints* points) { g_pRestartPoints = points; }
