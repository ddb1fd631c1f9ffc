#include "game/minigames/MiniGameSystem.h"

#include "base/CallLog.h"

void CMiniGameSystem::Update() {
    calllog::Call("CMiniGameSystem::Update");
}

void CMiniGameSystem::Term() {
    calllog::Call("CMiniGameSystem::Term");
}
