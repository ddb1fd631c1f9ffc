#include "game/progress/SeasonManager.h"

#include "game/streaming/Streaming.h"

// interim(game/progress): the lockers and the seasonal ped models do not change
// with the chapter yet.
void SeasonManager::SetChapter(int chapter) {
    const int oldSeason = GetCurrentSeason();
    ms_nInterimChapter = chapter;
    if (!ms_bQuiet && GetCurrentSeason() != oldSeason) CStreaming::SeasonSwapTxd();
}
