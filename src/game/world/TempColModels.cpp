#include "game/world/TempColModels.h"

#include "base/CallLog.h"

void CTempColModels::Initialise() { calllog::Call("CTempColModels::Initialise"); }
