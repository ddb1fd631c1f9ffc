#include "game/peds/Attitudes.h"

#include "base/Trace.h"

void CAttitudes::Initialise() {
    MARROWFEN_TRACE("CAttitudes::Initialise");
}

void CAttitudes::Update() {
    MARROWFEN_TRACE("CAttitudes::Update");
}
