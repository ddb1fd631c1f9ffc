#include "core/Game.h"

// interim: no movable data (animations, collision models) exists yet.
void CGame::TidyUpMemory(bool, bool) {}
