#include "game/frontend/GameData.h"

#include "base/Trace.h"
#include "game/hud/HUDItems.h"
#include "game/progress/SeasonManager.h"

namespace NSaveDataStructures {

GameData& GameData::getInstance() {
    static GameData data;
    return data;
}

void FillGameDataStructure(GameData& data) {
    MARROWFEN_TRACE("NSaveDataStructures::FillGameDataStructure");
    data = GameData{};
    cHUDItems::SaveToMemoryCard(data.m_ItemsSaveData);
    Doors::GetInstance().SaveToMemoryCard(data.m_DoorSaveData);
    CLockerStates::SaveToMemoryCard(data.m_LockerSaveData, g_SeasonManager.GetChapter());
    CGarages::SaveToMemoryCard(data.m_GarageSaveData);
}

void DistributeGameDataStructure(GameData& data) {
    MARROWFEN_TRACE("NSaveDataStructures::DistributeGameDataStructure");
    cHUDItems::LoadFromMemoryCard(data.m_ItemsSaveData);
    Doors::GetInstance().LoadFromMemoryCard(data.m_DoorSaveData);
    CLockerStates::LoadFromMemoryCard(data.m_LockerSaveData, g_SeasonManager.GetChapter());
    CGarages::LoadFromMemoryCard(data.m_GarageSaveData);
}

}  // namespace NSaveDataStructures
