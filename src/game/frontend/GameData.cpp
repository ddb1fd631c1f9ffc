#include "game/frontend/GameData.h"

#include "base/CallLog.h"

namespace NSaveDataStructures {

GameData& GameData::getInstance() {
    static GameData data;
    return data;
}

void DistributeGameDataStructure(GameData&) { calllog::Call("NSaveDataStructures::DistributeGameDataStructure"); }

}  // namespace NSaveDataStructures
