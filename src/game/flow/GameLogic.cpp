#include "game/flow/GameLogic.h"

#include "base/CallLog.h"

void GameLogic::Init() {
    calllog::Call("GameLogic::Init");
}

void GameLogic::Update() {
    calllog::Call("GameLogic::Update");
}

void GameLogic::Render() {
    calllog::Call("GameLogic::Render");
}
