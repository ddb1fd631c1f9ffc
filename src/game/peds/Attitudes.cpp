#include "game/peds/Attitudes.h"

#include "base/CallLog.h"

void CAttitudes::Initialise() {
    calllog::Call("CAttitudes::Initialise");
}

void CAttitudes::Update() {
    calllog::Call("CAttitudes::Update");
}
