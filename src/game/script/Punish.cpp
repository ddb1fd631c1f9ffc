#include "game/script/Punish.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Punish::Initialise() {
    MARROWFEN_TRACE("Punish::Initialise");
}

void Punish::ReInitialise() {}

void Punish::Update() {
    MARROWFEN_TRACE("Punish::Update");
}
