/*
 * Answers streaming's interfaces with small adapter classes that forward to the game's own
 * managers, stores and pools. The adapters hold no data of their own, so an answer reflects the
 * state of the globals at the moment of the call. Most methods pass straight through; the rest add
 * a null test, a find-or-add step or a fixed order of calls. Two free functions at the top do the
 * heavier work of deleting peds, vehicles and objects from their pools. The two functions at the
 * end create the adapters as statics and hand their addresses to the setters, which must happen
 * before streaming asks anything through them.
 */
#include "game/flow/StreamingServices.h"

#include "base/Matrix.h"
#include "host/OSSystem.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/core/AnimModelRegistry.h"
#include "game/core/AreaTransitionStreaming.h"
#include "game/core/ColModelMaker.h"
#include "game/core/CollisionStreaming.h"
#include "game/core/MemoryCleanUp.h"
#include "game/core/MissionLookups.h"
#include "game/core/ModelDrawCallbacks.h"
#include "game/core/ModelFileReaders.h"
#include "game/core/ModelObjects.h"
#include "game/core/PlacementStreaming.h"
#include "game/core/PopulationRefresh.h"
#include "game/core/PropEffects.h"
#include "game/core/RenderListStreaming.h"
#include "game/core/StreamingFocus.h"
#include "game/core/VehicleStyling.h"
#include "game/core/Pools.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/flow/Game.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/physics/Object.h"
#include "game/placement/IplStore.h"
#include "game/placement/PropFromTrigger.h"
#include "game/progress/Pickups.h"
#include "game/progress/PlayerInfo.h"
#include "game/render/Renderer.h"
#include "game/render/VisibilityPlugins.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/Weather.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "game/world/World.h"

namespace {

// Peds whose m_nPedState is this value or the next one are passed over by the clean-up, so they
// keep their pool slots.
constexpr int kPedStateDying = 13;
constexpr int kPedStateDead = 14;
// Compared with m_nCreatedBy; a ped carrying this mark outlives the clean-up.
constexpr int kCreatedByMission = 2;

// Peds and vehicles that nothing holds on to, highest pool slot first; the
// player, what a mission made and the player's vehicle stay.
void DeleteUnheldPedsAndVehicles() {
    // May be null. The loop then exempts no ped as the player, because empty slots are skipped by
    // the test before it.
    CPed* player = FindPlayerPed();
    if (auto* peds = CPools::ms_pPedPool) {
        // Walking by slot index keeps the loop sound while it deletes: freeing slot i does not
        // disturb the lower slots still to be visited.
        for (int i = peds->GetSize() - 1; i >= 0; --i) {
            CPed* ped = peds->GetSlot(i);
            if (ped == nullptr || ped == player || ped->m_nCreatedBy == kCreatedByMission) continue;
            if (ped->m_nPedState == kPedStateDying || ped->m_nPedState == kPedStateDead) continue;
            // A ped that the missions use as a character trigger stays too, even if no mission
            // created it.
            if (MissionLookups().IsCharacterTrigger(ped)) continue;
            // The ped leaves the world before its memory goes, so the world is not left holding a
            // pointer to a deleted ped. Vehicles and objects below follow the same order.
            CWorld::Remove(ped);
            delete ped;
        }
    }
    // Read after the ped loop, which never deletes the player, so the pointer is still good here.
    // Without a player it is null and exempts nothing.
    CVehicle* playerVehicle = player != nullptr ? player->m_pMyVehicle : nullptr;
    if (auto* vehicles = CPools::ms_pVehiclePool) {
        for (int i = vehicles->GetSize() - 1; i >= 0; --i) {
            CVehicle* vehicle = vehicles->GetSlot(i);
            // Beyond the player's own vehicle, CanBeDeleted has the say over what must stay.
            if (vehicle == nullptr || vehicle == playerVehicle || !vehicle->CanBeDeleted()) continue;
            // Peds that the first loop kept, such as those made by a mission, may still be sitting
            // in this vehicle. They are taken off its seat list before it is deleted.
            for (int seat = 1; seat < vehicle->m_seatList.m_numSeats; ++seat) {
                CPed* passenger = vehicle->m_seatList.GetOccupant(seat);
                if (passenger != nullptr) vehicle->m_seatList.RemovePassenger(passenger);
            }
            CWorld::Remove(vehicle);
            delete vehicle;
        }
    }
    // Runs last and does not depend on either pool being there.
    CAmbientVehicles::ClearVehicles();
}

// Highest pool slot first, while the model is still held.
void DeleteObjectsWhileModelHeld(int model) {
    // Without an object pool there is nothing to delete, and the function returns before it asks
    // for the stores.
    auto* objects = CPools::ms_pObjectPool;
    if (objects == nullptr) return;
    StreamingStores& stores = GetStreamingStores();
    // The reference count is read again before each slot, so the loop stops as soon as nothing
    // holds the model. If the count is 2 and each deletion gives one back, matching objects in
    // slots 40, 25 and 7 lose the first two, and slot 7 stays.
    for (int i = objects->GetSize() - 1; i >= 0 && stores.modelRefs(model) > 0; --i) {
        CObject* object = objects->GetSlot(i);
        // Objects that refuse deletion are skipped, so the model can still be held when the loop
        // ends. Callers should not take a count of zero for granted.
        if (object == nullptr || object->m_nModelIndex != model || !object->CanBeDeleted()) continue;
        CWorld::Remove(object);
        delete object;  // its registered references read null from here on
    }
}

// ----- What streaming and the descriptions read.

class CameraAndPlayerFocus final : public IStreamingFocus {
public:
    void CameraView(CVector* position, CVector* forward) override {
        *position = g_CameraManager.GetPosition();
        *forward = g_CameraManager.m_cameraMatrix.GetForward();
    }
    float LodDistanceMultiplier() override { return g_CameraManager.m_fLODDistMultiplier; }
    // On false the output is left untouched, so the caller must check the result before using the
    // position.
    bool PlayerPosition(CVector* position) override {
        const CPed* player = FindPlayerPed();
        if (player == nullptr) return false;
        *position = player->GetPosition();
        return true;
    }
};

// Supplies the weather and the look of the player's vehicle, both read afresh on each call.
class WeatherAndPlayerVehicle final : public IVehicleStyling {
public:
    int WeatherType() override { return Weather::WeatherType; }
    // The three outputs are written together or not at all: with no player vehicle they keep
    // whatever the caller had in them.
    bool PlayerVehicleColours(int* model, uint8_t* primary, uint8_t* secondary) override {
        const CVehicle* vehicle = FindPlayerVehicle(nullptr);
        if (vehicle == nullptr) return false;
        *model = vehicle->m_nModelIndex;
        *primary = vehicle->m_primaryColour;
        *secondary = vehicle->m_secondaryColour;
        return true;
    }
};

// Joins two kinds of clean-up: the general tidy-up, which belongs to CGame, and the deletion of
// peds and vehicles, which is done by the function above.
class GameMemoryCleanUp final : public IMemoryCleanUp {
public:
    void TidyUpMemory(bool moveTextures, bool waitForGpu) override { CGame::TidyUpMemory(moveTextures, waitForGpu); }
    void DestroyUnheldPedsAndVehicles() override { DeleteUnheldPedsAndVehicles(); }
};

class PopulationAfterSceneLoad final : public IPopulationRefresh {
public:
    void PopulationOnAreaTransition() override { CPopulation::UpdatePopulationOnAreaTransition(); }
};

// A prop's effect starts as a hash. EffectIdFromHash turns it into the 16-bit id that PlayEffect
// takes.
class EffectSystemForProps final : public IPropEffects {
public:
    uint16_t EffectIdFromHash(uint32_t hash) override {
        return EffectDefinitionManager::GetEffectIdentifierFromHash(hash);
    }
    void PlayEffect(uint16_t id, const CMatrix* socket, const CVector& position, float seconds) override {
        // The effect system keeps the effect once it is told when to end it,
        // so the proxy need not outlive this call.
        EffectProxySetLocation proxy;
        // The effect is created first, which ties it to the proxy; the placing and the timer below
        // then act on it through that proxy.
        EffectManager::CreateEffect(id, &proxy, false);
        // A socket matrix wins over the position, which is then ignored. The position counts only
        // when no socket is given.
        if (socket != nullptr)
            proxy.SetMatrix(*socket, false);
        else
            proxy.SetLocation(position, false);
        // This must come before the proxy goes out of scope, since it is what gives the effect its
        // end.
        proxy.KillInTime(seconds);
    }
    float EffectRandomFloat() override { return g_EffectRandomNumberGenerator.GenerateFloat(); }
};

// ----- The services they call.

class AreaTransitionForStreaming final : public IAreaTransitionStreaming {
public:
    // The null test lets streaming ask before a transition manager exists; the answer is then that
    // nothing is loading.
    bool AreaTransitionLoading() override {
        return g_AreaTransitionManager != nullptr && g_AreaTransitionManager->m_bLoading;
    }
    void AreaTransitionHandleProps() override { theAreaTransitionManager().HandleProps(); }
    void AreaTransitionHandlePropActionTrees() override { theAreaTransitionManager().HandlePropActionTrees(); }
};

// Passes placement requests to CIplStore by slot number. IplSlot turns a name into the number that
// IplRemove and IplLoad expect.
class IplStoreForStreaming final : public IPlacementStreaming {
public:
    int IplSlot(const char* name) override {
        // Looks the name up first, so asking twice for the same name does not add a second slot.
        // Slot 0 is valid, hence the test against negative numbers rather than zero. The result of
        // adding a slot is returned unchecked.
        const int slot = CIplStore::FindIplSlot(name);
        return slot >= 0 ? slot : CIplStore::AddIplSlotFromDir(name);
    }
    void IplRemove(int slot) override { CIplStore::RemoveIpl(slot); }
    bool IplLoad(int slot, uint8_t* data, int bytes, bool wait) override {
        return CIplStore::LoadIpl(slot, data, bytes, wait);
    }
    void LoadIpls(const CVector& position, bool wait) override { CIplStore::LoadIpls(position, wait); }
    void EnsureIplsInMemory(const CVector& position, bool wait) override {
        CIplStore::EnsureIplsAreInMemory(position, wait);
    }
    void RemoveAllIpls() override { CIplStore::RemoveAllIpls(); }
    void MeasureUnboundedIpls() override { CIplStore::MeasureUnboundedSlots(); }
    // The leading :: picks the free function. Without it the name would resolve to this method,
    // which would call itself without end.
    void RegisterAnimProps() override { ::RegisterAnimProps(); }
};

// The collision counterpart of the placement adapter, with the same name-to-slot step. Its
// positions are two-dimensional, so height plays no part in what is requested.
class ColStoreForStreaming final : public ICollisionStreaming {
public:
    int ColSlot(const char* name) override {
        // Found slots are reused and a new one is added only when the lookup gives a negative
        // number, as in IplSlot.
        const int slot = CColStore::FindColSlot(name);
        return slot >= 0 ? slot : CColStore::AddColSlotFromDir(name);
    }
    void ColRemove(int slot) override { CColStore::RemoveCol(slot); }
    bool ColLoad(int slot, uint8_t* data, int bytes) override { return CColStore::LoadCol(slot, data, bytes); }
    void LoadCollision(const CVector2D& position) override { CColStore::LoadCollision(position); }
    void EnsureCollisionInMemory(const CVector2D& position) override {
        CColStore::EnsureCollisionIsInMemory(position);
    }
    void LoadColAreaCodes() override { CColStore::LoadAreaCodeInfo(); }
};

// A clump can be read in one call or split into a start and a finish. The success flag of the
// loader is passed back unchanged in each case.
class FileLoaderModelReaders final : public IModelFileReaders {
public:
    bool LoadAtomicFile(BufferedStream* stream, unsigned index, const char* name) override {
        return CFileLoader::LoadAtomicFile(stream, index, name);
    }
    bool LoadClumpFile(BufferedStream* stream, unsigned index, const char* name) override {
        return CFileLoader::LoadClumpFile(stream, index, name);
    }
    bool StartLoadClumpFile(BufferedStream* stream, unsigned index, const char* name) override {
        return CFileLoader::StartLoadClumpFile(stream, index, name);
    }
    bool FinishLoadClumpFile(BufferedStream* stream, unsigned index, const char* name) override {
        return CFileLoader::FinishLoadClumpFile(stream, index, name);
    }
};

// Registers animation models and answers questions about their sockets and animation indices. The
// protected overrides are building blocks for the base class, not calls to make on this type
// directly.
class AnimationManagerModels final : public IAnimModelRegistry {
public:
    int RegisterAnimModel(const char* path, AM_Model** model) override {
        const int error = RV_AnimationManager::gAnimationManager.RegisterModel(path, model, nullptr);
        // The description still draws, from its own clump, without sockets.
        if (error == 8) OSReport("%s: no model list holds this animation model; drawn without one\n", path);
        // Error 8 is reported but not swallowed: the caller receives it like any other code and
        // has to cope with having no model.
        return error;
    }

protected:
    // Found or not is judged by the returned socket pointer; the index is delivered through the
    // output argument. The model itself must not be null.
    bool SocketIndex(const AM_Model* model, uint32_t hash, unsigned* index) override {
        return model->GetSocket(hash, index) != nullptr;
    }
    // Joint, rotation and translation are written only when the socket exists. On false they keep
    // their old values.
    bool SocketPose(const AM_Model* model, uint32_t hash, int* joint, CQuaternion* rotation,
                    CVector* translation) override {
        const AM_Socket* socket = model->GetSocket(hash);
        if (socket == nullptr) return false;
        *joint = socket->m_joint;
        *rotation = socket->GetRotation();
        *translation = socket->GetTranslation();
        return true;
    }
    void AnimIndices(const AM_Model* model, const unsigned* hashes, int* indices, unsigned count) override {
        // A null model is allowed here: the lookup still runs, with a null hierarchy.
        const AM_Hierarchy* hierarchy = model != nullptr ? model->m_pHierarchy : nullptr;
        RV_AnimationManager::gAnimationManager.GetAnimIndex(nullptr, hashes, indices, count, hierarchy, 0);
    }
    void SetClump(AM_Model* model, CClump* clump) override { RV_AnimationManager::gAnimationManager.SetDFF(model, clump); }
};

// Creation and deletion of sphere collision models sit together, so what MakeSphereColModel
// returns is released through DeleteModel.
class CollisionModelMaker final : public IColModelMaker {
public:
    CColModel* MakeSphereColModel(const ColSphereSpec* spheres, int count, float boundRadius, const CVector& boxMin,
                                  const CVector& boxMax) override {
        return CColModel::MakeSpheres(spheres, count, boundRadius, boxMin, boxMax);
    }

protected:
    // The delete needs the full CColModel type, which is included here, so that its destructor
    // runs. Deleting null does nothing.
    void DeleteModel(CColModel* model) override { delete model; }
};

// Hands out the draw callbacks as plain function pointers, so model code can attach them without
// knowing the visibility plugins.
class VisibilityPluginCallbacks final : public IModelDrawCallbacks {
public:
    Callback PedCallback() override { return &CVisibilityPlugins::RenderPedCB; }
    Callback VehicleHiDetailCallback() override { return &CVisibilityPlugins::RenderVehicleHiDetailCB; }
    Callback VehicleHiDetailAlphaCallback() override { return &CVisibilityPlugins::RenderVehicleHiDetailAlphaCB; }
    Callback WheelCallback() override { return &CVisibilityPlugins::RenderWheelAtomicCB; }
};

// The loading priority is a static flag of the renderer, shared with whoever raises it. This class
// only reads and clears it.
class RendererForStreaming final : public IRenderListStreaming {
public:
    bool RenderLoadingPriority() override { return CRenderer::m_loadingPriority; }
    void ClearRenderLoadingPriority() override { CRenderer::m_loadingPriority = false; }
    bool ShouldModelBeStreamed(CEntity* entity, const CVector& point) override {
        return CRenderer::ShouldModelBeStreamed(entity, point);
    }
};

class ObjectsAndPickupsOfModels final : public IModelObjects {
public:
    // Objects may remain afterwards, because the helper stops once the model is no longer held and
    // skips objects that cannot be deleted.
    void DeleteObjectsOfModel(int model) override { DeleteObjectsWhileModelHeld(model); }
    // The caller chooses only the place and the model; the other arguments are the same for each
    // pickup made this way.
    int GeneratePickup(const CVector& position, int model) override {
        return CPickups::GenerateNewOne(position, model, 1, nullptr, nullptr, 0);
    }
    void RemoveAllPickups() override { CPickups::RemoveAllPickups(); }
};

}  // namespace

// The adapters are function-local statics because the setters receive bare addresses, which have
// to stay valid after this function returns. A second call installs the same objects again instead
// of building new ones.
void AddStreamingServices() {
    static AreaTransitionForStreaming s_transition;
    static IplStoreForStreaming s_placement;
    static ColStoreForStreaming s_collision;
    static FileLoaderModelReaders s_readers;
    static AnimationManagerModels s_animModels;
    static CollisionModelMaker s_colModels;
    static VisibilityPluginCallbacks s_callbacks;
    static RendererForStreaming s_renderLists;
    static ObjectsAndPickupsOfModels s_objects;
    SetAreaTransitionStreaming(&s_transition);
    SetPlacementStreaming(&s_placement);
    SetCollisionStreaming(&s_collision);
    SetModelFileReaders(&s_readers);
    SetAnimModelRegistry(&s_animModels);
    SetColModelMaker(&s_colModels);
    SetModelDrawCallbacks(&s_callbacks);
    SetRenderListStreaming(&s_renderLists);
    SetModelObjects(&s_objects);
}

// Works like AddStreamingServices but shares no adapter with it, so one set can be installed
// without the other.
void AddStreamingReads() {
    static CameraAndPlayerFocus s_focus;
    static WeatherAndPlayerVehicle s_styling;
    static GameMemoryCleanUp s_cleanUp;
    static PopulationAfterSceneLoad s_population;
    static EffectSystemForProps s_effects;
    SetStreamingFocus(&s_focus);
    SetVehicleStyling(&s_styling);
    SetMemoryCleanUp(&s_cleanUp);
    SetPopulationRefresh(&s_population);
    SetPropEffects(&s_effects);
}
