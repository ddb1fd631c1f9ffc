/*
 * Update and Term log their names and leave the object unchanged.
 */
#include "minigames/MiniGameSystem.h"

#include "core/CallLog.h"

void CMiniGameSystem::Update() {
    calllog::Call("CMiniGameSystem::Update");
}

void CMiniGameSystem::Term() {
    calllog::Call("CMiniGameSystem::Term");
}
