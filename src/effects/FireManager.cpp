/*
 * Update changes no fire state; it just reports itself to calllog::Call.
 */
#include "effects/FireManager.h"

#include "core/CallLog.h"

void CFireManager::Update() {
    calllog::Call("CFireManager::Update");
}
