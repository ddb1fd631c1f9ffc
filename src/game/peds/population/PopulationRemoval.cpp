// The ambient peds' fade in and out, and their removal once out of range,
// when the pool runs full, or where a conversation is about to start.
#include "game/core/CameraService.h"
#include "game/core/PointsOfInterest.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedManager.h"
#include "game/peds/Population.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr int kMinFreePedSlots = 4;
constexpr float kBehindCameraDistance = 20.0f;
// A cosine: -0.3 is about 107 degrees from the view direction, so a ped must be clearly behind the
// camera and not merely beside it.
constexpr float kBehindCameraDot = -0.3f;

// Every ped of the pool, last slot first; the visitor may delete the ped.
template <typename Visit>
void PopulationEachPedFromLast(Visit visit) {
    auto* pool = CPools::ms_pPedPool;
    if (pool == nullptr) return;
    // Each slot is read afresh, and the ped is not touched again after the visit, which is what
    // lets a visitor delete it.
    for (int i = pool->GetSize() - 1; i >= 0; --i)
        if (CPed* ped = pool->GetSlot(i)) visit(ped);
}

}  // namespace

void CPopulation::DeletePed(CPed* ped) {
    CWorld::Remove(ped);
    delete ped;
}

// A dead ped counts if the player was its last attacker and is within the hidden cull range,
// unless fast culling is on. A living one must have the player as target of its current attack
// objective, and then a transition, closeness or a clear sight of the player is enough.
bool CPopulation::InCloseCombatWithPlayer(CPed* ped) {
    CPed* player = FindPlayerPed();
    if (ped == nullptr || player == nullptr) return false;
    const float d = (ped->GetPosition() - player->GetPosition()).Magnitude2D();
    if (ped->m_bIsDead) {
        if ((ms_nFlags & FLAG_FAST_CULLING) != 0) return false;
        const CPed* attacker = ped->m_PedMemory.m_pLastAttacker.Get();
        return attacker != nullptr && attacker->IsPlayer() && d <= ms_afRanges[RANGE_HIDDEN_CULL];
    }
    const Objective* objective = ped->m_ObjectiveQueue.GetCurrentObjective();
    const CEntity* target = ped->GetTarget();
    if (objective == nullptr || objective->GetKind() != kObjectiveAttackPed || target == nullptr ||
        !target->IsPlayerPed()) {
        return false;
    }
    return CPedManager::IsTransitionPed(ped) || d <= ms_afRanges[RANGE_VISIBLE_SPAWN_MAX] ||
           ped->m_PedSense.CanSee(player);
}

bool CPopulation::IsRemovalCandidate(CPed* ped) {
    // A mission spawner's ped is its spawner's to end.
    if (ped->m_pSpawner != nullptr) return false;
    // Having had a vehicle is enough to be kept, as long as the last vehicle's reference still
    // yields one.
    if (ped->m_pMyVehicle != nullptr || ped->m_pLastVehicle.Get() != nullptr) return false;
    // Scenario peds are left out of this protection, so one at a scripted point can still be
    // removed.
    if (!ped->IsScenarioPed() && PointsOfInterest().IsScripted(ped->m_pCurrentPOI)) return false;
    if (!ped->CanBeDeleted() || ped->m_nCreatedBy == 4) return false;
    return !InCloseCombatWithPlayer(ped);
}

// Does nothing unless the screen fade status is zero. Fading in goes up one alpha step per call,
// so from 0 it takes 255 calls, unless the ped is within the snap range and turns opaque at once.
void CPopulation::UpdatePopulation(const CVector& centre) {
    if (CameraService().ScreenFadeStatus() != 0) return;
    const float snapRange = 0.5f * ms_afRanges[RANGE_VISIBLE_SPAWN_MIN];
    PopulationEachPedFromLast([&](CPed* ped) {
        if (ped->IsPlayer()) return;
        // This branch keeps a leaving ped from being faded back in. At alpha 0 it is deleted
        // without asking IsRemovalCandidate again; before that it still reaches the tests below
        // and goes early if it is out of sight.
        if (ped->m_PedFlags.Get(kPedFlagFadingOut)) {
            if (ped->GetAlpha() == 0) {
                DeletePed(ped);
                return;
            }
        } else if (ped->GetAlpha() < 255) {
            const bool near = (ped->GetPosition() - centre).Magnitude2D() < snapRange;
            ped->SetAlpha(near ? 255 : ped->GetAlpha() + 1, ped->m_PedFlags.Get(kPedFlagAlphaFixed));
        }
        if (!IsRemovalCandidate(ped) || !IsSpawnPosValid(ped->GetPosition(), true, false, 10.0f)) return;
        // A ped in view only starts its fade here and is deleted in a later call; an unseen one
        // can go at once.
        if (PedIsVisible(ped->GetPosition())) {
            ped->m_PedFlags.Set(kPedFlagFadingOut, true);
        } else {
            DeletePed(ped);
        }
    });
}

bool CPopulation::RemoveFurthestPed(bool allowVisible) {
    const CVector camera = CameraService().Position();
    const CVector forward = CameraService().Forward();
    CPed* behind = nullptr;
    CPed* furthest = nullptr;
    // Below any squared distance, so the first candidate is taken even at distance zero.
    float furthestSq = -1.0f;
    PopulationEachPedFromLast([&](CPed* ped) {
        if (!IsRemovalCandidate(ped)) return;
        const CVector to = ped->GetPosition() - camera;
        const float dSq = to.MagnitudeSqr();
        CVector dir = to;
        dir.Normalize();
        // Distances are compared squared, 400 for 20 units. A later match replaces the earlier
        // one, so among several peds behind the camera the one in the lowest slot is chosen,
        // whatever its distance.
        if (dSq > kBehindCameraDistance * kBehindCameraDistance && DotProduct(forward, dir) < kBehindCameraDot)
            behind = ped;
        if (dSq > furthestSq) {
            furthestSq = dSq;
            furthest = ped;
        }
    });
    CPed* chosen = behind != nullptr ? behind : (allowVisible ? furthest : nullptr);
    if (chosen == nullptr) return false;
    DeletePed(chosen);
    return true;
}

// True means that fewer than four slots are free and no ped could be removed. Otherwise at most
// one ped goes per call, even a visible one.
bool CPopulation::RemovePedsIfThePoolGetsFull() {
    const auto* pool = CPools::ms_pPedPool;
    if (pool == nullptr || pool->GetSize() - pool->GetNoOfUsedSpaces() >= kMinFreePedSlots) return false;
    return !RemoveFurthestPed(true);
}

// Distance is measured flat, so height does not matter. Only CanBeDeleted protects a ped here: the
// combat, vehicle and spawner rules of IsRemovalCandidate do not apply, and there is no fade.
void CPopulation::RemovePedsInSphere(const CVector& centre, float radius) {
    PopulationEachPedFromLast([&](CPed* ped) {
        if (ped->CanBeDeleted() && (ped->GetPosition() - centre).Magnitude2D() <= radius) DeletePed(ped);
    });
}
