#include "game/effects/FireManager.h"

#include "base/CallLog.h"

void CFireManager::Update() {
    calllog::Call("CFireManager::Update");
}
