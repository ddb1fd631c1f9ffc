/*
 * Connects the streaming code to the game through the GameHooks table, so that streaming can reach
 * the camera, player, pools, effects and stores without including them. AddStreamingGameHooks
 * fills in the hooks that look at or change the running game and then calls
 * AddStreamingServiceHooks for the stores, renderer callbacks and file loaders. The small
 * functions above them adapt game calls to the shape a hook needs, often by adding a null check or
 * a search before an add. Nothing runs at set-up beyond the assignments; the work happens when a
 * hook is called.
 */
#include "game/flow/StreamingGameHooks.h"

#include "base/Matrix.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/core/GameHooks.h"
#include "game/core/Pools.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/physics/Object.h"
#include "game/placement/IplStore.h"
#include "game/progress/Pickups.h"
#include "game/progress/PlayerInfo.h"
#include "game/render/Renderer.h"
#include "game/render/VisibilityPlugins.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "game/world/World.h"

namespace {

constexpr int kPedStateDying = 13;
constexpr int kPedStateDead = 14;
constexpr int kCreatedByMission = 2;

void CameraView(CVector* position, CVector* forward) {
    *position = g_CameraManager.GetPosition();
    *forward = g_CameraManager.m_cameraMatrix.GetForward();
}

float LodDistanceMultiplier() { return g_CameraManager.m_fLODDistMultiplier; }

bool PlayerPosition(CVector* position) {
    const CPed* player = FindPlayerPed();
    // Without a player the answer is false and position keeps its old value, so callers must test
    // the result.
    if (player == nullptr) return false;
    *position = player->GetPosition();
    return true;
}

// Gives the model and both colours of the vehicle the player has, or false with all three outputs
// untouched when there is none.
bool PlayerVehicleColours(int* model, uint8_t* primary, uint8_t* secondary) {
    const CVehicle* vehicle = FindPlayerVehicle(nullptr);
    if (vehicle == nullptr) return false;
    *model = vehicle->m_nModelIndex;
    *primary = vehicle->m_primaryColour;
    *secondary = vehicle->m_secondaryColour;
    return true;
}

// Peds and vehicles that nothing holds on to, highest pool slot first; the
// player, what a mission made and the player's vehicle stay.
void DestroyUnheldPedsAndVehicles() {
    CPed* player = FindPlayerPed();
    if (auto* peds = CPools::ms_pPedPool) {
        // The walk goes by slot number and fetches each ped afresh, so deleting one does not
        // disturb the rest of it.
        for (int i = peds->GetSize() - 1; i >= 0; --i) {
            CPed* ped = peds->GetSlot(i);
            if (ped == nullptr || ped == player || ped->m_nCreatedBy == kCreatedByMission) continue;
            // Dying and dead peds are passed over too, so this does not empty the pool of everyone
            // but the player and mission peds.
            if (ped->m_nPedState == kPedStateDying || ped->m_nPedState == kPedStateDead) continue;
            if (gamehooks::IsCharacterTrigger(ped)) continue;
            // The world must let go of the ped before it is deleted, or it would keep a pointer to
            // freed memory. The vehicles and objects below follow the same order.
            CWorld::Remove(ped);
            delete ped;
        }
    }
    // Read after the peds are gone, which is fine because the player is never among those deleted.
    // Without a player no vehicle is spared on this ground, and CanBeDeleted alone decides.
    CVehicle* playerVehicle = player != nullptr ? player->m_pMyVehicle : nullptr;
    if (auto* vehicles = CPools::ms_pVehiclePool) {
        for (int i = vehicles->GetSize() - 1; i >= 0; --i) {
            CVehicle* vehicle = vehicles->GetSlot(i);
            if (vehicle == nullptr || vehicle == playerVehicle || !vehicle->CanBeDeleted()) continue;
            // Peds kept by the first pass can still be sitting in this vehicle. They are taken out
            // of its seats before it is deleted, starting from seat 1.
            for (int seat = 1; seat < vehicle->m_seatList.m_numSeats; ++seat) {
                CPed* passenger = vehicle->m_seatList.GetOccupant(seat);
                if (passenger != nullptr) vehicle->m_seatList.RemovePassenger(passenger);
            }
            CWorld::Remove(vehicle);
            delete vehicle;
        }
    }
    CAmbientVehicles::ClearVehicles();
}

uint16_t EffectIdFromHash(uint32_t hash) { return EffectDefinitionManager::GetEffectIdentifierFromHash(hash); }

void PlayEffect(uint16_t id, const CMatrix* socket, const CVector& position, float seconds) {
    // The effect system keeps the effect once it is told when to end it, so
    // the proxy need not outlive this call.
    EffectProxySetLocation proxy;
    // The effect has to be created first, because placing it and timing its end both go through
    // the proxy bound here.
    EffectManager::CreateEffect(id, &proxy, false);
    // A socket matrix wins over the position, which is used only when there is no socket.
    if (socket != nullptr)
        proxy.SetMatrix(*socket, false);
    else
        proxy.SetLocation(position, false);
    proxy.KillInTime(seconds);
}

float EffectRandomFloat() { return g_EffectRandomNumberGenerator.GenerateFloat(); }

// Highest pool slot first, while the model is still held.
void DeleteObjectsOfModel(int model) {
    auto* objects = CPools::ms_pObjectPool;
    if (objects == nullptr) return;
    StreamingStores& stores = GetStreamingStores();
    // The count of holds on the model is asked again before each slot, so the walk ends as soon as
    // the last hold is gone instead of visiting the remaining slots. Objects that may not be
    // deleted are left, so the model can still be held when this returns.
    for (int i = objects->GetSize() - 1; i >= 0 && stores.modelRefs(model) > 0; --i) {
        CObject* object = objects->GetSlot(i);
        if (object == nullptr || object->m_nModelIndex != model || !object->CanBeDeleted()) continue;
        CWorld::Remove(object);
        delete object;  // its registered references read null from here on
    }
}

// Needs a model, as the pointer is used without a test; AnimModelAnimIndices below is the one that
// accepts null.
bool AnimModelSocketIndex(const AM_Model* model, uint32_t hash, unsigned* index) {
    return model->GetSocket(hash, index) != nullptr;
}

bool AnimModelSocketPose(const AM_Model* model, uint32_t hash, int* joint, CQuaternion* rotation,
                         CVector* translation) {
    const AM_Socket* socket = model->GetSocket(hash);
    // The three outputs are written only when the socket exists.
    if (socket == nullptr) return false;
    *joint = socket->m_joint;
    *rotation = socket->GetRotation();
    *translation = socket->GetTranslation();
    return true;
}

void AnimModelAnimIndices(const AM_Model* model, const unsigned* hashes, int* indices, unsigned count) {
    // A null model is allowed and is passed on as a null hierarchy. The caller's indices array
    // needs room for count entries, one for each hash.
    const AM_Hierarchy* hierarchy = model != nullptr ? model->m_pHierarchy : nullptr;
    RV_AnimationManager::GetAnimIndex(nullptr, hashes, indices, count, hierarchy, 0);
}

int ColSlot(const char* name) {
    // The search comes first so that a name which already has a slot is not added a second time.
    // IplSlot works the same way for its own store.
    const int slot = CColStore::FindColSlot(name);
    return slot >= 0 ? slot : CColStore::AddColSlotFromDir(name);
}

int IplSlot(const char* name) {
    const int slot = CIplStore::FindIplSlot(name);
    return slot >= 0 ? slot : CIplStore::AddIplSlotFromDir(name);
}

}  // namespace

// Fills in the stores, rendering and loading half of the table, and can be called without the
// other half. Functions that already fit are assigned directly; the lambdas capture nothing and
// only adjust arguments or read a field.
void AddStreamingServiceHooks(GameHooks& hooks) {
    hooks.areaTransitionLoading = [] {
        // Asks the pointer itself, so the question can be put before a manager exists and is then
        // answered with false.
        return g_AreaTransitionManager != nullptr && g_AreaTransitionManager->m_bLoading;
    };
    hooks.areaTransitionHandleProps = [] { theAreaTransitionManager().HandleProps(); };
    hooks.areaTransitionHandlePropActionTrees = [] { theAreaTransitionManager().HandlePropActionTrees(); };
    hooks.iplSlot = &IplSlot;
    hooks.iplRemove = &CIplStore::RemoveIpl;
    hooks.iplLoad = [](int slot, uint8_t* data, int bytes, bool wait) {
        return CIplStore::LoadIpl(slot, data, bytes, wait);
    };
    hooks.loadIpls = [](const CVector& position, bool wait) { CIplStore::LoadIpls(position, wait); };
    hooks.ensureIplsInMemory = &CIplStore::EnsureIplsAreInMemory;
    hooks.removeAllIpls = &CIplStore::RemoveAllIpls;
    hooks.measureUnboundedIpls = &CIplStore::MeasureUnboundedSlots;
    // Reading the flag does not reset it; that takes a separate call to the next hook.
    hooks.renderLoadingPriority = [] { return CRenderer::m_loadingPriority; };
    hooks.clearRenderLoadingPriority = [] { CRenderer::m_loadingPriority = false; };
    hooks.shouldModelBeStreamed = &CRenderer::ShouldModelBeStreamed;
    hooks.renderPedCB = &CVisibilityPlugins::RenderPedCB;
    hooks.renderVehicleHiDetailCB = &CVisibilityPlugins::RenderVehicleHiDetailCB;
    hooks.renderVehicleHiDetailAlphaCB = &CVisibilityPlugins::RenderVehicleHiDetailAlphaCB;
    hooks.renderWheelAtomicCB = &CVisibilityPlugins::RenderWheelAtomicCB;
    hooks.deleteObjectsOfModel = &DeleteObjectsOfModel;
    hooks.generatePickup = [](const CVector& position, int model) {
        // The caller chooses only the place and the model; the remaining arguments are the same
        // for every pickup made through this hook.
        CPickups::GenerateNewOne(position, model, 1, nullptr, nullptr, 0);
    };
    hooks.removeAllPickups = &CPickups::RemoveAllPickups;
    hooks.makeSphereColModel = &CColModel::MakeSpheres;
    // The delete is done here, where the full class is included, because deleting through a merely
    // declared type would not run its destructor. A null model is harmless.
    hooks.deleteColModel = [](CColModel* model) { delete model; };
    hooks.registerAnimModel = [](const char* path, AM_Model** model) {
        return RV_AnimationManager::RegisterModel(path, model, nullptr);
    };
    hooks.animModelSocketIndex = &AnimModelSocketIndex;
    hooks.animModelSocketPose = &AnimModelSocketPose;
    hooks.animModelAnimIndices = &AnimModelAnimIndices;
    hooks.setAnimModelClump = [](AM_Model* model, CClump* clump) { RV_AnimationManager::SetDFF(model, clump); };
    hooks.colSlot = &ColSlot;
    hooks.colRemove = &CColStore::RemoveCol;
    hooks.colLoad = [](int slot, uint8_t* data, int bytes) { return CColStore::LoadCol(slot, data, bytes); };
    hooks.loadCollision = &CColStore::LoadCollision;
    hooks.ensureCollisionInMemory = &CColStore::EnsureCollisionIsInMemory;
    hooks.loadColAreaCodes = &CColStore::LoadAreaCodeInfo;
    hooks.loadAtomicFile = [](BufferedStream* stream, unsigned index, const char* name) {
        return CFileLoader::LoadAtomicFile(stream, index, name);
    };
    hooks.loadClumpFile = [](BufferedStream* stream, unsigned index, const char* name) {
        return CFileLoader::LoadClumpFile(stream, index, name);
    };
    hooks.startLoadClumpFile = &CFileLoader::StartLoadClumpFile;
    hooks.finishLoadClumpFile = &CFileLoader::FinishLoadClumpFile;
}

void AddStreamingGameHooks(GameHooks& hooks) {
    hooks.cameraView = &CameraView;
    hooks.lodDistanceMultiplier = &LodDistanceMultiplier;
    hooks.playerPosition = &PlayerPosition;
    hooks.playerVehicleColours = &PlayerVehicleColours;
    hooks.destroyUnheldPedsAndVehicles = &DestroyUnheldPedsAndVehicles;
    hooks.populationOnAreaTransition = &CPopulation::UpdatePopulationOnAreaTransition;
    hooks.effectIdFromHash = &EffectIdFromHash;
    hooks.playEffect = &PlayEffect;
    hooks.effectRandomFloat = &EffectRandomFloat;
    // This call assigns its hooks unconditionally, so a caller that wants its own version of one
    // must set it after AddStreamingGameHooks returns.
    AddStreamingServiceHooks(hooks);
}
