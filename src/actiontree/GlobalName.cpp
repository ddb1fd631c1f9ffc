/*
 * Logs the global name set-up call and does nothing else.
 */
#include "actiontree/GlobalName.h"

#include "core/CallLog.h"

void GlobalNameInit() {
    calllog::Call("GlobalNameInit");
}
