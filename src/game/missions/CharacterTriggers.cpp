#include "game/missions/CharacterTriggers.h"

#include "base/Trace.h"

void CharacterTriggers::Update() {
    MARROWFEN_TRACE("CharacterTriggers::Update");
}

void CharacterTriggers::ShutDown() {}
