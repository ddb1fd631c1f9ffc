#include "game/missions/MissionMgr.h"

#include <strings.h>

#include "base/Trace.h"
#include "game/progress/ClassSchedule.h"

void CMissionMgr::Init(const char* bank, const char* file) {
    MARROWFEN_TRACE("CMissionMgr::Init", bank, file);
    g_ClassSchedule.Init();
}

void CMissionMgr::Update() {
    MARROWFEN_TRACE("CMissionMgr::Update");
    g_ClassSchedule.Update();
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

void CMissionMgr::ForceUpdateTutorials() {
    MARROWFEN_TRACE("CMissionMgr::ForceUpdateTutorials");
}

void CMissionMgr::SetAutoStart(int index) {
    MARROWFEN_TRACE("CMissionMgr::SetAutoStart", index);
}
