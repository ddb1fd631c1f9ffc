#include "game/hud/LipSyncData.h"

#include "base/CallLog.h"

void LipSyncData::Update() {
    calllog::Call("LipSyncData::Update");
}
