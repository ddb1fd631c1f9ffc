#include "game/missions/TriggerWorldLinks.h"

#include "base/Pool.h"
#include "game/core/Pools.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/world/World.h"

namespace {

constexpr uint8_t kCreatedByScript = 2;

// The game's own makers: peds and vehicles as the scripts make them, by the
// makers flow hands in (the scripts' commands stand above this folder).
// Without a ped maker a ped is made here as a script would (created by a
// script, so the population leaves it alone) and placed as given.

int GameModelState(int model) {
    // Records stand in blocks: a model's record is not at its own index.
    if (model < 0 || model >= CStreaming::kNumRecords || CStreaming::ms_aStreamingInfo == nullptr) return 0;
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    return info == nullptr ? 0 : info->m_status;
}

void GameRequestModel(int model, int flags) {
    if (model >= 0 && model < CStreaming::kNumRecords) CStreaming::RequestModel(model, flags);
}

TriggerPedMaker sPedMaker = nullptr;

CPed* GameCreatePed(int model, const CVector& position, float heading) {
    if (sPedMaker != nullptr) return sPedMaker(model, position, heading);
    if (CPools::ms_pPedPool == nullptr) return nullptr;
    auto* ped = new CCivilianPed(static_cast<unsigned int>(model), kCreatedByScript, false);
    if (ped == nullptr) return nullptr;
    ped->SetPosition(position);
    ped->SetHeading(heading);
    CWorld::Add(ped);
    return ped;
}

TriggerVehicleMaker sVehicleMaker = nullptr;

// Vehicles are made as the scripts make them, by the maker flow hands in;
// without one no vehicle is made.
CVehicle* GameCreateVehicle(int model, const CVector& position, float heading) {
    return sVehicleMaker != nullptr ? sVehicleMaker(model, position, heading) : nullptr;
}

void GameDeleteEntity(CEntity* entity) {
    if (entity == nullptr) return;
    CWorld::Remove(entity);
    CWorld::RemoveReferencesToDeletedObject(entity);
    delete entity;
}

const TriggerWorldLinks kGameLinks{&GameModelState, &GameRequestModel, &GameCreatePed, &GameCreateVehicle,
                                   &GameDeleteEntity};
const TriggerWorldLinks* sLinks = &kGameLinks;

}  // namespace

void SetTriggerVehicleMaker(TriggerVehicleMaker maker) { sVehicleMaker = maker; }

void SetTriggerPedMaker(TriggerPedMaker maker) { sPedMaker = maker; }

void SetTriggerWorldLinks(const TriggerWorldLinks* links) { sLinks = links != nullptr ? links : &kGameLinks; }

const TriggerWorldLinks& GetTriggerWorldLinks() { return *sLinks; }

CPed* FindPedById(uint32_t id) {
    CPool<CPed, CPlayerPed>* pool = CPools::ms_pPedPool;
    if (pool == nullptr || id == 0xFFFFFFFFu) return nullptr;
    for (int i = 0; i < pool->GetSize(); ++i) {
        CPed* ped = pool->GetSlot(i);
        if (ped != nullptr && ped->GetUniqueId() == id) return ped;
    }
    return nullptr;
}
