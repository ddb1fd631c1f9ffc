/*
 * Update records that it was called and keeps no timing state.
 */
#include "hud/LipSyncData.h"

#include "core/CallLog.h"

void LipSyncData::Update() {
    calllog::Call("LipSyncData::Update");
}
