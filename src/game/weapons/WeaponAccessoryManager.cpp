#include "game/weapons/WeaponAccessoryManager.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void WeaponAccessoryManager::LoadWeaponAccessoryFile(const char* file) {
    MARROWFEN_TRACE("WeaponAccessoryManager::LoadWeaponAccessoryFile", file);
}

void WeaponAccessoryManager::MatchLookupToIndex() {
    MARROWFEN_TRACE("WeaponAccessoryManager::MatchLookupToIndex");
}

void WeaponAccessoryManager::Initialize() {
    MARROWFEN_TRACE("WeaponAccessoryManager::Initialize");
}
