#pragma once
// interim(game/script/commands): the event-handler commands; the ped and
// prop registrations wait for the script's ped handles and the props' triggers.
#include "game/script/ScriptManager.h"

extern const SCRIPT_COMMAND gEventHandlingCommandList[];
