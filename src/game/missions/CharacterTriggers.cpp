#include "game/missions/CharacterTriggers.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CharacterTriggers::Update() {
    MARROWFEN_TRACE("CharacterTriggers::Update");
}

void CharacterTriggers::ShutDown() {}
