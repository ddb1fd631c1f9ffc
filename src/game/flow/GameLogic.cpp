#include "game/flow/GameLogic.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void GameLogic::Init() {
    MARROWFEN_TRACE("GameLogic::Init");
}

void GameLogic::Update() {
    MARROWFEN_TRACE("GameLogic::Update");
}

void GameLogic::Render() {}
