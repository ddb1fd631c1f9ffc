#include "game/missions/MissionMgr.h"

#include <strings.h>

#include "base/Trace.h"
#include "game/progress/ClassSchedule.h"
#include "game/missions/MissionObjectiveMgr.h"

void CMissionMgr::Init(const char* bank, const char* file) {
    MARROWFEN_TRACE("CMissionMgr::Init", bank, file);
    g_ClassSchedule.Init();
}

void CMissionMgr::Update() {
    MARROWFEN_TRACE("CMissionMgr::Update");
    g_ClassSchedule.Update();
    m_bLaunched = false;
    g_MissionObjectiveMgr.Update();
}

void CMissionMgr::Reset() { g_ClassSchedule.Reset(); }

void CMissionMgr::StopAllMissions() {}

int CMissionMgr::FindMission(const char* name) {
    if (name == nullptr) return -1;
    for (size_t i = 0; i < ms_missionNames.size(); ++i) {
        if (strcasecmp(ms_missionNames[i].c_str(), name) == 0) return int(i);
    }
    return -1;
}

int CMissionMgr::FindMission(const ActionTreeName& name) {
    if (name.GetValue() == 0) return -1;
    for (size_t i = 0; i < ms_missionNames.size(); ++i) {
        if (name.compare(ms_missionNames[i].c_str())) return int(i);
    }
    return -1;
}

void CMissionMgr::ForceUpdateTutorials() {
    MARROWFEN_TRACE("CMissionMgr::ForceUpdateTutorials");
}

void CMissionMgr::SetAutoStart(int index) {
    MARROWFEN_TRACE("CMissionMgr::SetAutoStart", index);
}

CMissionState& CMissionMgr::State(int i) {
    // interim(game/missions): the records follow the hand-made name table.
    if (ms_InterimStates.size() < ms_missionNames.size()) ms_InterimStates.resize(ms_missionNames.size());
    return ms_InterimStates[size_t(i)];
}

CMissionData& CMissionMgr::Data(int i) {
    if (ms_InterimData.size() < ms_missionNames.size() || ms_InterimData.empty())
        ms_InterimData.resize(ms_missionNames.empty() ? 1 : ms_missionNames.size());
    // An index outside the table gives mission 0's record.
    return ms_InterimData[i >= 0 && size_t(i) < ms_missionNames.size() ? size_t(i) : 0];
}

bool CMissionMgr::ShouldShowTrigger(int mission, bool onlyIdle) {
    const auto isClass = [](const CMissionRunInst& inst) {
        return inst.IsOnMission() && inst.GetMission() >= 0 && Data(inst.GetMission()).m_nType == 1;
    };
    if (ms_InterimSecInst.IsOnMission() || isClass(ms_InterimPrimInst)) return false;
    if (mission >= 0 && mission < GetMissionsNum() && (Data(mission).m_nType == 1 || Data(mission).m_nType == 5))
        return true;
    if (!ms_InterimPrimInst.IsOnMission()) return true;
    if (onlyIdle) return false;
    return ms_InterimPrimInst.GetMission() == mission;
}

bool CMissionMgr::MissionStart(int mission, bool force) {
    MARROWFEN_TRACE("CMissionMgr::MissionStart", mission, force);
    if (mission < 0 || mission >= GetMissionsNum() || ms_InterimPrimInst.IsOnMission()) return false;
    ms_InterimPrimInst.m_nInterimMission = mission;
    ms_InterimPrimInst.m_bInterimOnMission = true;
    return true;
}

void CMissionMgr::UpdateActivations(bool all) {
    MARROWFEN_TRACE("CMissionMgr::UpdateActivations", all);
}
