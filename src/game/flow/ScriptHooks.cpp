/*
 * Supplies the callbacks through which the script runtime, the character and vehicle triggers, the
 * garages and the persistent entities reach the pools, the streaming and the spawn code.
 * InstallScriptHooks hands them over, as tables or single function pointers, and has to run before
 * any of those callers needs one. Objects mostly travel as integer handles or ids that are looked
 * up afresh on each call, since no state is kept here. A lookup that finds nothing gives null,
 * false or -1, and the release functions then mostly do nothing.
 */
#include "game/flow/ScriptHooks.h"

#include "base/Pool.h"
#include "game/ai/DockManager.h"
#include "game/ai/PatrolManager.h"
#include "game/anim/AnimationManager.h"
#include "game/core/Pools.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/SpawnManager.h"
#include "game/progress/Pickups.h"
#include "game/render/Renderer.h"
#include "game/script/LuaScript.h"
#include "game/script/PersistentEntities.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptResourceHooks.h"
#include "game/missions/TriggerWorldLinks.h"
#include "game/script/commands/ObjectCommands.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/script/commands/VehicleCommands.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/vehicles/Garages.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Weapon.h"
#include "game/physics/Object.h"
#include "game/streaming/RefCounter.h"
#include "game/world/World.h"

namespace {

void* NewScriptSlot() {
    return CPools::ms_pLuaScriptPool != nullptr ? static_cast<void*>(CPools::ms_pLuaScriptPool->New()) : nullptr;
}
// Takes for granted that the pool exists: a slot to delete came from NewScriptSlot, which gives
// none without the pool.
void DeleteScriptSlot(void* slot) { CPools::ms_pLuaScriptPool->Delete(static_cast<LuaScript*>(slot)); }

// What a script's purge releases, as the game's pools and stores hold it.
CObject* ObjectOf(int handle) {
    // A negative handle and a missing pool both end as null, so callers need a single test.
    // VehicleOf keeps the same rule.
    return handle >= 0 && CPools::ms_pObjectPool != nullptr ? CPools::ms_pObjectPool->GetAt(handle) : nullptr;
}
CVehicle* VehicleOf(int handle) {
    return handle >= 0 && CPools::ms_pVehiclePool != nullptr ? CPools::ms_pVehiclePool->GetAt(handle) : nullptr;
}
void DeleteScriptPed(unsigned id) { DeletePed(id, kScriptPed); }
int ModelOfPed(unsigned id) {
    const CPed* ped = GetScriptPed(id);
    // -1 stands for "no such ped"; the object and vehicle versions answer the same way.
    return ped != nullptr ? ped->m_nModelIndex : -1;
}
bool ObjectExists(int handle) { return ObjectOf(handle) != nullptr; }
int ModelOfObject(int handle) {
    const CObject* object = ObjectOf(handle);
    return object != nullptr ? object->m_nModelIndex : -1;
}
bool VehicleExists(int handle) { return VehicleOf(handle) != nullptr; }
bool IsPlayerVehicle(int handle) {
    const CPed* player = FindPlayerPed();
    // The null test on m_pMyVehicle matters: without it, a player with no vehicle and a handle
    // that finds none would compare null with null and give true.
    return player != nullptr && player->m_pMyVehicle != nullptr && player->m_pMyVehicle == VehicleOf(handle);
}
// The ambient world takes the vehicle over.
void HandOverVehicle(int handle) {
    // The vehicle stays in the world and just its creator changes, in contrast to
    // DeleteScriptVehicle.
    if (CVehicle* vehicle = VehicleOf(handle)) vehicle->SetVehicleCreatedBy(CREATOR_AMBIENT);
}
void DeleteScriptVehicle(int handle) {
    // The range test comes before the cast to 16 bits, which would otherwise turn 65536 into
    // vehicle 0 and -1 into 65535.
    if (handle >= 0 && handle <= 0xFFFF) DeleteVehicle(static_cast<unsigned short>(handle));
}
// The character triggers make their peds as the scripts do.
CPed* CreateTriggerPed(int model, const CVector& position, float heading) {
    const int id = CreatePed(nullptr, model, position.x, position.y, position.z, heading, true);
    // The scripts' maker answers with an id while a trigger wants the ped itself, so the id is
    // looked up once -1 is ruled out.
    return id != -1 ? GetScriptPed(static_cast<unsigned>(id)) : nullptr;
}
// The vehicle triggers make their vehicles as the scripts do.
CVehicle* CreateTriggerVehicle(int model, const CVector& position, float heading) {
    // Model numbers are narrowed to 16 bits below; 65536 would become model 0 and make the wrong
    // vehicle.
    if (model < 0 || model > 0xFFFF) return nullptr;
    const int handle =
        LuaCreateVehicle(nullptr, static_cast<unsigned short>(model), position.x, position.y, position.z, heading);
    // A negative handle from the maker becomes null here, which tells the caller that no vehicle
    // was made.
    return VehicleOf(handle);
}
// The garages make the stored vehicles as the scripts do, and delete them
// so that no ped keeps riding them.
void DeleteGarageVehicle(CVehicle* vehicle) {
    // Turns the pointer back into the handle that DeleteVehicle wants. Without a pool the -1 fails
    // the range test, so nothing is deleted.
    const int handle = CPools::ms_pVehiclePool != nullptr ? CPools::ms_pVehiclePool->GetIndex(vehicle) : -1;
    if (handle >= 0 && handle <= 0xFFFF) DeleteVehicle(static_cast<unsigned short>(handle));
}
GaragePlayer GaragePlayerNow() {
    GaragePlayer p;
    CPed* ped = FindPlayerPed();
    if (ped == nullptr) return p;
    p.ped = ped;
    // A vehicle the player has but is not in is not reported, hence the IsInVehicle test first.
    p.vehicle = ped->IsInVehicle() ? ped->m_pMyVehicle.Get() : nullptr;
    p.ally = ped->m_PedAlly.m_pAllyFollower.Get();
    return p;
}
int ModelOfVehicle(int handle) {
    const CVehicle* vehicle = VehicleOf(handle);
    return vehicle != nullptr ? vehicle->m_nModelIndex : -1;
}
void RemovePickup(int handle) { CPickups::RemovePickup(handle, true); }
// Weapons are released through the weapon system, every other model through
// streaming.
void ReleaseModel(int model) {
    CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    // A model without info takes the streaming branch, as does every type but weapons.
    if (info != nullptr && info->m_type == MODELINFO_WEAPON) {
        CWeapon::SetMissionDoesntRequireWeapon(model);
    } else {
        CStreaming::SetMissionDoesntRequireModel(model);
    }
}
void ReleaseAnimation(int index) {
    unsigned group = 0;
    // One index yields both the hierarchy and, through the second argument, the group within it;
    // the reference dropped next needs the two together.
    auto* hierarchy = static_cast<AM_Hierarchy*>(CStreaming::GetHierarchyFromIndex(index, &group));
    if (hierarchy != nullptr) RV_AnimationManager::gAnimationManager.RemoveRefFromAnimGroup(hierarchy, group, 0);
}
void AddPropTreeRef(int index) { g_PropActionTreeRefCount.AddRef(index); }
bool RemovePropTreeRef(int index) {
    // False means that nothing was unloaded. Only when RemoveRef gives true are the streamed model
    // and the tree removed, and the caller learns it from the true. Index 3, for example, is
    // streamed as kFirstActionTree + 3.
    if (!g_PropActionTreeRefCount.RemoveRef(index)) return false;
    CStreaming::RemoveModel(StreamIndex::kFirstActionTree + index);
    CModelInfo::RemovePropActionTree(index);
    return true;
}

// The spawners, dockers and patrol paths a script made go with it.
void OnScriptDeleted(int scriptId) {
    CSpawnManager::OnScriptDeletion(scriptId);
    CDockManager::OnScriptDeletion(scriptId);
    CPatrolManager::OnScriptDeletion(scriptId);
}

ScriptResourceHooks ResourceHooks() {
    ScriptResourceHooks h;
    h.findPed = &GetScriptPed;
    h.deletePed = &DeleteScriptPed;
    h.objectExists = &ObjectExists;
    h.deleteObject = &::DeleteObject;
    h.vehicleExists = &VehicleExists;
    h.isPlayerVehicle = &IsPlayerVehicle;
    h.handOverVehicle = &HandOverVehicle;
    h.deleteVehicle = &DeleteScriptVehicle;
    h.removePickup = &RemovePickup;
    h.releaseModel = &ReleaseModel;
    h.modelOfPed = &ModelOfPed;
    h.modelOfObject = &ModelOfObject;
    h.modelOfVehicle = &ModelOfVehicle;
    h.releaseAnimation = &ReleaseAnimation;
    h.addPropTreeRef = &AddPropTreeRef;
    h.removePropTreeRef = &RemovePropTreeRef;
    h.clearBlip = &HUDRadar::ClearBlip;
    h.onScriptDeleted = &OnScriptDeleted;
    return h;
}

// The special entities' reload builds the render list and loads what it
// asked for while the list's loading has priority.
void BuildRenderListWithPriority() {
    CRenderer::m_loadingPriority = true;
    CRenderer::ConstructRenderList();
    // Has to follow ConstructRenderList, which files the requests, and to finish before the flag
    // drops. The flag is then set to false, not put back to its earlier value, so this must not
    // run inside another stretch that relies on it.
    CStreaming::LoadAllRequestedModels(false);
    CRenderer::m_loadingPriority = false;
}

}  // namespace

void InstallScriptHooks() {
    SetScriptResourceHooks(ResourceHooks());
    SetTriggerVehicleMaker(&CreateTriggerVehicle);
    // CreateTriggerVehicle serves the garages as well as the vehicle triggers, so a change to it
    // reaches both. The pointers are matched by position.
    CGarages::SetHooks({&CreateTriggerVehicle, &DeleteGarageVehicle, &GaragePlayerNow});
    SetTriggerPedMaker(&CreateTriggerPed);
    ScriptManager::SetPoolHooks({&NewScriptSlot, &DeleteScriptSlot});
    PersistentEntities::ms_pfnBuildRenderListWithPriority = &BuildRenderListWithPriority;
}
