/*
 * Logs first-time and repeated unlock set-up under separate names, changing no state.
 */
#include "script/UnlockManager.h"

#include "core/CallLog.h"

void UnlockManager::Initialise() {
    calllog::Call("UnlockManager::Initialise");
}

void UnlockManager::ReInitialise() {
    calllog::Call("UnlockManager::ReInitialise");
}
