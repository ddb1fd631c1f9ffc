#include "game/peds/Attitudes.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CAttitudes::Initialise() {
    MARROWFEN_TRACE("CAttitudes::Initialise");
}

void CAttitudes::Update() {
    MARROWFEN_TRACE("CAttitudes::Update");
}
