/*
 * Both unlock calls only pass their qualified names to the call log.
 */
#include "game/script/UnlockManager.h"

#include "base/CallLog.h"

void UnlockManager::Initialise() {
    calllog::Call("UnlockManager::Initialise");
}

void UnlockManager::ReInitialise() {
    calllog::Call("UnlockManager::ReInitialise");
}
