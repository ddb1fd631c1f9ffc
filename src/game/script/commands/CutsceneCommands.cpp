#include "game/script/commands/CutsceneCommands.h"

void ResetNISRunning() {}
