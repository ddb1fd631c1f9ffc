#pragma once
// The player a test's scripts make goes with the test. The disc's main
// script makes one at its first frame; left in the world he would be
// processed and drawn by later tests with the trees, models and textures
// of a disc they have since unmounted. A player the test placed itself
// before the scripts started stays the test's own.
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace script_player {

inline CPed*& PlayerBeforeScripts() {
    static CPed* before = nullptr;
    return before;
}

// Before the scripts start: who the player is, if anyone.
inline void Note() { PlayerBeforeScripts() = CWorld::Player.m_pPed; }

// After the scripts stop: a player they made is taken out of the world and
// deleted.
inline void RemoveMade() {
    CPed* player = CWorld::Player.m_pPed;
    // A script's player is marked made by the script side (2).
    if (player == nullptr || player == PlayerBeforeScripts() || player->m_nCreatedBy != 2) return;
    CWorld::Remove(player);
    CWorld::RemoveReferencesToDeletedObject(player);
    delete player;
    CWorld::Player.m_pPed = nullptr;
}

}  // namespace script_player
