#pragma once
// The saved game as the save system writes and reads it: every system's
// record side by side. Filling it asks each system for its record;
// distributing it hands each record back to its system, which checks it
// whole before it changes anything.
// interim(game/frontend): only the items', the doors', the lockers' and the garages'
// records are held yet, and nothing writes the image to flash or reads it back.
#include "game/hud/ItemsSaveData.h"
#include "game/vehicles/Garages.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropLocker.h"

namespace NSaveDataStructures {

class GameData {
public:
    static GameData& getInstance();

    SItemsSaveData m_ItemsSaveData;
    SDoorSaveData m_DoorSaveData;
    SLockerSaveData m_LockerSaveData;
    SGarageSaveData m_GarageSaveData;
};

// Zeroes the whole record, then has every system write its own.
void FillGameDataStructure(GameData& data);
// Hands every system its record of a read saved game. A damaged record is
// named by its system and leaves that system as it was.
void DistributeGameDataStructure(GameData& data);

}  // namespace NSaveDataStructures
