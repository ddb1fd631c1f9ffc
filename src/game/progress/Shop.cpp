#include "game/progress/Shop.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void cShop::Update() {
    MARROWFEN_TRACE("cShop::Update");
}

void cShop::Draw() {}

void cShop::EndShop() {}

void cShop::Reset() {}
