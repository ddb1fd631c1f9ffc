#include "game/streaming/Streaming.h"

#include "base/CallLog.h"
#include "host/OSThread.h"

// interim: nothing is streamed yet, so there is nothing to give up.
bool CStreaming::MakeSpaceFor(int, bool) { return false; }

std::vector<std::pair<int16_t, int16_t>> CStreaming::ms_infoBlocks;
int CStreaming::sm_WorldImgFileId = 0;

void CStreaming::NewStreamingInfoBlock(int16_t first, int16_t count) {
    ms_infoBlocks.emplace_back(first, count);
}

void CStreaming::Init() { calllog::Call("CStreaming::Init"); }
void CStreaming::ReInit() { calllog::Call("CStreaming::ReInit"); }

void CStreaming::Update() {
    calllog::Call("CStreaming::Update");
    if (ms_nInterimUpdateMs != 0) OSSleepTicks(OSMillisecondsToTicks(ms_nInterimUpdateMs));
}

void CStreaming::FlushRequestList() { calllog::Call("CStreaming::FlushRequestList"); }
void CStreaming::LoadInitialVehicles() { calllog::Call("CStreaming::LoadInitialVehicles"); }
void CStreaming::LoadInitialWeapons() { calllog::Call("CStreaming::LoadInitialWeapons"); }
void CStreaming::LoadAllRequestedModels(bool onlyPriority) { calllog::Call("CStreaming::LoadAllRequestedModels", onlyPriority); }
void CStreaming::RemoveIslandsNotUsed(int level) { calllog::Call("CStreaming::RemoveIslandsNotUsed", level); }
void CStreaming::RequestIslands(int level) { calllog::Call("CStreaming::RequestIslands", level); }
void CStreaming::RequestBigBuildings(int level) { calllog::Call("CStreaming::RequestBigBuildings", level); }
void CStreaming::RemoveBigBuildings(int level) { calllog::Call("CStreaming::RemoveBigBuildings", level); }
void CStreaming::RemoveAllPAnims() { calllog::Call("CStreaming::RemoveAllPAnims"); }
void CStreaming::AddExtraObject(int modelIndex, const char* name) { calllog::Call("CStreaming::AddExtraObject", modelIndex, name); }
void CStreaming::InitHXDList(int count) { calllog::Call("CStreaming::InitHXDList", count); }
void CStreaming::SetHXD(void* hierarchy, int index) { calllog::Call("CStreaming::SetHXD", hierarchy, index); }
void CStreaming::RequestBigBuildings(int level, const CVector&) {
    calllog::Call("CStreaming::RequestBigBuildings", level, "position");
}
