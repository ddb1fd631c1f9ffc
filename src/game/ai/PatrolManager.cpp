/*
 * Keeps the list of patrol paths and passes calls on to them. Entries start disabled, so InitPath,
 * EnablePatrolPath or Enable has to come before Update can give them a ped. Lookups go by name
 * hash, while removal goes by the path pointer. The list owns its entries: they leave through
 * Destroy, whose delete sends the ped wandering and releases it. The position test that patrol
 * paths use to make and remove their peds is here as well.
 */
#include "game/ai/PatrolManager.h"

#include <cmath>

#include "base/Trace.h"
#include "game/ai/Path.h"
#include "game/ai/PatrolPath.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/world/World.h"

namespace {

// Without a player, distances are measured from the world origin; in a vehicle, from the vehicle.
CVector PatrolPlayerCentre() {
    CPed* player = FindPlayerPed();
    if (player == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    if (player->m_pMyVehicle != nullptr) return player->m_pMyVehicle->GetPosition();
    return player->GetPosition();
}

}  // namespace

void CPatrolManager::Initialise() {
    MARROWFEN_TRACE("CPatrolManager::Initialise");
    ReInitialise();
}

void CPatrolManager::ReInitialise() {
    ClearPatrolPaths();
    ms_bEnabled = true;
    ms_bVisionConeOverride = false;
}

void CPatrolManager::Update() {
    MARROWFEN_TRACE("CPatrolManager::Update");
    if (!ms_bEnabled) return;
    for (uint32_t i = 0; i < ms_PatrolPaths.GetSize(); ++i) ms_PatrolPaths[i]->Update();
}

CPatrolPath* CPatrolManager::GetPatrolPath(int i) {
    return i >= 0 && i < GetNumPatrolPaths() ? ms_PatrolPaths[static_cast<uint32_t>(i)] : nullptr;
}

CPatrolPath* CPatrolManager::FindPatrolPath(const Path* path) {
    if (path == nullptr) return nullptr;
    for (CPatrolPath* patrol : ms_PatrolPaths) {
        if (patrol->m_pPath != nullptr && patrol->m_pPath->m_nNameHash == path->m_nNameHash) return patrol;
    }
    return nullptr;
}

void CPatrolManager::AddPatrolPath(Path* path, int ownerScript) {
    if (path == nullptr || path->m_nPatrolType == Path::kNoPatrolType || FindPatrolPath(path) != nullptr) return;
    // Tested before the allocation, so that no pool slot is taken for an entry the list can't
    // hold.
    if (ms_PatrolPaths.IsFull()) return;
    auto* patrol = new CPatrolPath(path, ownerScript);
    if (patrol != nullptr) ms_PatrolPaths.PushBack(patrol);
}

void CPatrolManager::Destroy(uint32_t index) {
    CPatrolPath* patrol = ms_PatrolPaths[index];
    // Off the list before the delete, so that nothing the destructor calls can meet a dying entry
    // there.
    ms_PatrolPaths.Erase(index);
    delete patrol;
}

void CPatrolManager::RemovePatrolPath(const Path* path) {
    // Only the patrol path made for this very path: another path of the
    // same name keeps its own.
    for (uint32_t i = 0; i < ms_PatrolPaths.GetSize(); ++i) {
        if (ms_PatrolPaths[i]->m_pPath == path) {
            Destroy(i);
            return;
        }
    }
}

void CPatrolManager::InitPath(const Path* path, int firstPeriodType, int lastPeriodType, int followMode,
                              bool visionCone) {
    CPatrolPath* patrol = FindPatrolPath(path);
    // A mode of -1 leaves the patrol as it was, still disabled if it had not been enabled.
    if (patrol == nullptr || followMode == -1) return;
    patrol->m_nFirstPeriodType = firstPeriodType;
    patrol->m_nLastPeriodType = lastPeriodType;
    patrol->m_nFollowMode = followMode;
    patrol->m_bVisionCone = visionCone;
    patrol->m_bDisabled = false;
}

void CPatrolManager::SetPatrolPathHours(const Path* path, int first, int last) {
    if (CPatrolPath* patrol = FindPatrolPath(path)) patrol->SetActiveHours(first, last);
}

void CPatrolManager::EnablePatrolPath(const Path* path) {
    if (CPatrolPath* patrol = FindPatrolPath(path)) patrol->m_bDisabled = false;
}

void CPatrolManager::DisablePatrolPath(const Path* path) {
    CPatrolPath* patrol = FindPatrolPath(path);
    if (patrol == nullptr) return;
    // The wander step needs the ped that ReleasePed lets go, so it has to come first.
    patrol->PatrolPedWander();
    patrol->ReleasePed();
    patrol->m_bDisabled = true;
}

// This also enables patrols that DisablePatrolPath had switched off one by one.
void CPatrolManager::Enable() {
    ms_bEnabled = true;
    for (CPatrolPath* patrol : ms_PatrolPaths) patrol->m_bDisabled = false;
}

void CPatrolManager::Disable() {
    ms_bEnabled = false;
    for (CPatrolPath* patrol : ms_PatrolPaths) {
        patrol->PatrolPedWander();
        patrol->ReleasePed();
        patrol->m_bDisabled = true;
    }
}

void CPatrolManager::OnScriptDeletion(int scriptId) {
    // Walks with the index held back after a removal, so that neighbours
    // in the list both go.
    for (uint32_t i = 0; i < ms_PatrolPaths.GetSize();) {
        if (ms_PatrolPaths[i]->m_nOwnerScript == scriptId) {
            Destroy(i);
        } else {
            ++i;
        }
    }
}

void CPatrolManager::OnPatrolPedDeletion(CPed* ped) {
    for (CPatrolPath* patrol : ms_PatrolPaths) {
        if (patrol->RemovePed(ped)) return;
    }
}

void CPatrolManager::ClearPatrolPaths() {
    while (!ms_PatrolPaths.IsEmpty()) Destroy(ms_PatrolPaths.GetSize() - 1);
}

bool CPatrolManager::IsSpawnPosValid(const CVector& position, bool forRemoval) {
    const CVector centre = PatrolPlayerCentre();
    const float d = (position - centre).Magnitude2D();
    // Removal allows 2 units more in height than spawning, so a ped made right at the limit isn't
    // out of range after a small step up or down.
    const float heightLimit = CPopulation::ms_fVerticalTolerance + (forRemoval ? 2.0f : 0.0f);
    // For spawning, a near point is refused when the camera can see a sphere of radius 2 around
    // it; a hidden one may be as near as it likes.
    if (!forRemoval && CameraService().ScreenFadeStatus() != 2 && d < CPopulation::GetRange(CPopulation::RANGE_VISIBLE_SPAWN_MIN) &&
        CameraService().IsSphereVisible(position, 2.0f)) {
        return false;
    }
    if (d > CPopulation::GetRange(CPopulation::RANGE_HIDDEN_CULL)) return false;
    return std::fabs(position.z - centre.z) <= heightLimit;
}
