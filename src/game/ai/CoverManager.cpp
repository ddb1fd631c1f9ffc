#include "game/ai/CoverManager.h"

#include "base/CallLog.h"

void CoverManager::Init() {
    calllog::Call("CoverManager::Init");
}

void CoverManager::Update() {
    calllog::Call("CoverManager::Update");
}
