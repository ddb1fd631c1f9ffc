/*
 * Turns the stop triggers in the trigger pool into an array of intersections and tells AI vehicles
 * when to halt at one. Init filters the pool into that array. DoesVehicleNeedToStop then tests a
 * vehicle's position against the entries and writes any wait into the vehicle's autopilot. The
 * vehicle remembers its zone as a pointer into the array, and that pointer keeps one visit from
 * stopping it twice.
 */
#include "game/vehicles/StopSignManager.h"

#include <array>
#include <cstdio>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "base/Vector.h"
#include "formats/StopSignFile.h"
#include "game/areas/DATManager.h"
#include "game/areas/Perimeter.h"
#include "game/areas/Trigger.h"
#include "game/vehicles/CarAI.h"
#include "game/vehicles/Vehicle.h"

namespace {

// Why the trigger's zone cannot stop anything; null when it can.
const char* ZoneFault(const Trigger& trigger) {
    std::vector<std::array<float, 2>> corners;
    // A trigger without a perimeter passes on an empty corner list, so StopZoneFault judges that
    // case too.
    if (const Perimeter* perimeter = trigger.m_pPerimeter) {
        std::vector<CVector2D> points(static_cast<size_t>(perimeter->GetNumPoints()));
        const int n = perimeter->GetPoints(points.data(), static_cast<int>(points.size()));
        for (int i = 0; i < n; ++i) corners.push_back({points[size_t(i)].x, points[size_t(i)].y});
    }
    return formats::StopZoneFault(corners);
}

}  // namespace

void StopSignManager::Shutdown() {
    delete[] ms_pIntersections;
    ms_pIntersections = nullptr;
    ms_nCount = 0;
}

void StopSignManager::Init() {
    MARROWFEN_TRACE("StopSignManager::Init");
    // A restart builds the list again: the triggers the old one named are gone.
    Shutdown();
    DATManager::LoadDat(formats::kStopSignsFile, formats::kStopSignsDatKind);
    CPool<Trigger, Trigger>* pool = DATManager::ms_pTriggerPool;
    if (pool == nullptr) return;
    std::vector<Trigger*> zones;
    // Slot 0 is the placeholder trigger.
    for (int i = 1; i < pool->GetSize(); ++i) {
        Trigger* trigger = pool->GetSlot(i);
        if (trigger == nullptr || trigger->m_nKind != formats::kStopSignsDatKind) continue;
        if (const char* fault = ZoneFault(*trigger)) {
            // The trigger keeps only its name's hash; its place names it.
            std::fprintf(stderr, "%s: the stop trigger at (%.1f, %.1f) %s; it stops nothing\n",
                         formats::kStopSignsFile, static_cast<double>(trigger->m_vecPosition.x),
                         static_cast<double>(trigger->m_vecPosition.y), fault);
            continue;
        }
        zones.push_back(trigger);
    }
    // With no usable zone the array stays null and the count 0, as Shutdown left them, and
    // DoesVehicleNeedToStop returns early on that count.
    if (zones.empty()) return;
    ms_pIntersections = new Intersection[zones.size()];
    // The count doubles as the write index; it starts at 0 because Shutdown ran first.
    for (Trigger* trigger : zones) ms_pIntersections[ms_nCount++].m_pTrigger = trigger;
}

bool StopSignManager::DoesVehicleNeedToStop(CVehicle* vehicle) {
    if (ms_nCount == 0 || vehicle == nullptr) return false;
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const CVector& at = vehicle->GetPosition();
    const CVector2D p(at.x, at.y);
    for (uint32_t i = 0; i < ms_nCount; ++i) {
        Intersection* zone = &ms_pIntersections[i];
        if (!zone->m_pTrigger->IsPointWithin2D(p)) {
            // Leaving the remembered zone clears it, so that entering it again stops the vehicle
            // again.
            if (vehicle->m_pStopSign == zone) vehicle->m_pStopSign = nullptr;
            continue;
        }
        // Waiting here is no sign of being stuck.
        if (pilot.m_nTempAction == TEMPACT_WAIT) CCarAI::CarHasReasonToStop(vehicle);
        // Stopped here already: it may go on.
        if (vehicle->m_pStopSign == zone) return false;
        const uint32_t now = CTimer::m_snTimeInMilliseconds;
        if (vehicle->m_vehicleType == VEHICLE_TYPE_BIKE) {
            pilot.m_nTempAction = TEMPACT_MISSION_STEERS;
            // The unsigned cast keeps a negative random number from giving a negative remainder. A
            // draw of 4500 leaves 500, so the pause ends 1700 ms from now.
            pilot.m_nTempActionEndTime =
                now + kBikePauseMinMs + static_cast<uint32_t>(base::Random()) % kBikePauseSpreadMs;
        } else {
            pilot.m_nTempAction = TEMPACT_WAIT;
            pilot.m_nTempActionEndTime = now + kCarWaitMs;
        }
        vehicle->m_pStopSign = zone;
        return true;
    }
    // Reached only when no zone holds the point.
    vehicle->m_pStopSign = nullptr;
    return false;
}
