#include "game/vehicles/Garages.h"

#include "base/CallLog.h"

void CGarages::Initialise() {
    calllog::Call("CGarages::Initialise");
}

void CGarages::Reset() {
    calllog::Call("CGarages::Reset");
}

void CGarages::Update() {
    calllog::Call("CGarages::Update");
}
