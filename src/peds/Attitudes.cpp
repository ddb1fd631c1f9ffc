/*
 * Initialise and Update log their names; neither depends on the other.
 */
#include "peds/Attitudes.h"

#include "core/CallLog.h"

void CAttitudes::Initialise() {
    calllog::Call("CAttitudes::Initialise");
}

void CAttitudes::Update() {
    calllog::Call("CAttitudes::Update");
}
