#include "game/progress/ProgressImpl.h"

#include "game/missions/MissionMgr.h"
#include "game/progress/Clock.h"
#include "game/progress/SeasonManager.h"

static_assert(kSeasonWinter == SeasonManager::WINTER);

int CProgressImpl::ClockHours() const { return Clock::ms_nGameClockHours; }
int CProgressImpl::ClockMinutes() const { return Clock::ms_nGameClockMinutes; }
bool CProgressImpl::ClockPaused() const { return Clock::m_bPaused; }
int CProgressImpl::CurrentSeason() const { return SeasonManager::GetCurrentSeason(); }
int CProgressImpl::TopMissionKind() const { return CMissionMgr::TopInstKind(); }
int CProgressImpl::CurrentChapter() const { return SeasonManager::ms_nInterimChapter; }

const CProgressImpl& TheProgress() {
    static const CProgressImpl progress;
    return progress;
}
