/*
 * Both calls only log their names; no trigger is stored or tested.
 */
#include "game/script/CharacterTriggers.h"

#include "base/CallLog.h"

void CharacterTriggers::Update() {
    calllog::Call("CharacterTriggers::Update");
}

void CharacterTriggers::ShutDown() {
    calllog::Call("CharacterTriggers::ShutDown");
}
