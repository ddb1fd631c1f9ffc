/*
 * Holds the one installed set of hooks; installing replaces it whole.
 */
#include "engine/input/InputHooks.h"

namespace {
InputHooks sHooks;
}

void SetInputHooks(const InputHooks& hooks) { sHooks = hooks; }
const InputHooks& GetInputHooks() { return sHooks; }
