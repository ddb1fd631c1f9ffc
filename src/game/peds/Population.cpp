/*
 * Decides each frame how many ambient peds may exist and which type and model comes next. Update
 * picks the population numbers for the player's position, sets the ranges, runs the upkeep of
 * objects, dummies, peds and groups, and only then considers making a ped. The type drawn depends
 * on the gap between those numbers and the living peds counted by OnPedCreation and OnPedDeletion.
 * Its model then has to be streamed in before generation goes on. Initialise loads the tables and
 * builds the model lists before anything else may run; ReInitialise resets the running state and
 * keeps the tables.
 */
#include "game/peds/Population.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/Hash.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/PedPopFile.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/GameTime.h"
#include "game/peds/AreaPopulationInfo.h"
#include "game/peds/Ped.h"
#include "game/peds/SpawnManager.h"
#include "game/peds/population/PopulationBuffers.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/peds/PedModelsInfo.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/CarGenerators.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr const char* kCarnivalTrigger = "AMB_CARNIVAL_AREA";
// Compared with the used slots of the whole ped pool, so peds that are not ambient count against
// it too, as they do for kPedSlots.
constexpr int kCarnivalPedSlots = 14;
constexpr int kPedSlots = 19;
// The car generators' stand-in vehicle is streamed as their own models are.
constexpr int kDefaultVehicleRequestFlags = 12;
constexpr uint32_t kTurfCoolDownMs = 60000;
// Caps what speed adds to the outdoor ranges, so they grow to at most 1.7 times their size.
constexpr float kFastVehicleSpeed = 0.7f;

// The state that needs construction: the numbers by area, the model lists
// and the two rings.
struct PopulationStore {
    CVisibleAreaPopulationInfo areas[CPopulation::kNumAreas];
    CPedModelsInfo lists[CPopulation::kNumAmbientPedTypes];
    // Null while no override is set. ms_pCurrentInfo may point at this record, so it must not be
    // freed without looking at that pointer.
    std::unique_ptr<CPopulationInfo> override;
    PopulationModelBuffer models{CPopulation::kModelBufferSize};
    PedDoorUsageCache doors{CPopulation::kDoorCacheSize};
};

// The store is built on the first call, which keeps its constructors out of static initialisation.
PopulationStore& Store() {
    static PopulationStore store;
    return store;
}

}  // namespace

CPathNode* CPopulation::ms_apCloseNodes[kMaxCloseNodes] = {};

void CPopulation::Initialise() {
    MARROWFEN_TRACE("CPopulation::Initialise");
    Store();
    LoadPopulationInfo();
    InitPedTypeModelInfo();
    ClearDisablePedTypes();
    ReInitialise();
}

void CPopulation::LoadPopulationInfo() {
    // The streets of a small town, for the values a broken or missing table
    // leaves unread.
    float outdoor[kNumRanges] = {60.0f, 35.0f, 50.0f, 45.0f, 20.0f, 40.0f};
    float interior[kNumRanges] = {30.0f, 15.0f, 25.0f, 25.0f, 8.0f, 20.0f};
    float verticalTolerance = 5.0f;
    int samplesPerLink = 4;
    formats::PedPopTable table;
    // The table may be cut short, so only the leading fields that were read replace the defaults.
    // With four outdoor fields read, the two hidden spawn distances stay at 20 and 40.
    if (CVisibleAreaPopulationInfo::LoadPopulationFile(table, Store().areas, kNumAreas)) {
        const int outdoorRead = std::min(table.outdoorFieldsRead, kNumRanges);
        for (int i = 0; i < outdoorRead; ++i) outdoor[i] = table.outdoorRanges[static_cast<size_t>(i)];
        // The vertical tolerance follows the six ranges, so it needs at least seven fields read;
        // the samples per link need at least nine.
        if (table.outdoorFieldsRead > kNumRanges) verticalTolerance = table.verticalTolerance;
        if (table.outdoorFieldsRead > kNumRanges + 2) samplesPerLink = table.samplesPerLink;
        const int interiorRead = std::min(table.interiorFieldsRead, kNumRanges);
        for (int i = 0; i < interiorRead; ++i) interior[i] = table.interiorRanges[static_cast<size_t>(i)];
    }
    SetRanges(outdoor, interior, verticalTolerance, samplesPerLink);
}

void CPopulation::SetRanges(const float outdoor[kNumRanges], const float interior[kNumRanges],
                            float verticalTolerance, int samplesPerLink) {
    std::copy_n(outdoor, kNumRanges, ms_afOutdoorRanges);
    std::copy_n(interior, kNumRanges, ms_afInteriorRanges);
    // The outdoor ranges serve as the current ones until UpdatePopulationRange chooses by area.
    std::copy_n(outdoor, kNumRanges, ms_afRanges);
    ms_fVerticalTolerance = verticalTolerance;
    // Whatever the table says, a link gets at least one sample.
    ms_nSamplesPerLink = std::max(samplesPerLink, 1);
}

// Resets counters, requests, cooldowns and disabled types. The loaded ranges and area numbers
// stay, and so does an override, which only DisableOverride removes.
void CPopulation::ReInitialise() {
    ms_nTotalPeds = 0;
    ms_nAmbientPeds = 0;
    // A plain assignment, so fast culling and 3D triggers are switched off here as well.
    ms_nFlags = FLAG_FEMALE | FLAG_MALE | FLAG_PUSH_MODELS | FLAG_POI_GROUPS;
    ms_bForceRemoval = false;
    ms_nRequestedModel = ms_nRequestedModelType = ms_nRequestedVehicleModel = -1;
    ms_nRequestedModelUses = ms_nVehicleRequestAttempts = 0;
    ms_nNumCloseNodes = 0;
    ms_bCloseNodesValid = false;
    ms_nFailureCode = FAIL_NONE;
    ms_nPoliceEmbargoEnd = 0;
    ClearDisablePedTypes();
    ClearTurfPedKOCacheCount();
    ReInitPedTypeModelInfo();
    Store().models.Init();
    Store().doors.Init();
    ms_bStopPedProduction = false;
}

// Lighter than ReInitialise: the ped counts, disabled types, turf cooldowns, gender flags and the
// production stop all survive a restart.
void CPopulation::OnRestart() {
    MARROWFEN_TRACE("CPopulation::OnRestart");
    DisableOverride();
    ms_nRequestedModel = ms_nRequestedModelType = ms_nRequestedVehicleModel = -1;
    ms_nRequestedModelUses = ms_nVehicleRequestAttempts = 0;
    ms_nFailureCode = FAIL_NONE;
    SetFlag(FLAG_FAST_CULLING | FLAG_TRIGGERS_3D, false);
    SetFlag(FLAG_POI_GROUPS | FLAG_PUSH_MODELS, true);
    ms_bForceRemoval = false;
}

// The vehicle's position stands in for the player's whenever one is set, and the origin when there
// is no player, so callers need no null check.
CVector CPopulation::PlayerCentre() {
    CPed* player = FindPlayerPed();
    if (player == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    if (player->m_pMyVehicle != nullptr) return player->m_pMyVehicle->GetPosition();
    return player->GetPosition();
}

// The numbers and ranges come first because the later steps work from them. The failure code is
// overwritten along the way, so when the pool is full and a model is also missing, the streaming
// code is the one left.
void CPopulation::Update(bool allowGeneration) {
    MARROWFEN_TRACE("CPopulation::Update", allowGeneration);
    ms_nFailureCode = FAIL_UPDATE_START;
    ms_bForceRemoval = (ms_nFlags & FLAG_FAST_CULLING) != 0;
    const CVector centre = PlayerCentre();
    UpdateCurrentPopulationInfo(centre);
    UpdatePopulationRange();
    // The ambient spawners place their peds within the same reach.
    CSpawnManager::SetSpawnRanges(CSpawnManager::SpawnRanges{ms_fVerticalTolerance,
                                                             ms_afRanges[RANGE_VISIBLE_SPAWN_MAX],
                                                             ms_afRanges[RANGE_HIDDEN_SPAWN_MAX]});
    UpdateObjects(centre);
    UpdateDummies(centre);
    UpdatePopulation(centre);
    UpdatePOIGroups();
    // Stopping production skips only the making of peds; the upkeep above has already run for this
    // frame.
    if (!allowGeneration || ms_bStopPedProduction) {
        ms_nFailureCode = FAIL_NONE;
        return;
    }
    // Both checks run before either result can end the update, so a full pool does not hold up the
    // streaming of the requested model.
    const bool poolFull = RemovePedsIfThePoolGetsFull();
    if (poolFull) ms_nFailureCode = FAIL_POOL_FULL;
    const bool modelReady = UpdatePopulationModelRequest();
    if (!modelReady) ms_nFailureCode = FAIL_MODEL_STREAMING;
    if (!modelReady || poolFull || CWorld::bProcessCutsceneOnly) return;
    UpdateCloseNodes();
    GenerateAmbientPed();
}

// Prepares for the new area by drawing up to three likely models and putting them in the model
// buffer. Does nothing without a player.
void CPopulation::UpdatePopulationOnAreaTransition() {
    if (FindPlayerPed() == nullptr) return;
    ClearModelRequest();
    ClearTurfPedKOCacheCount();
    CAmbientVehicles::ResetAmbientTimers();
    if (CGameState::currArea == 0 && CTheCarGenerators::m_iDefaultModel >= 0)
        CStreaming::RequestModel(CTheCarGenerators::m_iDefaultModel, kDefaultVehicleRequestFlags);
    PopulationModelBuffer& buffer = Store().models;
    const int draws = std::min(3, buffer.GetCapacity());
    const CVector at = PlayerCentre();
    for (int i = 0; i < draws; ++i) {
        // No ped is made between the draws, so the counts do not change and the same type can come
        // up more than once.
        const int type = GetPedTypeIdOfPedToCreate(at, kNoType);
        const int model = type < 0 ? -1 : GetModelIdForPedType(type);
        if (model < 0 || !CModelInfo::IsPedModel(model)) continue;
        // Each draw replaces the previous request, so the last usable model is the one
        // UpdatePopulationModelRequest will wait for.
        SetRequestedModel(model);
        buffer.PushModel(model);
    }
    buffer.UpdateBuffer();
    Store().doors.RequestPedModels();
}

// Numbers and limits.

CVisibleAreaPopulationInfo* CPopulation::GetAreaInfo(int area) {
    return area >= 0 && area < kNumAreas ? &Store().areas[area] : nullptr;
}

void CPopulation::UpdatePopulationRange() {
    // Interior ranges are used as they are, with no growth for speed.
    if (CGameState::currArea != 0) {
        std::copy_n(ms_afInteriorRanges, kNumRanges, ms_afRanges);
        return;
    }
    float scale = 1.0f;
    const CPed* player = FindPlayerPed();
    if (player != nullptr && player->m_pMyVehicle != nullptr) {
        const CVector& v = player->m_pMyVehicle->m_vecMoveSpeed;
        // Only horizontal speed counts. A move speed of (0.3, 0.4) has length 0.5, so the scale is
        // 1.5 and a range of 60 becomes 90.
        scale += std::clamp(std::sqrt(v.x * v.x + v.y * v.y), 0.0f, kFastVehicleSpeed);
    }
    // Always scaled from the outdoor originals, so the growth does not build up from frame to
    // frame.
    for (int i = 0; i < kNumRanges; ++i) ms_afRanges[i] = ms_afOutdoorRanges[i] * scale;
}

const CPopulationInfo* CPopulation::GetPopInfo(const CVector& position) {
    // An override beats area, period and position alike. The pointer returned lasts only until
    // DisableOverride frees the record.
    if (Store().override != nullptr) return Store().override.get();
    const CVisibleAreaPopulationInfo* area = GetAreaInfo(CGameState::currArea);
    if (area == nullptr) return nullptr;
    return &area->GetPopulationInfo(GameTime().TimePeriodType(), position, (ms_nFlags & FLAG_TRIGGERS_3D) != 0);
}

void CPopulation::UpdateCurrentPopulationInfo(const CVector& centre) { ms_pCurrentInfo = GetPopInfo(centre); }

// Outside the carnival three things must hold: numbers are known, the listed ambient peds are
// below their total, and fewer than 19 pool slots are used.
bool CPopulation::RoomForAnotherAmbientPed() {
    const auto* pool = CPools::ms_pPedPool;
    const int used = pool != nullptr ? pool->GetNoOfUsedSpaces() : 0;
    if (CGameState::currArea == 0) {
        static const uint32_t carnivalHash = HashUCstring(kCarnivalTrigger);
        const Trigger* carnival = g_TriggerManager.GetTrigger(g_TriggerManager.GetTriggerIndexFromHash(carnivalHash));
        // Inside the carnival trigger the pool limit alone decides, and the area's total is not
        // consulted.
        if (carnival != nullptr && carnival->IsPointWithin3D(PlayerCentre())) return used < kCarnivalPedSlots;
    }
    return ms_pCurrentInfo != nullptr && GetPedTypeTotal() < ms_pCurrentInfo->m_nTotal && used < kPedSlots;
}

// Can be lower than ms_nAmbientPeds, which also counts ambient peds whose type has no list.
int CPopulation::GetPedTypeTotal() {
    int total = 0;
    for (const CPedModelsInfo& list : Store().lists) total += list.m_nTotalAlive;
    return total;
}

int CPopulation::GetNumOfPedType(int type) {
    return type >= 0 && type < kNumAmbientPedTypes ? Store().lists[type].m_nTotalAlive : 0;
}

void CPopulation::OnPedCreation(int model, bool ambient) {
    ++ms_nTotalPeds;
    if (ambient) IncAmbientPopulation(model);
}

void CPopulation::OnPedDeletion(int model, bool ambient) {
    // The counters can be reset while peds are still alive, so a later deletion must not take them
    // below zero.
    if (ms_nTotalPeds > 0) --ms_nTotalPeds;
    if (ambient) DecAmbientPopulation(model);
}

void CPopulation::IncAmbientPopulation(int model) {
    ++ms_nAmbientPeds;
    if (CPedModelsInfo* list = GetPedTypeModelInfo(model)) list->OnObjectCreation(model);
}

void CPopulation::DecAmbientPopulation(int model) {
    if (ms_nAmbientPeds > 0) --ms_nAmbientPeds;
    CPedModelsInfo* list = GetPedTypeModelInfo(model);
    if (list == nullptr) return;
    // A ped made before the lists were rebuilt is not in their counts.
    const CModelPopInfo* entry = list->GetModelPopInfoForModel(model);
    if (entry != nullptr && entry->m_nNumAlive > 0 && list->m_nTotalAlive > 0) list->OnObjectDeletion(model);
}

// Null for a model that is not a ped, and for a ped type past the twelve ambient ones, so callers
// must check.
CPedModelsInfo* CPopulation::GetPedTypeModelInfo(int model) {
    if (!CModelInfo::IsPedModel(model)) return nullptr;
    return GetPedTypeList(CModelInfo::GetPedModelInfo(model)->m_pedType);
}

CPedModelsInfo* CPopulation::GetPedTypeList(int type) {
    return type >= 0 && type < kNumAmbientPedTypes ? &Store().lists[type] : nullptr;
}

void CPopulation::InitPedTypeModelInfo() {
    for (int t = 0; t < kNumAmbientPedTypes; ++t) Store().lists[t].ReInit(t);
}

void CPopulation::ReInitPedTypeModelInfo() { InitPedTypeModelInfo(); }

// Choice of type and model.

int CPopulation::GetPedTypeIdOfPedToCreate(const CVector& position, int exclude) {
    // A weighted draw in which each type takes a stretch as wide as its shortfall. Say the total
    // is 10 with 6 alive, so r runs from 0 to 3; if type 0 lacks 1 and type 2 lacks 3, r = 0 gives
    // type 0 and 1 to 3 give type 2. Returns -1 when nothing is free or r falls past every
    // stretch.
    if (ms_pCurrentInfo == nullptr) return -1;
    const CPopulationInfo* numbers = GetPopInfo(position);
    const int free = ms_pCurrentInfo->m_nTotal - GetPedTypeTotal();
    if (numbers == nullptr || free <= 0) return -1;
    // The check above guarantees that free is positive, so the remainder is defined; the mask
    // keeps the draw from being negative.
    const int r = (base::Random() & 0xFFFF) % free;
    int sum = 0;
    for (int t = 0; t < kNumAmbientPedTypes; ++t) {
        const int deficit = numbers->GetNumOfType(t) - GetNumOfPedType(t);
        // A full or disabled type is skipped before it adds to the sum, so it takes no stretch of
        // the draw.
        if (deficit <= 0 || ms_anDisabledTypes[t] != 0) continue;
        sum += deficit;
        if (sum <= r) continue;
        // An excluded type has already added its share, so the draw passes to the next type that
        // is short of peds. The same happens to police during the embargo.
        if (t == exclude) continue;
        if (t == PedTypeEnum::COP && CTimer::m_snTimeInMilliseconds < ms_nPoliceEmbargoEnd) continue;
        return t;
    }
    return -1;
}

int CPopulation::GetModelIdForPedType(int type) {
    const CPedModelsInfo* list = GetPedTypeList(type);
    if (list == nullptr) return -1;
    return list->GetRandomModelId((ms_nFlags & FLAG_FEMALE) != 0, (ms_nFlags & FLAG_MALE) != 0, false);
}

int CPopulation::GetRandomModelId(int type, int gender, int size) {
    // A type of -1 means any of the twelve ambient types, each equally likely and without regard
    // to the area's numbers.
    if (type == -1) type = (base::Random() & 0xFFFF) % kNumAmbientPedTypes;
    const CPedModelsInfo* list = GetPedTypeList(type);
    if (list == nullptr) return -1;
    return list->GetRandomModelId(static_cast<GenderEnum::Value>(gender), size, false);
}

// Streaming.

bool CPopulation::ModelLoaded(int model) {
    // The streaming records are kept by block: a model's is found through
    // the index, not at its number in the array.
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    return info != nullptr && info->IsLoaded();
}

void CPopulation::SetRequestedModel(int model) {
    ms_nRequestedModel = model;
    // The use count belongs to the model requested, so it starts again with each new one.
    ms_nRequestedModelUses = 0;
    ms_nRequestedModelType = CModelInfo::IsPedModel(model) ? CModelInfo::GetPedModelInfo(model)->m_pedType : -1;
}

void CPopulation::ClearModelRequest() {
    ms_nRequestedModel = ms_nRequestedModelType = -1;
    // With pushing off, UpdatePopulationModelRequest steps the buffer's tail on instead of adding
    // models, until the buffer is empty.
    SetFlag(FLAG_PUSH_MODELS, false);
    ms_nRequestedModelUses = 0;
    ms_nRequestedVehicleModel = -1;
    ms_nVehicleRequestAttempts = 0;
    ms_nFailureCode = FAIL_NONE;
}

// True lets Update go on to generation. While the model is missing, this keeps the buffer moving,
// asks for the model and returns false.
bool CPopulation::UpdatePopulationModelRequest() {
    PopulationModelBuffer& buffer = Store().models;
    buffer.UpdateBuffer();
    const int model = ms_nRequestedModel;
    // Zero counts as no request here, just like -1.
    if (model <= 0 || ModelLoaded(model)) return true;
    if (ms_nRequestedModelUses == 1 && !buffer.HasModel(model)) {
        if ((ms_nFlags & FLAG_PUSH_MODELS) != 0) {
            buffer.PushModel(model);
        } else {
            buffer.IncrTail();
        }
        // An empty buffer flips the mode, so once the old models have been stepped past, pushing
        // is turned on again.
        if (buffer.IsEmpty()) ms_nFlags ^= FLAG_PUSH_MODELS;
    }
    // Asked for only when not already marked as requested, so a model that waits several frames is
    // not requested again on each of them.
    if (const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
        info != nullptr && info->m_status != STREAMSTATE_REQUESTED) {
        CStreaming::RequestModel(model, 0x10);
    }
    return false;
}

// Works on one pending vehicle model over several calls and returns it once its models are ready,
// otherwise -1. The result can be an earlier request rather than the model passed in, and passing
// -1 still carries a pending one forward.
int CPopulation::EvaluateAmbientVehicleModelRequest(int vehicleModel) {
    const bool police = vehicleModel >= 0 && (vehicleModel == MI_BIKECOP || vehicleModel == MI_POLICECAR);
    const bool policePending = ms_nRequestedVehicleModel >= 0 &&
                               (ms_nRequestedVehicleModel == MI_BIKECOP || ms_nRequestedVehicleModel == MI_POLICECAR);
    // A police vehicle pushes aside a pending civilian one, but never another pending police
    // vehicle.
    if (!policePending && police) {
        ms_nRequestedVehicleModel = vehicleModel;
        ms_nVehicleRequestAttempts = 0;
    }
    // Each failed call adds an attempt, so after three failures the fourth call gives up the
    // pending model and takes the one passed in.
    if (ms_nRequestedVehicleModel < 0 || ms_nVehicleRequestAttempts > 2) {
        ms_nRequestedVehicleModel = -1;
        ms_nVehicleRequestAttempts = 0;
        if (vehicleModel < 0) return -1;
        ms_nRequestedVehicleModel = vehicleModel;
    }
    if (!CStreaming::VehicleRequestModels(ms_nRequestedVehicleModel, 0)) {
        ++ms_nVehicleRequestAttempts;
        return -1;
    }
    const int ready = ms_nRequestedVehicleModel;
    ms_nRequestedVehicleModel = -1;
    ms_nVehicleRequestAttempts = 0;
    return ready;
}

PopulationModelBuffer* CPopulation::GetModelBuffer() { return &Store().models; }
PedDoorUsageCache* CPopulation::GetDoorUsageCache() { return &Store().doors; }

// Script control.

void CPopulation::Override(const int* values) {
    if (values == nullptr) return;
    // A record that exists is refilled in place, so ms_pCurrentInfo stays valid if it already
    // points there.
    if (Store().override == nullptr) Store().override = std::make_unique<CPopulationInfo>();
    Store().override->LoadInfo(values);
}

void CPopulation::DisableOverride() {
    // The numbers in use may be the override's own: the area's apply again
    // at once rather than the freed record until the next update.
    const bool inUse = Store().override != nullptr && ms_pCurrentInfo == Store().override.get();
    Store().override.reset();
    if (inUse) UpdateCurrentPopulationInfo(PlayerCentre());
}

void CPopulation::DisablePedType(int type, bool disabled) {
    // Kept for all fifteen types, though the type draw reads only the twelve ambient ones.
    if (type >= 0 && type < kNumPedTypes) ms_anDisabledTypes[type] = disabled ? 1 : 0;
}

void CPopulation::ClearDisablePedTypes() { std::fill_n(ms_anDisabledTypes, kNumPedTypes, 0); }

// Turf.

void CPopulation::OnTriggerLoad(Trigger* trigger) {
    // A trigger without population numbers is of no concern to the area lists.
    if (trigger == nullptr || trigger->m_pPopulationInfo == nullptr) return;
    // A full list is refused and said by the area itself.
    if (CVisibleAreaPopulationInfo* area = GetAreaInfo(trigger->m_nAreaCode)) area->AddTrigger(trigger);
}

void CPopulation::OnTriggerRemoval(Trigger* trigger) {
    if (trigger == nullptr) return;
    if (CVisibleAreaPopulationInfo* area = GetAreaInfo(trigger->m_nAreaCode)) area->RemoveTrigger(trigger);
}

void CPopulation::ActivateTriggerId(int id) {
    Trigger* trigger = g_TriggerManager.GetTrigger(id);
    if (trigger != nullptr && trigger->m_pPopulationInfo != nullptr) OnTriggerLoad(trigger);
}

void CPopulation::DeactivateTriggerId(int id) {
    Trigger* trigger = g_TriggerManager.GetTrigger(id);
    if (trigger != nullptr && trigger->m_pPopulationInfo != nullptr) OnTriggerRemoval(trigger);
}

void CPopulation::SetTriggerPedType(int triggerId, int type) {
    const Trigger* trigger = g_TriggerManager.GetTrigger(triggerId);
    if (trigger == nullptr) return;
    // The area is given the trigger's name hash, not the id passed in.
    if (CVisibleAreaPopulationInfo* area = GetAreaInfo(trigger->m_nAreaCode)) area->SetTriggerPedType(trigger->m_nNameHash, type);
}

bool CPopulation::IsPointWithinTrigger(const CVector& point, const Trigger* trigger) {
    return CVisibleAreaPopulationInfo::IsPointWithinTrigger(point, trigger, (ms_nFlags & FLAG_TRIGGERS_3D) != 0);
}

// The cooldown is kept by type, not by place, and a further knockout starts the minute afresh. A
// knockout at 100000 ms blocks the type until 160000.
void CPopulation::OnTurfPedKO(CPed* ped) {
    if (ped == nullptr) return;
    const int type = ped->m_nPedType;
    if (type >= 0 && type < kNumPedTypes) ms_anTurfCoolDownEnd[type] = CTimer::m_snTimeInMilliseconds + kTurfCoolDownMs;
}

// An end time of zero means no cooldown, since the unsigned clock is never below it.
void CPopulation::ClearTurfPedKOCacheCount() { std::fill_n(ms_anTurfCoolDownEnd, kNumPedTypes, 0u); }

bool CPopulation::TurfCoolingDown(int type) {
    return type >= 0 && type < kNumPedTypes && CTimer::m_snTimeInMilliseconds < ms_anTurfCoolDownEnd[type];
}

bool CPopulation::IsSpawnPosOnTurf(int type, const CVector& position) {
    const CVisibleAreaPopulationInfo* area = GetAreaInfo(CGameState::currArea);
    return area != nullptr && area->IsSpawnPosOnTurf(type, position, (ms_nFlags & FLAG_TRIGGERS_3D) != 0);
}

bool CPopulation::IsPedOnTurf(CPed* ped) {
    // Needs both the turf mark, which SynchronizePedAttitude sets, and a position on the turf of
    // the ped's own type in the current area.
    return ped != nullptr && ped->m_PedFlags.Get(kPedFlagTurfPed) && IsSpawnPosOnTurf(ped->m_nPedType, ped->GetPosition());
}

// Makes a ped a little more hostile to the other types and marks it as a turf ped. Its own type,
// prefects, police, teachers and townspeople are left out.
void CPopulation::SynchronizePedAttitude(CPed* ped) {
    if (ped == nullptr) return;
    for (int t = 0; t < kNumPedTypes; ++t) {
        if (t == ped->m_nPedType || t == PedTypeEnum::PREFECT || t == PedTypeEnum::COP || t == PedTypeEnum::TEACHER ||
            t == PedTypeEnum::TOWNPERSON) {
            continue;
        }
        const int attitude = ped->GetAttitudeTo(t);
        // Attitudes above Dispassionate are left alone and Abhor is the floor. Each call lowers
        // the rest by another step, so calling it twice on one ped has double the effect.
        if (attitude <= AttitudeEnum::Dispassionate && attitude > AttitudeEnum::Abhor) ped->SetAttitudeTo(t, attitude - 1);
    }
    ped->m_PedFlags.Set(kPedFlagTurfPed, true);
}

int CPopulation::CloneIsAlive(uint32_t nameHash, int count) {
    int alive = 0;
    auto* pool = CPools::ms_pPedPool;
    // The scan ends as soon as count is reached, so the result tells whether that many are alive,
    // not how many there are in all.
    for (int i = 0; pool != nullptr && i < pool->GetSize() && alive < count; ++i) {
        const CPed* ped = pool->GetSlot(i);
        if (ped == nullptr || ped->m_bIsDead) continue;
        const CBaseModelInfo* mi = CModelInfo::GetModelInfo(ped->m_nModelIndex);
        if (mi != nullptr && mi->m_nameHash == nameHash) ++alive;
    }
    return alive;
}

// Returns the first match from the highest pool slot down, so the same pool and arguments give the
// same ped. For type and size -1 accepts anything, and a gender that is neither Male nor Female
// accepts both.
CPed* CPopulation::FindRandomPed(int type, int gender, int size, CPed* near, float radius, bool excludePlayers) {
    auto* pool = CPools::ms_pPedPool;
    if (pool == nullptr) return nullptr;
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        CPed* ped = pool->GetSlot(i);
        if (ped == nullptr || ped == near || (excludePlayers && ped->IsPlayer())) continue;
        if (type != -1 && ped->m_nPedType != type) continue;
        const CPedModelInfo* mi = CModelInfo::GetPedModelInfo(ped->m_nModelIndex);
        // A ped without model info passes as male here, but fails the size test below whenever a
        // size is asked for.
        const bool female = mi != nullptr && mi->IsFemale();
        if ((gender == GenderEnum::Male && female) || (gender == GenderEnum::Female && !female)) continue;
        if (size != -1 && (mi == nullptr || mi->GetPedSize() != size)) continue;
        // The radius is horizontal and has no effect without a near ped, which is itself never
        // returned.
        if (near != nullptr && (ped->GetPosition() - near->GetPosition()).Magnitude2D() > radius) continue;
        return ped;
    }
    return nullptr;
}
