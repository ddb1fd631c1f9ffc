#include "game/weapons/WeaponAccessoryManager.h"

#include "base/CallLog.h"

void WeaponAccessoryManager::LoadWeaponAccessoryFile(const char* file) {
    calllog::Call("WeaponAccessoryManager::LoadWeaponAccessoryFile", file);
}

void WeaponAccessoryManager::MatchLookupToIndex() {
    calllog::Call("WeaponAccessoryManager::MatchLookupToIndex");
}

void WeaponAccessoryManager::Initialize() {
    calllog::Call("WeaponAccessoryManager::Initialize");
}
