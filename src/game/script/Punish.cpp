#include "game/script/Punish.h"

#include "base/CallLog.h"

void Punish::Initialise() {
    calllog::Call("Punish::Initialise");
}

void Punish::ReInitialise() {
    calllog::Call("Punish::ReInitialise");
}

void Punish::Update() {
    calllog::Call("Punish::Update");
}
