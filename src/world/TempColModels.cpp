/*
 * Passes the name of the Initialise call to calllog::Call.
 */
#include "world/TempColModels.h"

#include "core/CallLog.h"

void CTempColModels::Initialise() { calllog::Call("CTempColModels::Initialise"); }
