#include "game/missions/TriggerMissionLinks.h"

#include "base/Hash.h"
#include "game/missions/MissionMgr.h"

namespace triggermission {

namespace {
bool InStateTable(int mission) { return mission >= 0 && mission < InterimMissionStates::kMax; }
}  // namespace

InterimMissionStates& InterimStates() {
    static InterimMissionStates states;
    return states;
}

int FindMissionByKey(unsigned int key) {
    const auto& names = CMissionMgr::ms_missionNames;
    for (size_t i = 0; i < names.size(); ++i)
        if (HashUCstring(names[i].c_str()) == key) return static_cast<int>(i);
    return -1;
}

bool IsPassed(int mission) { return InStateTable(mission) && InterimStates().passed[mission]; }

int PrimaryMission() {
    if (!CMissionMgr::PrimInst()->IsOnMission()) return -1;
    return InterimStates().primaryMission;
}

bool IsHiddenFromRadar(int mission) { return InStateTable(mission) && InterimStates().hidden[mission]; }

bool ShouldShowTrigger(int mission, bool onlyIdle) {
    if (CMissionMgr::SecInst()->IsOnMission()) return false;
    if (!CMissionMgr::PrimInst()->IsOnMission()) return true;
    if (onlyIdle) return false;
    return mission >= 0 && PrimaryMission() == mission;
}

void MissionStart(int mission, bool force) {
    (void)force;
    if (!InStateTable(mission) || !InterimStates().offered[mission]) return;
    InterimStates().startedMission = mission;
    ++InterimStates().starts;
}

const char* TitleKey(int mission) {
    (void)mission;
    return nullptr;
}

}  // namespace triggermission
