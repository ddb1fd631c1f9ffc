#include "game/ai/DockManager.h"

#include "base/CallLog.h"

void CDockManager::Initialise() {
    calllog::Call("CDockManager::Initialise");
}

void CDockManager::ReInitialise() {
    calllog::Call("CDockManager::ReInitialise");
}
