/*
 * Changes the chapter and carries out what follows from it. Going from chapter 1 to 2 turns fall
 * into winter, so lockers are cleared, ped models go to set 1 and textures are swapped; going from
 * 0 to 1 stays in fall and only clears the lockers.
 */
#include "game/progress/SeasonManager.h"

#include "base/Trace.h"
#include "game/core/ModelIndices.h"
#include "game/peds/PedManager.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/weapons/PropAnim.h"

SeasonManager g_SeasonManager;

int SeasonManager::SeasonOfChapter(int chapter) {
    return chapter >= 0 && chapter < kChapters ? int(m_chapterSeasonTable[chapter]) : int(ALL);
}

void SeasonManager::SetChapter(unsigned char chapter) {
    MARROWFEN_TRACE("SeasonManager::SetChapter", int(chapter));
    // The old season has to be read before the chapter is stored, as it is worked out from the
    // chapter.
    const int oldSeason = GetCurrentSeason();
    if (!m_bScanning && chapter != m_nChapter) CPropAnim::ClearLockerStates();
    m_nChapter = chapter;
    const int season = GetCurrentSeason();
    if (season == oldSeason) return;
    if (!m_bScanning) SetSeasonalPedModels(season == WINTER ? 1 : 0);
    CStreaming::SeasonSwapTxd();
}

void SeasonManager::SetSeasonalPedModels(int set) {
    MARROWFEN_TRACE("SeasonManager::SetSeasonalPedModels", set);
    if (set == m_nSeasonalPedModelSet) return;
    m_nSeasonalPedModelSet = set;
    // The peds go first, because the loop below removes the models they are using.
    CPedManager::DeleteAllPeds();
    if (MI_FIRSTPED >= 0) {
        // The loop starts one past the first ped model, which therefore stays as it is.
        for (int model = MI_FIRSTPED + 1; model <= MI_LASTPED; ++model) {
            CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
            if (info == nullptr) continue;
            CStreaming::RemoveModel(model);
            info->DeleteQvlObject();
        }
    }
    CStreaming::FlushRequestList();
    CStreaming::RemoveAllUnusedModels();
    CModelInfo::SwapSeasonalPedModels(set);
}
