#include "game/visuals/ReflectionManager.h"

#include "base/Trace.h"

void ReflectionManager::Create() {
    MARROWFEN_TRACE("ReflectionManager::Create");
}

void ReflectionManager::LoadData() {
    MARROWFEN_TRACE("ReflectionManager::LoadData");
}

bool ReflectionManager::CheckForMirrors() {
    return false;
}

bool ReflectionManager::RenderReflectedScene() {
    return false;
}
