#include "game/weapons/Coaster.h"

#include "base/Trace.h"

void Coaster::Update() {
    MARROWFEN_TRACE("Coaster::Update");
}

void Coaster::Render() {}
