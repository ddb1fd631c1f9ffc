/*
 * Decides what becomes of each ped when the player changes area, and carries the chosen ones
 * across. OnAreaTransition moves allies at once, parks attackers in the shared slot table through
 * AddTransitionPed and deletes most others that may go. Update then works the table: during
 * loading it looks for missing door points, afterwards it starts each slot's countdown and brings
 * the ped in when its time has come and the door is clear. A parked ped sleeps without gravity
 * until ClearTransitionPed wakes it, so each way out of the table for a living ped has to pass
 * through there or delete it.
 */
#include "game/peds/PedManager.h"

#include <cmath>
#include <vector>

#include "base/General.h"
#include "base/Pool.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/ExclusionManager.h"
#include "game/ai/MoveObjectives.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/core/CameraService.h"
#include "game/core/EntityTypes.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/MissionProgress.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PedPlacement.h"
#include "game/peds/Population.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/world/PtrNode.h"
#include "game/world/World.h"

namespace {

constexpr float kFollowReach = 10.0f;
constexpr float kDoorReach = 10.0f;
constexpr float kBeyondDoor = 0.5f;
constexpr int kTransitionSearchTries = 200;
constexpr int kObjectiveKindAttack = 7;

bool AreaIn(int area, std::initializer_list<int> areas) {
    for (int a : areas)
        if (a == area) return true;
    return false;
}
bool IsAuthorityArea(int a) { return AreaIn(a, {0, 2, 9, 13}); }
bool IsTownspersonFreeArea(int a) { return AreaIn(a, {2, 14, 32, 35, 36, 37, 38, 54}); }
bool IsClosedArea(int a) { return AreaIn(a, {30, 32, 36, 37, 38, 54, 57, 59, 60, 61}); }
constexpr int kGirlsDorm = 35;
constexpr int kBoysDorm = 14;

bool HasFemaleModel(const CPed* ped) {
    const CPedModelInfo* info = pedcategory::PedModelInfoOf(ped->m_nModelIndex);
    return info != nullptr && info->IsFemale();
}

// Changes the gravity bit alone; the other physics flags keep their values.
void SetGravity(CPed* ped, bool on) {
    ped->m_nPhysicsFlagsA = static_cast<uint8_t>(on ? ped->m_nPhysicsFlagsA | CPhysical::kPfaGravity
                                                    : ped->m_nPhysicsFlagsA & ~CPhysical::kPfaGravity);
}

// The partner lets go first when it holds this ped, then this ped.
void ReleaseGrapples(CPed* ped) {
    CPed* partner = ped->GetGrappleTarget();
    if (partner != nullptr && partner->GetGrappleTarget() == ped) partner->ReleaseGrappleTarget();
    // The target is read again because the partner's release may already have ended this ped's
    // hold.
    if (ped->GetGrappleTarget() != nullptr) ped->ReleaseGrappleTarget();
}

// Only the objective being carried out counts; an attack waiting further back in the queue does
// not.
bool IsAttacking(const CPed* ped) {
    const Objective* current = ped->m_ObjectiveQueue.GetCurrentObjective();
    return current != nullptr && current->GetKind() == kObjectiveKindAttack;
}

// Ground below p from above bit over it; p.z kept when nothing is found.
bool GroundFrom(CVector& p, float above) {
    bool found = false;
    // Starting above p finds the floor even when p lies a little below it: with p.z 4 and above 1
    // the query starts at 5. Only buildings are asked for, so the result is not the top of a
    // vehicle.
    const float z = CWorld::FindGroundZFor3DCoord(p.x, p.y, p.z + above, &found, CWorld::QUERY_BUILDINGS);
    if (found) p.z = z;
    return found;
}

// All three tests must pass: free of collisions, outside the exclusion zones and on the walkable
// mesh.
bool PlaceForFollower(const CVector& p, CPed* ped, CPed* player) {
    return CPedPlacement::IsSpawnPosFreeOfCollisions(p, player) && !gExclusionManager.IsPointExcluded(ped, p, true) &&
           NPathFinding::CWalkableMeshQueryService::IsPointOnWalkableMesh(p, false);
}

// Clear for a follower at a door point: no object or vehicle there but
// doors. The door it comes through always reaches its own point, so
// counting it would keep the follower out for good.
bool DoorPointClear(const CVector& p) {
    constexpr int kLook = 8;
    CEntity* found[kLook] = {};
    if (CPedPlacement::IsPositionClearForPed(p, 0.2f, kLook, found)) return true;
    // Entries are filled from the front, so the first null ends the list. Anything that is not an
    // animated prop gets a null info below and blocks the point.
    for (CEntity* e : found) {
        if (e == nullptr) break;
        const CBaseModelInfo* info =
            e->GetType() == ENTITY_TYPE_PROPANIM ? CModelInfo::GetModelInfo(e->m_nModelIndex) : nullptr;
        if (info == nullptr || !CPAnimModelInfo::IsDoor(*info)) return false;
    }
    return true;
}

// The ped leaves the world before its memory is freed, so that the world is not left pointing at a
// deleted entity.
void DeletePed(CPed* ped) {
    CWorld::Remove(ped);
    delete ped;
}

template <class F>
void EachPedFromLast(F&& f) {
    // Walks by index and looks each slot up anew, so the callback may delete the ped it is given.
    // Free slots are skipped.
    auto* pool = CPools::ms_pPedPool;
    if (pool == nullptr) return;
    for (int i = pool->GetSize(); i-- > 0;)
        if (CPed* ped = pool->GetSlot(i)) f(ped);
}

}  // namespace

void CPedManager::Initialise() {
    MARROWFEN_TRACE("CPedManager::Initialise");
    for (int slot = 0; slot < kNumTransitionPeds; ++slot) {
        TransitionPed& t = ms_aTransitionPeds[slot];
        if (CPed* ped = t.m_pPed.Get()) {
            // The slot lets go of the ped before it is deleted; the local pointer keeps it
            // reachable for DeletePed.
            t.m_pPed = nullptr;
            DeletePed(ped);
        }
        t = TransitionPed{};
    }
    ms_bAmbientTransitionsAllowed = 1;
}

bool CPedManager::IsTransitionPed(const CPed* ped) {
    // Free slots hold null, so without this test a null ped would match the first of them.
    if (ped == nullptr) return false;
    for (const TransitionPed& t : ms_aTransitionPeds)
        if (t.m_pPed.Get() == ped) return true;
    return false;
}

// Wakes the ped and gives it its weight back before the slot is reset. When the ped is already
// gone, only the reset remains. The slot's position and heading are lost, so callers must use them
// first.
void CPedManager::ClearTransitionPed(int slot) {
    if (slot < 0 || slot >= kNumTransitionPeds) return;
    TransitionPed& t = ms_aTransitionPeds[slot];
    if (CPed* ped = t.m_pPed.Get()) {
        ped->m_PedFlags.Set(kPedFlagAsleep, false);
        SetGravity(ped, true);
    }
    t = TransitionPed{};
}

void CPedManager::AddTransitionPed(CPed* ped, float) {
    if (ped == nullptr) return;
    CVector pos = ped->GetPosition();
    float heading = 0.0f;
    // Searched once, before a slot is chosen. On failure pos is still the ped's own position, and
    // m_bHasPosition 0 tells Update to go on looking while the area loads.
    const bool found = CalculateTransitionPosition(pos, heading, nullptr);
    for (int slot = 0; slot < kNumTransitionPeds; ++slot) {
        TransitionPed& t = ms_aTransitionPeds[slot];
        if (t.m_pPed.Get() != nullptr) continue;
        t.m_pPed = ped;
        // The delay grows with the slot, so the peds come in one after another: slot 0 waits 0 ms,
        // slot 3 waits 6000 ms.
        t.m_nDelay = slot * kTransitionDelayMs;
        // The countdown cannot start here, since the loading time would use it up; Update sets the
        // due time once loading is over.
        t.m_nDueTime = -1;
        ped->m_PedFlags.Set(kPedFlagAsleep, true);
        SetGravity(ped, false);
        t.m_bHasPosition = found ? 1 : 0;
        t.m_vecPosition = pos;
        t.m_fHeading = heading;
        CEntity* target = ped->GetTarget();
        if (target != nullptr && target->GetType() == ENTITY_TYPE_PED) {
            // Both tests are needed: Find can return an attack that is not the current objective,
            // and only a running attack has its target written to the ped's memory.
            if (auto* attack = ped->m_ObjectiveQueue.Find<AttackPedObjective>(); attack != nullptr && IsAttacking(ped)) {
                attack->m_eTargetRule = 3;
                ped->m_PedMemory.SetTargetPed(static_cast<CPed*>(target));
            }
        }
        ReleaseGrapples(ped);
        return;
    }
}

bool CPedManager::CalculateTransitionPosition(CVector& pos, float& heading, CPed* ped) {
    const CPed* player = FindPlayerPed();
    if (player == nullptr || CWorld::ms_aSectors == nullptr) return false;
    const CVector at = player->GetPosition();
    // Only the sector the player stands in is walked; doors listed solely in neighbouring sectors
    // are not considered.
    CSector* sector = CWorld::GetSector(CWorld::GetSectorIndexRaw(at.x), CWorld::GetSectorIndexRaw(at.y));
    const int list = CWorld::GetListIndex(ENTITY_TYPE_PROPANIM);
    if (list < 0) return false;
    float best = kDoorReach;
    bool found = false;
    CVector point;
    for (CPtrNode* node = sector->m_lists[list].GetFirst(); node != nullptr; node = node->GetNextPtr()) {
        CEntity* entity = node->GetEntity();
        if (entity == nullptr || entity->GetType() != ENTITY_TYPE_PROPANIM) continue;
        const CBaseModelInfo* info = CModelInfo::GetModelInfo(entity->m_nModelIndex);
        if (info == nullptr || !CPAnimModelInfo::IsDoor(*info)) continue;
        if (entity->m_nModelIndex == MI_BUSDOORS || entity->m_nModelIndex == MI_STALDOOR) continue;
        if (static_cast<CPropAnim*>(entity)->GetPropFlag(PropFlag::kLockedToPeds)) continue;
        CVector forward = entity->GetForwardVector();
        // Flattened and normalized again so that the offset is a full 0.5 across the ground,
        // whatever the door's tilt.
        forward.z = 0.0f;
        forward.Normalize();
        const CVector door = entity->GetPosition();
        const CVector toPlayer = at - door;
        // The sign of the dot product tells the player's side. For a door at the origin facing +y
        // and a player at (0, 4), it is 4, so the candidate is (0, -0.5), on the far side.
        const bool playerInFront = toPlayer.x * forward.x + toPlayer.y * forward.y > 0.0f;
        const CVector candidate = door + forward * (playerInFront ? -kBeyondDoor : kBeyondDoor);
        const float d = toPlayer.Magnitude();
        // Distance is measured from the player to the door itself, not to the candidate. As best
        // starts at 10 and shrinks with each hit, the nearest usable door remains.
        if (d >= best || gExclusionManager.IsPointExcluded(ped, candidate, true)) continue;
        best = d;
        point = candidate;
        found = true;
    }
    if (!found) return false;
    // Done only for the winner. If no ground is found, the point stays at the door's height.
    GroundFrom(point, 2.0f);
    pos = point;
    // Taken from the final point toward the player, with z at 0 so that only the direction on the
    // ground matters.
    heading = CGeneral::GetHeading(CVector(at.x - pos.x, at.y - pos.y, 0.0f));
    return true;
}

void CPedManager::Update() {
    MARROWFEN_TRACE("CPedManager::Update");
    const bool loading = g_AreaTransitionManager->IsLoading();
    const int now = static_cast<int>(CTimer::m_snTimeInMilliseconds);
    for (int slot = 0; slot < kNumTransitionPeds; ++slot) {
        TransitionPed& t = ms_aTransitionPeds[slot];
        CPed* ped = t.m_pPed.Get();
        if (ped == nullptr) continue;  // free, or its ped is gone
        // While loading, no countdown starts and no ped is brought in; only slots without a door
        // point do any work.
        if (loading) {
            if (!t.m_bHasPosition && CalculateTransitionPosition(t.m_vecPosition, t.m_fHeading, nullptr))
                t.m_bHasPosition = 1;
            continue;
        }
        // The first update after loading only sets the due time. Even slot 0, with no delay,
        // therefore comes in on a later update.
        if (t.m_nDueTime == -1) {
            t.m_nDueTime = now + t.m_nDelay;
        } else if (!t.m_bHasPosition) {
            // No door was found during loading, so the ped goes near the arrival point without
            // waiting out its delay. Clearing first wakes it; the local pointer outlives the
            // slot's reset.
            ClearTransitionPed(slot);
            SpawnTransitionAtLastTeleportPos(ped);
        } else if (now >= t.m_nDueTime && DoorPointClear(t.m_vecPosition)) {
            SpawnTransitionPed(slot);
        }
    }
}

void CPedManager::SpawnTransitionPed(int slot) {
    if (slot < 0 || slot >= kNumTransitionPeds) return;
    TransitionPed& t = ms_aTransitionPeds[slot];
    CPed* ped = t.m_pPed.Get();
    if (ped == nullptr) return;
    ped->Teleport(t.m_vecPosition);
    ped->SetPedHeading(t.m_fHeading);
    // Turns the heading into a direction: 0 gives (0, 1) and a quarter turn gives (-1, 0). The
    // goal lies 3 units that way, toward where the player stood when the point was found.
    CVector goal = t.m_vecPosition + CVector(-std::sin(t.m_fHeading), std::cos(t.m_fHeading), 0.0f) * 3.0f;
    GroundFrom(goal, 1.0f);
    // The walk goes ahead of what the ped already had queued, so it first clears the doorway for
    // the next one.
    ped->m_ObjectiveQueue.JumpQueue(new MoveToPosObjective(ped, goal, 0.3f, 0.3f, false, false));
    if (CameraService().ScreenFadeStatus() == 1) ped->SetAlpha(255, false);
    // Must come last, because it wipes the position and heading used above.
    ClearTransitionPed(slot);
}

void CPedManager::SpawnTransitionAtLastTeleportPos(CPed* ped) {
    CPed* player = FindPlayerPed();
    if (ped == nullptr || player == nullptr) return;
    const CVector arrival = g_AreaTransitionManager->GetTargetPosition();
    CVector candidate;
    bool placed = false;
    if (ped->m_PedFlags.Get(kPedFlagHoldingHands) && ped->m_PedAlly.m_pAllyLeader.Get() == player) {
        candidate = player->GetPosition() + player->GetRightVector() * 1.5f;
        GroundFrom(candidate, 1.0f);
        placed = PlaceForFollower(candidate, ped, player);
    }
    // Each try starts from the last ground height found, so the search can follow a slope or steps
    // away from the arrival point.
    float lastZ = arrival.z;
    for (int i = 0; !placed && i < kTransitionSearchTries; ++i) {
        // Each axis is offset separately, which makes the area a square: a draw of 0.5 gives 0 and
        // one of 0.75 gives 1.5.
        candidate = arrival + CVector(base::RandomReal() * 6.0f - 3.0f, base::RandomReal() * 6.0f - 3.0f, 0.0f);
        candidate.z = lastZ;
        if (!GroundFrom(candidate, 1.0f)) continue;
        lastZ = candidate.z;
        placed = PlaceForFollower(candidate, ped, player);
    }
    // The last resort skips the PlaceForFollower tests, so the ped is teleported somewhere even
    // when every try failed.
    if (!placed) {
        if (!CPopulation::GenerateRandomSpawnPosition(arrival, candidate, true, nullptr, 0.0f, 0.0f))
            candidate = arrival;
        if (!GroundFrom(candidate, 1.0f)) candidate.z += ped->GetDistanceFromCentreOfMassToBaseOfModel();
    }
    ped->Teleport(candidate);
}

void CPedManager::OnAreaTransition() {
    MARROWFEN_TRACE("CPedManager::OnAreaTransition");
    const int area = CGameState::currArea;
    const bool authority = IsAuthorityArea(area);
    const bool classMission = MissionProgress().OnClassMission();
    const CVector source = g_AreaTransitionManager->GetPositionBeforeMove();
    // The replacements are made once every ped was visited, so that none of
    // them is taken for a ped of the old area.
    std::vector<int> replacements;
    EachPedFromLast([&](CPed* ped) {
        if (ped->IsPlayer()) return;
        const bool kidOrGirl = ped->IsSmallSchoolKid() || HasFemaleModel(ped);
        const bool critical = ped->m_PedFlags.Get(kPedFlagMissionCritical);
        if (!classMission && ped->m_PedAlly.IsAllyOfPlayer()) {
            // Such an ally is neither moved nor deleted by this pass; a mission-critical one still
            // comes along.
            if (!authority && !critical && kidOrGirl) return;
            SpawnTransitionAtLastTeleportPos(ped);
            // Holds and objectives belong to the old area, so the ally starts in the new one with
            // neither.
            ReleaseGrapples(ped);
            ped->ResetToGround();
            ped->m_ObjectiveQueue.ClearObjectives();
            return;
        }
        // The default is to stay behind and be replaced. The rules below can only withdraw these
        // two, apart from the one test that sets follow.
        bool follow = false, replace = true;
        const CEntity* target = ped->GetTarget();
        if (ms_bAmbientTransitionsAllowed && ped->m_nCarryOver && !ped->IsDog() && target != nullptr &&
            target->GetType() == ENTITY_TYPE_PED && static_cast<const CPed*>(target)->IsPlayer() && IsAttacking(ped))
            follow = (ped->GetPosition() - source).Magnitude() <= kFollowReach;
        // The three groups exclude each other: an authority ped is never tested against the
        // townsperson or closed-area lists.
        if (ped->IsAuthority()) {
            if (!authority) follow = replace = false;
        } else if (ped->GetPedType() == PedTypeEnum::TOWNPERSON) {
            if (IsTownspersonFreeArea(area)) follow = replace = false;
        } else if (IsClosedArea(area)) {
            follow = replace = false;
        }
        const bool female = HasFemaleModel(ped);
        // Schoolkids are kept out of the other sex's dorm, both as followers and as replacements.
        if (ped->IsSchoolKid() && ((!female && area == kGirlsDorm) || (female && area == kBoysDorm)))
            follow = replace = false;
        if (!authority && !critical && kidOrGirl) follow = replace = false;
        if (follow) {
            AddTransitionPed(ped);
            ped->ResetToGround();
            return;
        }
        if (!ped->CanBeDeleted()) return;
        // Model and uniqueness are read before DeletePed, as the ped cannot be touched afterwards.
        const int model = ped->m_nModelIndex;
        const CPedModelInfo* info = pedcategory::PedModelInfoOf(model);
        const bool unique = info != nullptr && info->GetUniqueness() != -1;
        DeletePed(ped);
        // A model with uniqueness -1 is not noted here; only unique ones are asked for by name
        // below.
        if (unique && replace) replacements.push_back(model);
    });
    // The model is requested one at a time, each followed by its own forced population update,
    // before the next request is made.
    for (const int model : replacements) {
        MARROWFEN_TRACE("CPedManager::ReplacePed", model);
        CPopulation::SetRequestedModel(model);
        CPopulation::Update(true);
    }
    CPopulation::SpawnActiveDoorUsagePeds();
}

void CPedManager::ShutDownPeds() {
    MARROWFEN_TRACE("CPedManager::ShutDownPeds");
    EachPedFromLast([](CPed* ped) {
        if (ped->IsPlayer()) return;
        CVehicle* vehicle = ped->m_pMyVehicle;
        if (ped->m_nCreatedBy == 2 && vehicle != nullptr) {
            // A script's driver stays in and stops; a bike goes back to its
            // base pose.
            if (auto* bike = dynamic_cast<CBike*>(vehicle)) bike->PlayIdleAnimation();
            vehicle->m_autoPilot.m_nCruiseSpeed = 0;
            // Leaving here also skips the Stop below, so the action controller of a script's
            // driver is not stopped.
            return;
        }
        if (vehicle != nullptr) vehicle->m_seatList.RemoveDriver();
        if (ActionController* controller = ped->GetActionController()) controller->Stop();
    });
}

void CPedManager::DeleteAllPeds() {
    EachPedFromLast([](CPed* ped) {
        // Peds that refuse deletion stay in the pool, so it may still hold more than the player
        // afterwards.
        if (!ped->IsPlayer() && ped->CanBeDeleted()) DeletePed(ped);
    });
}

void CPedManager::LeaveVehicleBehind(CPed* player) {
    if (player == nullptr || player->m_pMyVehicle == nullptr) return;
    // Kept in a local because the player's own link is cleared before the vehicle is placed.
    CVehicle* vehicle = player->m_pMyVehicle;
    vehicle->m_seatList.RemoveDriver();
    player->m_pMyVehicle = nullptr;
    CVector back = player->GetForwardVector() * -1.0f;
    back.z = 0.0f;
    back.Normalize();
    CVector place = player->GetPosition() + back * 3.0f;
    float heading = vehicle->GetHeading();
    // Overwrites place only when a door is found; otherwise the spot 3 units behind the player
    // stands. The vehicle keeps its own heading either way.
    CalculateTransitionPosition(place, heading, player);
    vehicle->PlaceOnGround(place.x, place.y, place.z, vehicle->GetHeading());
    // The vehicle left behind plays its layer-0 animation again from the start.
    vehicle->RestartBaseAnimation();
}
