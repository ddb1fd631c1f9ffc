#pragma once
// interim(game/frontend): the save-game record; nothing is saved or read yet.

namespace NSaveDataStructures {

class GameData {
public:
    static GameData& getInstance();
};

// Hands every system its record of a read saved game.
void DistributeGameDataStructure(GameData& data);

}  // namespace NSaveDataStructures
