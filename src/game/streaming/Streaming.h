#pragma once
// interim(game/streaming): the streaming system; only the call the memory
// manager makes, the error state the input layer reads and the entry points the
// level loader calls (they keep the streaming-index blocks announced) exist;
// the calls of the game stages do nothing.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class CVector;

class CStreaming {
public:
    // Frees streamed data until the main heap's largest free block reaches
    // bytes; true when it does.
    static bool MakeSpaceFor(int bytes, bool deleteEntities);

    static inline int ms_channelError = -1;
    static bool IsError() { return ms_channelError != -1; }

    static void NewStreamingInfoBlock(int16_t first, int16_t count);
    static void ImGonnaUseStreamingMemory() {}
    static void IHaveUsedStreamingMemory() {}

    static std::vector<std::pair<int16_t, int16_t>> ms_infoBlocks;
    // The file handle the streaming system keeps open on the world image.
    static int sm_WorldImgFileId;

    // The calls the game stages make; nothing is streamed yet.
    static void Init();
    static void ReInit();
    static void Update();
    static void FlushRequestList();
    static void LoadInitialVehicles();
    static void LoadInitialWeapons();
    static void LoadAllRequestedModels(bool onlyPriority);
    static void RemoveIslandsNotUsed(int level);
    static void RequestIslands(int level);
    static void RequestBigBuildings(int level);
    static void RequestBigBuildings(int level, const CVector& position);
    static void RemoveBigBuildings(int level);
    static void RemoveAllPAnims();
    static void AddExtraObject(int modelIndex, const char* name);
    static void InitHXDList(int count);
    static void SetHXD(void* hierarchy, int index);

    // interim(game/streaming): a request names itself and marks the model
    // requested (state 2); nothing loads. A model's state is 0 (not loaded),
    // 1 (loaded) or 2 (requested), as requests and tests left it.
    static void RequestModel(int index, int flags);
    static int GetLoadState(int index);
    static inline std::unordered_map<int, uint8_t> ms_interimLoadStates;
};
