// The authorities' answer to a ped's punishment points: the most wanted
// ped, patrol authorities brought in around it, and at the highest level
// outdoors police vehicles generated ahead of the camera to pursue it.
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/ai/AttackObjectives.h"
#include "game/areas/TriggerManager.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedManager.h"
#include "game/peds/PedPlacement.h"
#include "game/peds/Population.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/PlayerInfo.h"
#include "game/script/Punish.h"
#include "game/streaming/Streaming.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/CarAI.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr int kAreaOutdoors = 0;
constexpr int kSchoolBuilding = 2;
constexpr int kAreaNoResponseA = 14;
constexpr int kAreaNoResponseB = 20;
constexpr int kPeriodFree = 2;
constexpr int kPeriodCurfew = 3;
constexpr float kTransitionClearRadius = 5.0f;
constexpr float kGroundProbe = 1.0f;
constexpr float kGroundLift = 0.01f;
constexpr float kNoGroundLift = 0.35f;
constexpr float kCreationAhead = 95.0f;
constexpr float kCreationClearRadius = 10.0f;
constexpr float kMinDistanceToWanted = kCreationAhead - kCreationClearRadius;
constexpr TargetRuleEnum kPursuitRule = 2;
constexpr int kPoliceCarMissionPursue = 1;
constexpr int kBikeKind = 1;

// Replacements for the game's own spawn calls; a link that is null falls back to the game's
// function where it is used. Setting the links replaces the whole set.
Punish::ResponseLinks gResponseLinks;

bool GameSpawnPosition(CVector* out) {
    const float maxRange = CPopulation::GetRange(CPopulation::RANGE_VISIBLE_SPAWN_MAX) - 1.0f;
    const float minRange = CPopulation::GetRange(CPopulation::RANGE_VISIBLE_SPAWN_MIN);
    return CPopulation::GenerateRandomSpawnPosition(FindPlayerCoors(), *out, false, nullptr, minRange, maxRange);
}


// A negative index must not match, or a vehicle model of -1 would count as police.
bool IsPoliceModel(int model) {
    return (MI_POLICECAR >= 0 && model == MI_POLICECAR) || (MI_BIKECOP >= 0 && model == MI_BIKECOP);
}

bool InTrigger(Trigger* trigger, const CVector& point) {
    return trigger != nullptr && trigger->IsPointWithin3D(point);
}

}  // namespace

void Punish::SetResponseLinks(const ResponseLinks& links) { gResponseLinks = links; }

// The top band includes its threshold, the lower ones do not: with thresholds of 100, 200 and 300,
// 300 points reach the top, 201 the middle, 200 the lowest band and 100 none. The lowest names no
// most wanted ped and asks for no response.
Punish::Response Punish::ResponseForPoints(int points) {
    Response r;
    const int t1 = GetThreshold(0), t2 = GetThreshold(1), t3 = GetThreshold(2);
    if (points >= t3) {
        r = {true, 2, 1};
    } else if (points > t2) {
        r = {true, 1, 0};
    } else if (points > t1) {
        r = {false, 0, 0};
    }
    return r;
}

// Looks up only the triggers still unset and keeps them on the instance, where the patrol code in
// RespondToPed reads them too. The answer is true once all three exist.
bool Punish::FindResponseTriggers() {
    if (m_pSchoolArea == nullptr) m_pSchoolArea = g_TriggerManager.GetTrigger("AMB_SCHOOL_AREA");
    if (m_pBoysDorm == nullptr) m_pBoysDorm = g_TriggerManager.GetTrigger("PUN_BDORM");
    if (m_pGirlsDorm == nullptr) m_pGirlsDorm = g_TriggerManager.GetTrigger("PUN_GDORM");
    return m_pSchoolArea != nullptr && m_pBoysDorm != nullptr && m_pGirlsDorm != nullptr;
}

// Update calls this for each ped of the pool, each frame. The points give a wish, the area and
// school period then cut it down or change the authority, and the rest is filled up against what
// is already present, so repeated calls do not pile up vehicles or patrols.
void Punish::RespondToPed(CPed* ped) {
    Punish* self = m_spInstance;
    if (self == nullptr || ped == nullptr) return;
    const int points = ped->m_nPunishmentPoints;
    if (points <= GetThreshold(0)) return;
    Response want = ResponseForPoints(points);
    // Done ahead of the area checks, so a ped can become most wanted even where no authority
    // answers.
    if (want.mostWanted) SetMostWanted(ped);

    const int area = CGameState::currArea;
    int authority = GetPedType(area);
    if (authority == kNoAuthority) return;
    if (ms_bRespondToPlayerOnly && !ped->IsPlayer()) return;

    bool atSchool = false;
    bool offHours = false;
    if (area == kAreaOutdoors) {
        if (!self->FindResponseTriggers()) return;
        if (InTrigger(self->m_pSchoolArea, ped->GetPosition())) {
            atSchool = true;
            // On the school grounds prefects take over from the area's own authority and no police
            // come.
            authority = PedTypeEnum::PREFECT;
            want.policeVehicles = 0;
            offHours = g_ClassSchedule.GetTimePeriodType(g_ClassSchedule.GetCurrentPeriod()) == kPeriodCurfew;
        }
    } else if (area == kSchoolBuilding) {
        atSchool = true;
        const int type = g_ClassSchedule.GetTimePeriodType(g_ClassSchedule.GetCurrentPeriod());
        // A free period counts as off hours inside the building but not on the grounds, where only
        // curfew does.
        offHours = type == kPeriodFree || type == kPeriodCurfew;
    } else if (area == kAreaNoResponseA || area == kAreaNoResponseB) {
        return;
    }
    const bool topLevel = points >= GetThreshold(2);
    // Off hours, a ped below the top level draws no patrols; at the top level prefects answer.
    if (offHours) {
        if (!topLevel) want.patrolPeds = 0;
        else authority = PedTypeEnum::PREFECT;
    }
    if (area != kAreaOutdoors) want.policeVehicles = 0;

    if (want.policeVehicles > 0 && authority != PedTypeEnum::PREFECT && topLevel) {
        const int model = ped->IsInVehicle() && MI_BIKECOP >= 0 ? MI_BIKECOP : MI_POLICECAR;
        int count = 0;
        auto* vehicles = CPools::ms_pVehiclePool;
        for (int slot = 0; vehicles != nullptr && slot < vehicles->GetSize(); ++slot) {
            CVehicle* vehicle = vehicles->GetSlot(slot);
            // Police cars and bikes count together against the wanted number, but only those that
            // may be deleted; the others neither hold back a new one nor get orders here.
            if (vehicle == nullptr || !IsPoliceModel(vehicle->m_nModelIndex) || !vehicle->CanBeDeleted()) continue;
            ++count;
            CPed* driver = vehicle->m_seatList.GetOccupant(0);
            if (driver == nullptr || !driver->IsAuthority()) continue;
            if (vehicle->m_vehicleType == kBikeKind) {
                // SetVehiclePursuit adds an attack objective for a bike on each call, so a rider
                // already attacking is left alone. A car is sent again only if it is pursuing,
                // which turns it to the present most wanted ped.
                Objective* current = driver->m_ObjectiveQueue.GetCurrentObjective();
                if (current == nullptr || current->GetKind() != kObjectiveAttackPed) SetVehiclePursuit(vehicle);
            } else if (vehicle->m_autoPilot.m_nMission == kPoliceCarMissionPursue) {
                SetVehiclePursuit(vehicle);
            }
        }
        const bool ready = gResponseLinks.policeVehicleReady != nullptr
                               ? gResponseLinks.policeVehicleReady(model)
                               : model >= 0 && CStreaming::VehicleRequestModels(model, 0);
        auto spawn = gResponseLinks.spawnPoliceVehicle != nullptr ? gResponseLinks.spawnPoliceVehicle
                                                                  : &SpawnAmbientPoliceVehicle;
        // A failed attempt ends this frame's; the next frame tries again.
        while (ready && count < want.policeVehicles && spawn(model)) ++count;
    }

    // Patrols come only before the ped's hold time runs out; the police part above does not depend
    // on it.
    if (CTimer::m_snTimeInMilliseconds >= ped->m_nPunishmentHoldTime) return;
    // Counts the type across the population, not per offender, so offenders share the patrols:
    // with one present and two wanted, one is added.
    int present = CPopulation::GetNumOfPedType(authority);
    while (present < want.patrolPeds) {
        CVector position;
        float heading = 0.0f;
        bool atTransition = false;
        if (atSchool && CPedManager::CalculateTransitionPosition(position, heading, ped)) {
            // The transition position is given up for a random one only if it is both clear and
            // inside a dorm trigger.
            atTransition = !(CPedPlacement::IsPositionClearForPed(position, kTransitionClearRadius, -1, nullptr) &&
                             (InTrigger(self->m_pBoysDorm, position) || InTrigger(self->m_pGirlsDorm, position)));
        }
        if (!atTransition) {
            const bool found = gResponseLinks.spawnPosition != nullptr ? gResponseLinks.spawnPosition(&position)
                                                                       : GameSpawnPosition(&position);
            if (!found) return;
        }
        int type = authority;
        // The place decides too: a spawn point on the school grounds gets a prefect whatever
        // authority the area has.
        if (self->m_pSchoolArea != nullptr && InTrigger(self->m_pSchoolArea, position)) type = PedTypeEnum::PREFECT;
        bool found = false;
        // Probing starts one unit up, so a point slightly below the ground still finds it. Ground
        // at 10 puts the ped at 10.01; without a hit the point is raised by 0.35.
        const float ground = CWorld::FindGroundZForPed(position.x, position.y, position.z + kGroundProbe, &found, 0);
        position.z = found ? ground + kGroundLift : position.z + kNoGroundLift;
        CPed* patrol = gResponseLinks.requestPatrolPed != nullptr ? gResponseLinks.requestPatrolPed(type, position)
                                                                  : CPopulation::RequestPatrolPed(type, position, 1);
        // Leaving here also ends the loop, since present would not grow.
        if (patrol == nullptr) return;
        if (atTransition) patrol->SetPedHeading(heading);
        ++present;
    }
}

// Once the player holds the place nobody displaces the player here, and the player takes it from
// any other holder. Other peds need strictly more points than the holder, so a tie changes
// nothing.
void Punish::SetMostWanted(CPed* ped) {
    Punish* self = m_spInstance;
    if (self == nullptr || ped == nullptr) return;
    CPed* current = self->m_pMostWanted;
    if (current != nullptr && current->IsPlayer()) return;
    if (!ped->m_bMayBePunished || ped->IsScenarioPed()) return;
    if (ped->IsPlayer() || current == nullptr || ped->m_nPunishmentPoints > current->m_nPunishmentPoints)
        self->m_pMostWanted = ped;
}

CPed* Punish::GetMostWanted() { return m_spInstance != nullptr ? m_spInstance->m_pMostWanted.Get() : nullptr; }

bool Punish::SpawnAmbientPoliceVehicle(int model) {
    CPed* wanted = GetMostWanted();
    if (wanted == nullptr || model == -1) return false;
    MARROWFEN_TRACE("Punish::SpawnAmbientPoliceVehicle", model);
    CVector forward = CameraService().Forward();
    // Flattened and normalised again, so that the distance ahead is measured on the level however
    // the camera tilts.
    forward.z = 0.0f;
    forward.Normalize();
    CVector point;
    CPathNode* node = nullptr;
    CPathNode* next = nullptr;
    float fraction = 0.0f;
    if (!CPathFind::getInstance().GenerateCarCreationCoors(FindPlayerCoors(), forward, kCreationAhead, 1.0f, true,
                                                           &point, &node, &next, &fraction, false, false))
        return false;
    bool found = false;
    CWorld::FindGroundZFor3DCoord(point.x, point.y, point.z + 2.0f, &found, 0);
    if (!found) return false;
    short count = 0;
    // The array holds as many entries as the search below may return, 2; a single vehicle within
    // 10 units is enough to give up.
    CEntity* near[2] = {};
    CWorld::FindObjectsKindaColliding(point, kCreationClearRadius, false, &count, 2, near, CWorld::QUERY_VEHICLES);
    if (count > 0) return false;
    const CVector offset = point - wanted->GetPosition();
    // Height is left out. An offset of 60 by 60 is about 84.9 and falls short of the 85 unit
    // minimum.
    if (std::sqrt(offset.x * offset.x + offset.y * offset.y) < kMinDistanceToWanted) return false;
    CVehicle* vehicle = CAmbientVehicles::GeneratePoliceVehicle(model, point, node, next, fraction);
    if (vehicle == nullptr) return false;
    SetVehiclePursuit(vehicle);
    return true;
}

// A vehicle without a driver is left untouched. With no most wanted ped there is no chase order,
// but the siren still goes on.
void Punish::SetVehiclePursuit(CVehicle* vehicle) {
    CPed* wanted = GetMostWanted();
    if (vehicle == nullptr || vehicle->m_seatList.GetOccupant(0) == nullptr) return;
    if (vehicle->m_vehicleType == kBikeKind) {
        if (wanted != nullptr)
            vehicle->m_seatList.GetOccupant(0)->m_ObjectiveQueue.AddObjective(
                new AttackPedObjective(vehicle->m_seatList.GetOccupant(0), wanted, kPursuitRule));
    } else if (wanted != nullptr) {
        CCarAI::GetCarToPursueEntity(vehicle, wanted, 6.0f, 15.0f);
    }
    vehicle->m_sirenOn = 1;
}
