/*
 * Logs the steps of weapon-accessory set-up. The file argument goes to the log only: nothing is
 * opened, and no lookup table is built.
 */
#include "weapons/WeaponAccessoryManager.h"

#include "core/CallLog.h"

void WeaponAccessoryManager::LoadWeaponAccessoryFile(const char* file) {
    calllog::Call("WeaponAccessoryManager::LoadWeaponAccessoryFile", file);
}

void WeaponAccessoryManager::MatchLookupToIndex() {
    calllog::Call("WeaponAccessoryManager::MatchLookupToIndex");
}

void WeaponAccessoryManager::Initialize() {
    calllog::Call("WeaponAccessoryManager::Initialize");
}
