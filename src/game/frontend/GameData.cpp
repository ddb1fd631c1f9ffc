#include "game/frontend/GameData.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

namespace NSaveDataStructures {

GameData& GameData::getInstance() {
    static GameData data;
    return data;
}

void DistributeGameDataStructure(GameData&) { MARROWFEN_TRACE("NSaveDataStructures::DistributeGameDataStructure"); }

}  // namespace NSaveDataStructures
