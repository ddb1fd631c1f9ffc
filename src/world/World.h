#pragma once
#include "script/PlayerInfo.h"

class CEntity;

class CWorld {
public:
    // interim: the sector grid does not exist yet, so nothing is removed.
    static void Remove(CEntity* entity) { (void)entity; }
    // interim: the player's record, only its button lock so far.
    static inline CPlayerInfo Player;
};
