#pragma once
// The ambient population: how many peds of which type the area and period
// allow, where new ones stand on the pavement graph, their fade in and out,
// their removal beyond the ranges, the door followers, and the swap of
// distant objects for dummies and back. All state is static; the members
// are spread over game/peds/population/.
#include <cstdint>

#include "base/Vector.h"

class CAreaPopulationInfo;
class CDummyObject;
class CEntity;
class CObject;
class CPOIGroup;
class CPropAnim;
class CPathNode;
class CPed;
class CPedModelsInfo;
class CPopulationInfo;
class CVisibleAreaPopulationInfo;
class PedDoorUsageCache;
class PopulationModelBuffer;
class Trigger;

class CPopulation {
public:
    static constexpr int kNumAmbientPedTypes = 12;
    static constexpr int kNumPedTypes = 15;
    static constexpr int kNoType = 15;  // nothing excluded
    static constexpr int kNumAreas = 64;
    static constexpr int kNumRanges = 6;
    static constexpr int kMaxCloseNodes = 40;
    static constexpr int kModelBufferSize = 5;
    static constexpr int kDoorCacheSize = 20;

    // The six distances, horizontal from the player.
    enum Range : int {
        RANGE_VISIBLE_CULL = 0,
        RANGE_VISIBLE_SPAWN_MIN = 1,
        RANGE_VISIBLE_SPAWN_MAX = 2,
        RANGE_HIDDEN_CULL = 3,
        RANGE_HIDDEN_SPAWN_MIN = 4,
        RANGE_HIDDEN_SPAWN_MAX = 5,
    };

    enum Flag : uint8_t {
        FLAG_TRIGGERS_3D = 0x04,
        FLAG_POI_GROUPS = 0x08,
        FLAG_PUSH_MODELS = 0x10,
        FLAG_FEMALE = 0x20,
        FLAG_MALE = 0x40,
        FLAG_FAST_CULLING = 0x80,
    };

    // Why the last generation did not happen (diagnostic only).
    enum FailureCode : int {
        FAIL_NONE = 0,
        FAIL_UPDATE_START = -100,
        FAIL_POOL_FULL = -7,
        FAIL_MODEL_STREAMING = -8,
    };

    // Lifecycle.
    static void Initialise();
    static void ReInitialise();
    static void OnRestart();
    // Every unpaused frame; allowGeneration gates only the making of new
    // peds (the frame's streaming was quick, or a fade runs).
    static void Update(bool allowGeneration);
    static void OnChangePeriod() { UpdatePOIGroups(); }
    static void UpdatePopulationOnAreaTransition();

    // Numbers and limits.
    // The ranges and each area's numbers from "Config/Dat/PedPop.dat"; a
    // value the file does not give keeps a town's default.
    static void LoadPopulationInfo();
    static void SetRanges(const float outdoor[kNumRanges], const float interior[kNumRanges], float verticalTolerance,
                          int samplesPerLink);
    // Null past the 64 areas.
    static CVisibleAreaPopulationInfo* GetAreaInfo(int area);
    static void UpdatePopulationRange();
    static void UpdateCurrentPopulationInfo(const CVector& centre);
    static const CPopulationInfo* GetPopInfo(const CVector& position);
    static bool RoomForAnotherAmbientPed();
    static int GetPedTypeTotal();
    static int GetNumOfPedType(int type);
    static float GetRange(int i) { return ms_afRanges[i]; }

    // Every ped made and ended is counted, and the ambient ones (made by
    // the population or on a patrol path) apart, by type and model.
    static void OnPedCreation(int model, bool ambient);
    static void OnPedDeletion(int model, bool ambient);
    static void IncAmbientPopulation(int model);
    static void DecAmbientPopulation(int model);
    static CPedModelsInfo* GetPedTypeModelInfo(int model);
    static CPedModelsInfo* GetPedTypeList(int type);
    static void InitPedTypeModelInfo();
    static void ReInitPedTypeModelInfo();
    static inline int ms_nTotalPeds = 0;
    static inline int ms_nAmbientPeds = 0;

    // Choice of type and model.
    static int GetPedTypeIdOfPedToCreate(const CVector& position, int exclude);
    static int GetModelIdForPedType(int type);
    static int GetRandomModelId(int type, int gender, int size);

    // Streaming of the models about to be used.
    static void SetRequestedModel(int model);
    static void ClearModelRequest();
    // Whether the requested model is ready (or none is waited for).
    static bool UpdatePopulationModelRequest();
    static int EvaluateAmbientVehicleModelRequest(int vehicleModel);
    static PopulationModelBuffer* GetModelBuffer();
    static PedDoorUsageCache* GetDoorUsageCache();

    // Script control.
    static void SetFlag(uint8_t flag, bool on) { ms_nFlags = on ? (ms_nFlags | flag) : (ms_nFlags & ~flag); }
    static bool HasFlag(uint8_t flag) { return (ms_nFlags & flag) != 0; }
    static void Override(const int* values);
    static void DisableOverride();
    static void DisablePedType(int type, bool disabled);
    static void ClearDisablePedTypes();
    static void SetStopPedProduction(bool stop) { ms_bStopPedProduction = stop; }
    static bool GetStopPedProduction() { return ms_bStopPedProduction; }
    static inline bool ms_bStopPedProduction = false;

    // Turf: population triggers, and cliques' peds on their own turf.
    static void OnTriggerLoad(Trigger* trigger);
    static void OnTriggerRemoval(Trigger* trigger);
    static void ActivateTriggerId(int id);
    static void DeactivateTriggerId(int id);
    static void SetTriggerPedType(int triggerId, int type);
    static bool IsPointWithinTrigger(const CVector& point, const Trigger* trigger);
    // A turf ped was knocked out: none of its type is made on its turf for
    // a minute.
    static void OnTurfPedKO(CPed* ped);
    static void ClearTurfPedKOCacheCount();
    static bool IsPedOnTurf(CPed* ped);
    static bool IsSpawnPosOnTurf(int type, const CVector& position);
    static bool TurfCoolingDown(int type);
    static void SynchronizePedAttitude(CPed* ped);

    // Groups at points of interest (at most 60; more are refused and said
    // once). A ped added to a group faces its centre.
    static void UpdatePOIGroups();
    static bool AddPOIGroup(CPOIGroup* group);
    static void RemovePOIGroup(CPOIGroup* group);
    static int GetNumPOIGroups();
    static void ClearPOIGroups();
    static bool AddToPOIGroups();

    // Creation.
    static void GenerateAmbientPed();
    // One ped at the ambient spawner location the spawn manager offers;
    // true also when that location's last ped is still there.
    static bool SpawnAmbientPed();
    static CPed* AddToPopulation(int pedType, int modelId, bool onWalkableMesh);
    static CPed* AddPed(int modelId, const CVector& position, int createdBy, CPathNode* node);
    static bool GenerateRandomSpawnPosition(const CVector& centre, CVector& out, bool onWalkableMesh,
                                            CPathNode** nodeOut, float minVisible, float maxVisible);
    static bool PopulationSpawnFilter(const CVector& point, void* data);
    static bool IsSpawnPosValid(const CVector& position, bool forRemoval, bool useMinDistance, float minDistance);
    static bool PedIsVisible(const CVector& position);
    static bool IsSpawnPosFreeOfCollisions(const CVector& position, CPed* ignore);
    static bool UpdateCloseNodes();
    static int GetNumCloseNodes() { return ms_nNumCloseNodes; }
    static CPed* RequestPatrolPed(int type, const CVector& position, int createdBy = 4);
    // The rider of an ambient bike: a type drawn by the numbers at the
    // point, a model of it that rides the bike (the bike wardens' own).
    static CPed* CreatePedForBike(const CVector& position, int bikeModel);
    static CPed* RequestPedForVehicle(int type, int modelId);

    // Carried items. Nerds, preppies and students carry books in the school
    // (area 2, or inside the trigger "AMB_SCHOOL_AREA").
    static bool CanCarryBook(CPed* ped);
    // One of the model added to a ped that holds none, made the weapon its
    // action tree draws; false when it held one already.
    static bool AddWeapon(CPed* ped, int model);
    // Asked when the player bumps into a ped: a ped that may be deleted and
    // may drop what it carries, with a book in hand, drops it (and then
    // goes to pick it up) instead of reacting socially.
    static bool CanDropItem(CPed* ped);
    // The held weapon dropped as a pickup; true when something was dropped.
    static bool DropWeapon(CPed* ped, bool giveObjective);

    // Fading and removal.
    static void UpdatePopulation(const CVector& centre);
    static bool RemoveFurthestPed(bool allowVisible);
    static bool RemovePedsIfThePoolGetsFull();
    // Every deletable ped within the horizontal radius goes (a conversation
    // is about to start there).
    static void RemovePedsInSphere(const CVector& centre, float radius);
    static bool InCloseCombatWithPlayer(CPed* ped);

    // The living peds whose model name hashes to nameHash, counted up to
    // count.
    static int CloneIsAlive(uint32_t nameHash, int count);
    static CPed* FindRandomPed(int type, int gender, int size, CPed* near, float radius, bool excludePlayers);

    // Peds that followed the player through a door into another area: a
    // door prop counts when its trigger is a door transition.
    static void RecordPedDoorUsage(CPed* ped, CPropAnim* door);
    static void RecordPedDoorUsage(CPed* ped, CEntity* door, bool doorLeadsElsewhere);
    // After a transition into an interior, around the arrival point (the
    // player's place when not given).
    static void SpawnActiveDoorUsagePeds();
    static void SpawnActiveDoorUsagePeds(const CVector& destination);

    // Objects and dummies, a thirty-second of each pool per frame.
    static void UpdateObjects(const CVector& centre);
    static void UpdateDummies(const CVector& centre);
    static bool TestRoomForDummyObject(CObject* object);
    static void ConvertToDummyObject(CObject* object);
    static bool TestSafeForRealObject(CDummyObject* dummy);
    static void ConvertToRealObject(CDummyObject* dummy);
    static void ConvertAllObjectsToDummyObjects();

    // With fast culling a dead ped is not held back by its last attacker.
    static inline bool ms_bForceRemoval = false;
    static inline uint8_t ms_nFlags = 0;
    static inline int ms_nFailureCode = 0;
    static inline int ms_nRequestedModel = -1;
    static inline int ms_nRequestedModelType = -1;
    static inline int ms_nRequestedModelUses = 0;
    static inline int ms_nRequestedVehicleModel = -1;
    static inline int ms_nVehicleRequestAttempts = 0;
    static inline uint32_t ms_nPoliceEmbargoEnd = 0;
    static inline float ms_afRanges[kNumRanges] = {};
    static inline float ms_afOutdoorRanges[kNumRanges] = {};
    static inline float ms_afInteriorRanges[kNumRanges] = {};
    static inline float ms_fVerticalTolerance = 0.0f;
    static inline int ms_nSamplesPerLink = 1;
    static inline const CPopulationInfo* ms_pCurrentInfo = nullptr;
    static inline int ms_anDisabledTypes[kNumPedTypes] = {};
    static inline uint32_t ms_anTurfCoolDownEnd[kNumPedTypes] = {};

private:
    static bool IsRemovalCandidate(CPed* ped);
    static bool ModelLoaded(int model);
    static void DeletePed(CPed* ped);
    static CVector PlayerCentre();
    static CPathNode* ms_apCloseNodes[kMaxCloseNodes];
    static inline int ms_nNumCloseNodes = 0;
    static inline CVector ms_vecCloseNodeCentre;
    static inline bool ms_bCloseNodesValid = false;
};
