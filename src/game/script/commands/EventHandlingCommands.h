#pragma once
// The event-handler commands: global, trigger, prop, hash and ped handlers,
// and the sizes of the keyed manifests.
#include "game/script/ScriptManager.h"

extern const SCRIPT_COMMAND gEventHandlingCommandList[];
