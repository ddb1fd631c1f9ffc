#include "game/missions/TriggerMissionLinks.h"

#include "game/missions/MissionMgr.h"

namespace triggermission {

int FindMissionByKey(unsigned int key) { return g_MissionMgr.FindMissionByKey(key); }

bool IsPassed(int mission) { return g_MissionMgr.IsValidMission(mission) && g_MissionMgr.State(mission).Passed(); }

int PrimaryMission() {
    CMissionRunInst& primary = g_MissionMgr.PrimInst();
    return primary.IsOnMission() ? primary.m_nMission : -1;
}

bool IsHiddenFromRadar(int mission) {
    return g_MissionMgr.IsValidMission(mission) && g_MissionMgr.State(mission).Has(CMissionState::kHiddenByPlayer);
}

bool ShouldShowTrigger(int mission, bool onlyIdle) {
    if (g_MissionMgr.IsValidMission(mission)) return g_MissionMgr.ShouldShowTrigger(mission, onlyIdle);
    // A trigger of no mission has no type of its own and is never the one
    // running: it shows while no mission runs.
    if (g_MissionMgr.SecInst().IsOnMission() || g_MissionMgr.IsOnClassMission()) return false;
    return !g_MissionMgr.PrimInst().IsOnMission();
}

void MissionStart(int mission, bool force) { g_MissionMgr.MissionStart(mission, force); }

const char* TitleKey(int mission) {
    if (!g_MissionMgr.IsValidMission(mission)) return nullptr;
    const char* title = g_MissionMgr.Data(mission).m_Title.GetString();
    return title != nullptr && title[0] != '\0' ? title : nullptr;
}

}  // namespace triggermission
