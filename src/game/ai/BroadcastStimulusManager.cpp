#include "game/ai/BroadcastStimulusManager.h"

#include "base/CallLog.h"

void CBroadcastStimulusManager::Update() {
    calllog::Call("CBroadcastStimulusManager::Update");
}
