/*
 * Logs the character-trigger update and shutdown calls, with no other effect.
 */
#include "script/CharacterTriggers.h"

#include "core/CallLog.h"

void CharacterTriggers::Update() {
    calllog::Call("CharacterTriggers::Update");
}

void CharacterTriggers::ShutDown() {
    calllog::Call("CharacterTriggers::ShutDown");
}
