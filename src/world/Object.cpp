/*
 * Passes the name of the update call to calllog::Call.
 */
#include "world/Object.h"

#include "core/CallLog.h"

void CObject::UpdateAll() { calllog::Call("CObject::UpdateAll"); }
