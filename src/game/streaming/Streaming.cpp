#include "game/streaming/Streaming.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

// interim(game/streaming): nothing is streamed yet, so there is nothing to give
// up.
bool CStreaming::MakeSpaceFor(int, bool) { return false; }

std::vector<std::pair<int16_t, int16_t>> CStreaming::ms_infoBlocks;
int CStreaming::sm_WorldImgFileId = 0;

void CStreaming::NewStreamingInfoBlock(int16_t first, int16_t count) {
    ms_infoBlocks.emplace_back(first, count);
}

void CStreaming::Init() { MARROWFEN_TRACE("CStreaming::Init"); }
void CStreaming::ReInit() {}

void CStreaming::Update() { MARROWFEN_TRACE("CStreaming::Update"); }

void CStreaming::FlushRequestList() { MARROWFEN_TRACE("CStreaming::FlushRequestList"); }
void CStreaming::LoadInitialVehicles() { MARROWFEN_TRACE("CStreaming::LoadInitialVehicles"); }
void CStreaming::LoadInitialWeapons() { MARROWFEN_TRACE("CStreaming::LoadInitialWeapons"); }
void CStreaming::LoadAllRequestedModels(bool onlyPriority) { MARROWFEN_TRACE("CStreaming::LoadAllRequestedModels", onlyPriority); }
void CStreaming::RemoveIslandsNotUsed(int level) { MARROWFEN_TRACE("CStreaming::RemoveIslandsNotUsed", level); }
void CStreaming::RequestIslands(int level) {}
void CStreaming::RequestBigBuildings(int level) {}
void CStreaming::RemoveBigBuildings(int level) {}
void CStreaming::RemoveAllPAnims() {}
void CStreaming::AddExtraObject(int modelIndex, const char* name) { MARROWFEN_TRACE("CStreaming::AddExtraObject", modelIndex, name); }
void CStreaming::InitHXDList(int count) { MARROWFEN_TRACE("CStreaming::InitHXDList", count); }
void CStreaming::SetHXD(void* hierarchy, int index) { MARROWFEN_TRACE("CStreaming::SetHXD", hierarchy, index); }
void CStreaming::RequestBigBuildings(int level, const CVector&) {}

void CStreaming::RequestModel(int index, int flags) {
    MARROWFEN_TRACE("CStreaming::RequestModel", index, flags);
    ms_interimLoadStates[index] = 2;
}

int CStreaming::GetLoadState(int index) {
    const auto it = ms_interimLoadStates.find(index);
    return it != ms_interimLoadStates.end() ? it->second : 0;
}
