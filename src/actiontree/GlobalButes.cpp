/*
 * Logs the tuning set-up call by name and does nothing else.
 */
#include "actiontree/GlobalButes.h"

#include "core/CallLog.h"

void GlobalButes::Init() {
    calllog::Call("GlobalButes::Init");
}
