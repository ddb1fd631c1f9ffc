#include "game/weapons/Coaster.h"

#include "base/CallLog.h"

void Coaster::Update() {
    calllog::Call("Coaster::Update");
}

void Coaster::Render() {
    calllog::Call("Coaster::Render");
}
