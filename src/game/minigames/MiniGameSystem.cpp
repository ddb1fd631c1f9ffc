#include "game/minigames/MiniGameSystem.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CMiniGameSystem::Update() {
    MARROWFEN_TRACE("CMiniGameSystem::Update");
}

void CMiniGameSystem::Term() {}
