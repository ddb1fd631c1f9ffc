/*
 * Logs each stimulus update by name and changes no state.
 */
#include "ai/BroadcastStimulusManager.h"

#include "core/CallLog.h"

void CBroadcastStimulusManager::Update() {
    calllog::Call("CBroadcastStimulusManager::Update");
}
