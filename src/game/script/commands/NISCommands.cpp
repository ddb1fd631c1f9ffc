/*
 * Gives ResetNISRunning an empty body, so calling it changes nothing.
 */
#include "game/script/commands/NISCommands.h"

void ResetNISRunning() {}
