/*
 * Logs decal start-up and removal; no decal is allocated or freed here.
 */
#include "visuals/DecalManager.h"

#include "core/CallLog.h"

void DecalManager::StartUp() {
    calllog::Call("DecalManager::StartUp");
}

void DecalManager::RemoveAllDecals() {
    calllog::Call("DecalManager::RemoveAllDecals");
}
