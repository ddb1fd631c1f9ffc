#include "game/script/Punish.h"

#include "base/Trace.h"

void Punish::Initialise() {
    MARROWFEN_TRACE("Punish::Initialise");
}

void Punish::ReInitialise() {}

void Punish::Update() {
    MARROWFEN_TRACE("Punish::Update");
}
