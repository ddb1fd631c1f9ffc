#include "game/progress/Shop.h"

#include "base/Trace.h"

void cShop::Update() {
    MARROWFEN_TRACE("cShop::Update");
}

void cShop::Draw() {}

void cShop::EndShop() {}

void cShop::Reset() {}
