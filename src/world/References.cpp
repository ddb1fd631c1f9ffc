/*
 * Passes the name of the Init call to calllog::Call.
 */
#include "world/References.h"

#include "core/CallLog.h"

void CReferences::Init() {
    calllog::Call("CReferences::Init");
}
