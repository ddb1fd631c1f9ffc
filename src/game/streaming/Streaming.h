#pragma once
// The streaming system: one record per streaming index, the directory of the
// world image, requests with their dependencies and protection flags, and
// removal under the main heap's memory budget. Main thread only.
#include <cstdint>

#include "formats/ArchiveDirectory.h"
#include "game/streaming/StreamingInfo.h"

class ActionNode;
class CDirectory;
class CPtrList;
class CVector;

// A read channel of the load pipeline: up to four files read back to back
// in one read, each at its own place in the channel's half of the buffer.
enum StreamingChannelState : int32_t {
    ChannelIdle = 0,
    ChannelReading = 1,
    ChannelSecondStage = 2,  // a file waits for its second stage
    ChannelSecondPart = 3,   // a file waits for its second part's read
    ChannelError = 4,
};

struct CStreamingChannel {
    int32_t ids[4] = {-1, -1, -1, -1};
    int32_t offsets[4] = {};  // sectors from the buffer start
    int32_t state = ChannelIdle;
    int32_t busyPolls = 0;
    int32_t position = 0;
    int32_t size = 0;
    int32_t retries = 0;
    int32_t lastStatus = 0;
};

class CStreaming {
public:
    static constexpr int kNumRecords = 11204;
    static constexpr int kNumIndexRecords = 11200;  // the rest are sentinels
    static constexpr int kMaxBlocks = 100;
    static constexpr int kNumVehicleSlots = 20;
    static constexpr int kNumChannels = 2;
    static constexpr int kChannelSlots = 4;
    static constexpr int kExtraObjectsCapacity = 1500;
    static constexpr uint32_t kSectorSize = formats::kSectorSize;

    // ----- Index and records
    static CStreamingInfo* ms_aStreamingInfo;
    static CStreamingInfo* ms_pStartLoadedList;
    static CStreamingInfo* ms_pEndLoadedList;
    static CStreamingInfo* ms_pStartRequestedList;
    static CStreamingInfo* ms_pEndRequestedList;
    static StreamingInfoBlock ms_StreamingInfoBlocks[kMaxBlocks];
    static uint16_t ms_StreamingInfoBlocksCount;
    static uint16_t ms_StreamingInfoCount;
    static uint16_t ms_LastStreamingInfoBlockCreated;
    static int ms_numModelsRequested;
    static int ms_numPriorityRequests;

    // Gives records to [first, first + count); indexes already covered are
    // left as they are. A request past the table or the array is refused
    // with a message and covers nothing more.
    static void NewStreamingInfoBlock(unsigned short first, unsigned short count);
    static int GetStreamingInfoArrayIndex(int index);
    // The index must be covered.
    static CStreamingInfo* GetStreamingInfo(int index);
    static CStreamingInfo* GetStreamingInfoOrNull(int index);
    static uint16_t GetModelIndex(const CStreamingInfo* info);
    static void SetLists();
    // Drops every record, block and registry: the state before the first
    // start-up (tests and a full shut-down).
    static void ResetIndex();

    // Animation groups numbered through the hierarchies that own them.
    static void** ms_aHXDs;
    static uint32_t* ms_aAGRIndices;
    static uint32_t ms_uNumHXDs;
    static bool InitHXDList(unsigned int count);
    static bool SetHXD(void* hierarchy, unsigned int slot);
    static int GetGlobalIndexFromAGRIndex(void* hierarchy, unsigned int group);
    static void* GetHierarchyFromIndex(int index, unsigned int* group);
    static int GetIndexFromAGRName(const char* name);

    // Prop action trees by slot.
    static ActionNode* ms_ActionTrees[StreamIndex::kNumActionTrees];
    static ActionNode* GetActionTree(int slot);
    static void SetActionTree(int slot, ActionNode* tree);

    // Archive entries bound to no index (special models, clothing, swaps).
    static CDirectory* ms_pExtraObjectsDir;
    static void AddExtraObject(int index, const char* name);

    // ----- Directory and start-up
    static uint32_t ms_streamingBufferSize;  // sectors per half
    static uint8_t* ms_pStreamingBuffer[2];
    static uint32_t g_uBigTextureSize;
    static int sm_WorldImgFileId;
    static bool ms_disableStreaming;
    static bool ms_bLoadingBigModel;
    static bool initialized;
    static int ms_channelError;
    static int ms_oldSectorX, ms_oldSectorY;
    static int ms_numPedsLoaded;
    static int ms_lastCullZone;
    static int16_t ms_loadedGangs, ms_loadedGangCars;
    static CStreamingChannel ms_channel[kNumChannels];
    // Bases of the archive images; one image at base 0.
    static int ms_imageOffsets[4];
    static int ms_lastImageRead;

    // A read has failed and been retried at least three times.
    static bool IsError();
    static void Init();
    static void ReInit();
    static void LoadCdDirectory();
    // False, nothing bound, when the directory does not open.
    static bool LoadCdDirectory(const char* name, int image);
    // The file name the directory bound to the index ("gokart.dff"); null
    // when it bound none.
    static const char* GetCdFileName(int index);
    static void SetCdFileName(int index, const char* name);
    static void LoadCdDirectoryIPBFiles();

    // ----- Requests
    static void RequestModel(int index, int flags);
    static void RequestTxd(int slot, int flags) { RequestModel(StreamIndex::kFirstTxd + slot, flags); }
    static bool IsInRequestList(int index);
    static bool IsInLoadingList(int index);
    static void SetModelFlagToDontDelete(int index);
    static void SetModelFlagToMissionRequired(int index);
    static void SetModelIsDeletable(int index);
    static void SetMissionDoesntRequireModel(int index);
    static void SetMissionDoesntRequireSpecialChar(int n);
    static bool VehicleRequestModels(int index, unsigned int flags);
    static void RequestSpecialModel(int index, const char* name, int flags);
    static void RequestClothing(int index, unsigned int nameHash, int flags);
    static void SwapModel(int index, int entry);
    static void LoadInitialVehicles();
    static void LoadInitialWeapons();
    static void FlushRequestList();
    static void RemoveCurrentZonesModels();

    // ----- Removal and memory budget
    static int ms_vehiclesLoaded[kNumVehicleSlots];
    static int ms_numVehiclesLoaded;
    static int ms_lastVehicleDeleted;
    static int desiredNumVehiclesLoaded;
    static int ms_memoryUsed;

    static void RemoveModel(int index);
    static void RemoveTxd(int slot) { RemoveModel(StreamIndex::kFirstTxd + slot); }
    static void RemoveAnimations(int index) { RemoveModel(index); }
    static bool RemoveLeastUsedModel(unsigned int mask);
    static void RemoveUnusedModelsInLoadedList();
    static void RemoveAllUnusedModels();
    static bool RemoveReferencedTxds(int bytes);
    // Frees streamed data until the main heap's largest free block reaches
    // bytes; true when it does.
    static bool MakeSpaceFor(int bytes, bool deleteEntities);
    static bool CleanAll(bool deleteEntities, unsigned long bytes);
    static bool AddToLoadedVehiclesList(int index);
    static bool RemoveLoadedVehicle();
    static int GetAvailableVehicleSlot();
    static bool IsAGRUsedByRequestedModels(int index);
    static void UpdateMemoryUsed();
    static void ImGonnaUseStreamingMemory();
    static void IHaveUsedStreamingMemory();

    static bool DeleteQvlObjectsBehindCamera(int bytes);
    static bool DeleteQvlObjectsBehindCameraInSectorList(CPtrList& list, int bytes);
    static bool DeleteQvlObjectsNotInFrustumInSectorList(CPtrList& list, int bytes);
    static void DeleteQvlObjectsInSectorList(CPtrList& list);
    static void DeleteFarAwayQvlObjects(const CVector& position);
    static void DeleteQvlObjectsAfterDeath(const CVector& position);
    static void DeleteAllQvlObjects();
    static void RemoveAllPAnims();
    static void RemoveBigBuildings(int area);
    static void RemoveUnusedBigBuildings(int area);
    static void RemoveBuildings(int area);
    static void RemoveUnusedBuildings(int area);
    static void RemoveBuildingsNotInArea(int area);
    static void RemoveIslandsNotUsed(int area);

    // ----- The frame's update, scene streaming and status
    static constexpr float kSweepHeight = 55.0f;  // no sweep with the camera at or above it
    static bool ms_bIsBusy;
    static int ms_iFramesSinceBusy;
    // Scripts wait on this; false once streaming has been busy for about 200
    // frames in a row, so that a script never waits for ever.
    static bool IsBusy();
    static bool IsModelLoading(int index);
    static void AddModelsToRequestList(const CVector& position, unsigned int flags);
    static void ProcessEntitiesInSectorList(CPtrList& list, unsigned int flags);
    static void ProcessEntitiesInSectorList(CPtrList& list, float x, float y, float minX, float minY, float maxX,
                                            float maxY, unsigned int flags);
    static void LoadScene(const CVector& position);
    static void InstanceLoadedModels(const CVector& position);
    static void InstanceLoadedModelsInSectorList(CPtrList& list);
    static void PostInstanceLoadedModels(const CVector& position);
    static void RegisterEntitiesInSectorList(CPtrList& list);
    static void InstanceBigBuildings(int area, const CVector& position);
    static void LoadBigBuildingsWhenNeeded();

    // ----- Seasonal texture dictionaries
    static void InitSeasonSwap();
    // Points every marked model at the current season's dictionary.
    static void SeasonSwapTxd();

    // ----- Calls of the game stages served by the frame's update and the
    // load pipeline.
    static void Update();

    // ----- Load pipeline (main thread; the reads run on the disc-reader
    // thread through channels 0 and 1)
    static constexpr int kRetriesBeforeError = 3;
    static constexpr int kMaxBusyPolls = 100;
    // One step of streaming: converts what the current channel's read
    // delivered and starts the next read.
    static void LoadRequestedModels();
    // Loads every request (or the priority ones) before returning.
    static void LoadAllRequestedModels(bool onlyPriority);
    // Starts the next read on an idle channel.
    static void RequestModelStream(int channel);
    // The next requested index to read at or after position (wrapping), -1
    // when none.
    static int GetNextFileOnCd(int position, bool priorityOnly);
    // Converts what a finished read delivered; false while the read is still
    // in progress or has failed.
    static bool ProcessLoadingChannel(int channel, bool wait);
    static bool ConvertBufferToObject(char* buffer, int index, int channel);
    // The second stage of a two-stage file; true when the file is complete.
    static bool FinishLoadingLargeFile(char* buffer, int index, bool wait);
    // Waits for and converts whatever both channels hold.
    static void FlushChannels();
    // The recovery step after a read error.
    static void RetryLoadFile(int channel);
    static bool IsTxdUsedByRequestedModels(int txdSlot);
    static int GetCdImageOffset(int position);
    static void RequestIslands(int level);
    static void RequestBigBuildings(int level);
    static void RequestBigBuildings(int level, const CVector& position);
};
