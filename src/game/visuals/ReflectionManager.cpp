#include "game/visuals/ReflectionManager.h"

#include "base/CallLog.h"

void ReflectionManager::Create() {
    calllog::Call("ReflectionManager::Create");
}

void ReflectionManager::LoadData() {
    calllog::Call("ReflectionManager::LoadData");
}

bool ReflectionManager::CheckForMirrors() {
    calllog::Call("ReflectionManager::CheckForMirrors");
    return false;
}

bool ReflectionManager::RenderReflectedScene() {
    calllog::Call("ReflectionManager::RenderReflectedScene");
    return false;
}
