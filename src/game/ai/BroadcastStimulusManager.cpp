#include "game/ai/BroadcastStimulusManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CBroadcastStimulusManager::Update() {
    MARROWFEN_TRACE("CBroadcastStimulusManager::Update");
}
