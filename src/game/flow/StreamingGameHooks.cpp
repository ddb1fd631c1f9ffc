#include "game/flow/StreamingGameHooks.h"

#include "base/Matrix.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameHooks.h"
#include "game/core/Pools.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/progress/PlayerInfo.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Vehicle.h"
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
    if (player == nullptr) return false;
    *position = player->GetPosition();
    return true;
}

bool PlayerVehicleColours(int* model, uint8_t* primary, uint8_t* secondary) {
    const CVehicle* vehicle = FindPlayerVehicle(nullptr);
    if (vehicle == nullptr) return false;
    *model = vehicle->m_nModelIndex;
    *primary = vehicle->m_colour1;
    *secondary = vehicle->m_colour2;
    return true;
}

// Peds and vehicles that nothing holds on to, highest pool slot first; the
// player, what a mission made and the player's vehicle stay.
void DestroyUnheldPedsAndVehicles() {
    CPed* player = FindPlayerPed();
    if (auto* peds = CPools::ms_pPedPool) {
        for (int i = peds->GetSize() - 1; i >= 0; --i) {
            CPed* ped = peds->GetSlot(i);
            if (ped == nullptr || ped == player || ped->m_nCreatedBy == kCreatedByMission) continue;
            if (ped->m_nPedState == kPedStateDying || ped->m_nPedState == kPedStateDead) continue;
            if (gamehooks::IsCharacterTrigger(ped)) continue;
            CWorld::Remove(ped);
            delete ped;
        }
    }
    CVehicle* playerVehicle = player != nullptr ? player->m_pMyVehicle : nullptr;
    if (auto* vehicles = CPools::ms_pVehiclePool) {
        for (int i = vehicles->GetSize() - 1; i >= 0; --i) {
            CVehicle* vehicle = vehicles->GetSlot(i);
            if (vehicle == nullptr || vehicle == playerVehicle || !vehicle->CanBeDeleted()) continue;
            // interim(game/vehicles): vehicles have no seats yet, so there are
            // no passengers to take out first.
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
    EffectManager::CreateEffect(id, &proxy, false);
    if (socket != nullptr)
        proxy.SetMatrix(*socket, false);
    else
        proxy.SetLocation(position, false);
    proxy.KillInTime(seconds);
}

float EffectRandomFloat() { return g_EffectRandomNumberGenerator.GenerateFloat(); }

}  // namespace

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
}
