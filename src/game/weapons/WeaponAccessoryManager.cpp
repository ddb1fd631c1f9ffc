#include "game/weapons/WeaponAccessoryManager.h"

#include "base/Trace.h"

void WeaponAccessoryManager::LoadWeaponAccessoryFile(const char* file) {
    MARROWFEN_TRACE("WeaponAccessoryManager::LoadWeaponAccessoryFile", file);
}

void WeaponAccessoryManager::MatchLookupToIndex() {
    MARROWFEN_TRACE("WeaponAccessoryManager::MatchLookupToIndex");
}

void WeaponAccessoryManager::Initialize() {
    MARROWFEN_TRACE("WeaponAccessoryManager::Initialize");
}
