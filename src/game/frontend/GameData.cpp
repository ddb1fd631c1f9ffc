#include "game/frontend/GameData.h"

#include "base/Trace.h"

namespace NSaveDataStructures {

GameData& GameData::getInstance() {
    static GameData data;
    return data;
}

void DistributeGameDataStructure(GameData&) { MARROWFEN_TRACE("NSaveDataStructures::DistributeGameDataStructure"); }

}  // namespace NSaveDataStructures
