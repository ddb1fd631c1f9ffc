/*
 * Logs first and repeated dock set-up under separate names only.
 */
#include "ai/DockManager.h"

#include "core/CallLog.h"

void CDockManager::Initialise() {
    calllog::Call("CDockManager::Initialise");
}

void CDockManager::ReInitialise() {
    calllog::Call("CDockManager::ReInitialise");
}
