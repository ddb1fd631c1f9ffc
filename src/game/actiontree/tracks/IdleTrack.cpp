/*
 * Starts a ped's idle by clearing its pending action intention and, for an ambient ped whose
 * vehicle stands still, putting the autopilot back to cruising. Both tracks reach the ped through
 * the context stored in Begin.
 */
#include "game/actiontree/tracks/IdleTrack.h"

#include <algorithm>

#include "base/Random.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"

const StoredLayout AIUpdateTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, AIUpdateTrack::kStoredSize};
ActionTreeName AIUpdateTrack::m_MembersClassName("AIUpdateTrack");
ActionTreeName IdleTrack::m_MembersClassName("IdleTrack");
// Reuses the AIUpdateTrack size, so a stored field added to IdleTrack alone would not be counted.
const StoredLayout IdleTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, AIUpdateTrack::kStoredSize};

CPed* AIUpdateTrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

bool AIUpdateTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return true;
}

// Looks the ped up afresh on each update, so the track lasts only while the context still yields
// one.
bool AIUpdateTrack::Update(float) { return OwnerPed() != nullptr; }

bool IdleTrack::Begin(ActionContext* context) {
    // Must precede OwnerPed, which reads m_pContext.
    m_pContext = context;
    CPed* ped = OwnerPed();
    if (ped == nullptr) return true;
    // An ambient driver idling at a standstill is sent cruising again.
    CVehicle* vehicle = ped->GetMyVehicle();
    if (ped->m_nCreatedBy == 1 && vehicle != nullptr) {
        CAutoPilot& pilot = vehicle->m_autoPilot;
        // Other missions, or any nonzero gas pedal, leave the autopilot untouched.
        if ((pilot.m_nMission == CARMISSION_CRUISE || pilot.m_nMission == CARMISSION_HOLD) &&
            vehicle->m_gasPedal == 0.0f) {
            // For the speed below, a random 0.5 gives 6 + 1 = 7.
            pilot.m_nMission = CARMISSION_CRUISE;
            // RandomReal may give exactly 1: the speed stays within 6 to 8.
            pilot.m_nCruiseSpeed = static_cast<int8_t>(std::min(8, 6 + static_cast<int>(base::RandomReal() * 3.0f)));
            pilot.m_nDrivingMode = DRIVINGMODE_STOP_FOR_CARS;
        }
    }
    // Runs for peds on foot too.
    if (ActionIntention* intention = ped->GetActionIntention()) intention->Clear();
    return true;
}
