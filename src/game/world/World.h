#pragma once
#include "game/script/PlayerInfo.h"

class CEntity;
class CPed;

class CWorld {
public:
    // interim: the sector grid does not exist yet, so nothing is removed.
    static void Remove(CEntity* entity) { (void)entity; }
    // interim: the player's record, only its button lock so far.
    static inline CPlayerInfo Player;
    // interim: the world's set-up, per-frame pass and restart clearing only
    // record themselves; there is no player yet.
    static void Initialise();
    static void Process();
    static void ClearForRestart();
};

// interim: the player ped; null until peds exist.
CPed* FindPlayerPed();
