#include "game/ai/BroadcastStimulusManager.h"

#include "base/Trace.h"

void CBroadcastStimulusManager::Update() {
    MARROWFEN_TRACE("CBroadcastStimulusManager::Update");
}
