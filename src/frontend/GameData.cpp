/*
 * Hands out one save-data object, built on first use, and logs requests to distribute it.
 */
#include "frontend/GameData.h"

#include "core/CallLog.h"

namespace NSaveDataStructures {

GameData& GameData::getInstance() {
    static GameData data;
    return data;
}

void DistributeGameDataStructure(GameData&) { calllog::Call("NSaveDataStructures::DistributeGameDataStructure"); }

}  // namespace NSaveDataStructures
