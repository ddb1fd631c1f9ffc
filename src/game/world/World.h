#pragma once
#include "game/script/PlayerInfo.h"

class CEntity;
class CPed;

class CWorld {
public:
    // interim(game/world): the sector grid does not exist yet, so nothing is
    // removed.
    static void Remove(CEntity* entity) { (void)entity; }
    // interim(game/script): the player's record, only its button lock so far.
    static inline CPlayerInfo Player;
    // interim(game/world): the world's set-up, per-frame pass and restart
    // clearing do nothing yet; there is no player.
    static void Initialise();
    static void Process();
    static void ClearForRestart();
};

// interim(game/peds): the player ped; null until peds exist.
CPed* FindPlayerPed();
