/*
 * Records each call to the mission manager in the call log and does nothing more, except that
 * FindMission also gives an index.
 */
#include "game/script/MissionMgr.h"

#include <cstring>

#include "base/CallLog.h"

void CMissionMgr::Init(const char* bank, const char* file) {
    calllog::Call("CMissionMgr::Init", bank, file);
}

void CMissionMgr::Update() {
    calllog::Call("CMissionMgr::Update");
}

void CMissionMgr::Reset() {
    calllog::Call("CMissionMgr::Reset");
}

void CMissionMgr::StopAllMissions() {
    calllog::Call("CMissionMgr::StopAllMissions");
}

int CMissionMgr::FindMission(const char* name) {
    calllog::Call("CMissionMgr::FindMission", name);
    // The null test must stay ahead of strcmp, which may not be given a null pointer; a null name
    // gives -1.
    return name != nullptr && std::strcmp(name, "1_01") == 0 ? ms_nInterimFirstMission : -1;
}

void CMissionMgr::ForceUpdateTutorials() {
    calllog::Call("CMissionMgr::ForceUpdateTutorials");
}

void CMissionMgr::SetAutoStart(int index) {
    calllog::Call("CMissionMgr::SetAutoStart", index);
}
