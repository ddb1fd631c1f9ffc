/*
 * Passes the triggers' questions and starts on to g_MissionMgr, checking the index first wherever
 * a mission's state or data is read here.
 */
#include "game/missions/TriggerMissionLinks.h"

#include "game/missions/MissionMgr.h"

namespace triggermission {

int FindMissionByKey(unsigned int key) { return g_MissionMgr.FindMissionByKey(key); }

bool IsPassed(int mission) { return g_MissionMgr.IsValidMission(mission) && g_MissionMgr.State(mission).Passed(); }

int PrimaryMission() {
    CMissionRunInst& primary = g_MissionMgr.PrimInst();
    // IsOnMission is false in kFadingOut, so a mission still in its opening fade reads as -1.
    return primary.IsOnMission() ? primary.m_nMission : -1;
}

bool IsHiddenFromRadar(int mission) {
    return g_MissionMgr.IsValidMission(mission) && g_MissionMgr.State(mission).Has(CMissionState::kHiddenByPlayer);
}

bool ShouldShowTrigger(int mission, bool onlyIdle) { return g_MissionMgr.ShouldShowTrigger(mission, onlyIdle); }

void MissionStart(int mission, bool force) { g_MissionMgr.MissionStart(mission, force); }

const char* TitleKey(int mission) {
    if (!g_MissionMgr.IsValidMission(mission)) return nullptr;
    const char* title = g_MissionMgr.Data(mission).m_Title.GetString();
    // An empty title counts as none, so callers have only null to test.
    return title != nullptr && title[0] != '\0' ? title : nullptr;
}

}  // namespace triggermission
