#include "game/peds/PedManager.h"

#include "base/CallLog.h"

void CPedManager::Initialise() {
    calllog::Call("CPedManager::Initialise");
}

void CPedManager::ReInitialise() {
    calllog::Call("CPedManager::ReInitialise");
}

void CPedManager::Update() {
    calllog::Call("CPedManager::Update");
}

void CPedManager::DeleteAllPeds() {
    calllog::Call("CPedManager::DeleteAllPeds");
}
