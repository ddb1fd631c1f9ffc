#include "game/world/TempColModels.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CTempColModels::Initialise() { MARROWFEN_TRACE("CTempColModels::Initialise"); }
