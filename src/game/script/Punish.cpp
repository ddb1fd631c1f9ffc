#include "game/script/Punish.h"

#include "base/Trace.h"

void Punish::Initialise() {
    MARROWFEN_TRACE("Punish::Initialise");
    ms_nLastPunishmentType = 0;
}

void Punish::ReInitialise() {}

void Punish::Update() {
    MARROWFEN_TRACE("Punish::Update");
}
