/*
 * Runs mission starts that sit on parked vehicles. Each Update walks the trigger list, settles a
 * trigger's radar blip, makes or removes its vehicle by the player's distance, then draws the
 * marker and help text and starts the mission once the player sits inside. Vehicles are made and
 * deleted through the table GetTriggerWorldLinks returns, while the triggermission functions
 * decide what is shown. The manager owns its triggers by raw pointer, and a trigger's vehicle has
 * to be disposed of before the trigger is deleted.
 */
#include "game/missions/VehicleTriggerManager.h"

#include <cmath>
#include <cstring>

#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDText.h"
#include "game/hud/HudComponents.h"
#include "game/missions/TriggerMissionLinks.h"
#include "game/missions/TriggerWorldLinks.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/3dMarkers.h"
#include "game/world/World.h"

namespace {

constexpr int kVehicleBlipType = 4;
constexpr int kVehicleBlipStyle = 1;
constexpr int kVehicleBlipScale = 5;
constexpr int kVehicleMarkerBlipType = 5;
constexpr int kHelpParameterStyle = 3;

// Height is left out: offsets of 3 in x and 4 in y give 5 whatever the difference in z, so a
// player on a bridge right above counts as being at the vehicle.
float PlanarDistance(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void VehicleTrigger::SetupBlip() {
    // Without an icon m_nBlip stays -1, so Update calls this again at each pass and it returns
    // here again.
    if (!m_bShowBlip || m_eRadarIcon == -1) return;
    CRGBA blue;
    blue.blue = 255;
    blue.alpha = 255;
    m_nBlip = HUDRadar::SetCoordBlipWithSprite(kVehicleBlipType, m_vecPosition, blue, kVehicleBlipStyle, m_eRadarIcon,
                                               m_bBlipFlag);
    HUDRadar::ChangeBlipScale(m_nBlip, kVehicleBlipScale);
    // A new blip starts unseen; Update turns it on once the trigger is to be shown.
    HUDRadar::SetCanSee(m_nBlip, false);
    HUDRadar::AssociateMissionWithBlip(m_nBlip, m_nMission);
}

// Does nothing without a vehicle, so Update can call it at every pass for a trigger that is far
// off or not on offer.
void VehicleTrigger::DisposeOfVehicle() {
    CVehicle* vehicle = m_pVehicle;
    if (vehicle == nullptr) return;
    if (CPed* driver = vehicle->m_seatList.GetOccupant(0)) {
        vehicle->m_seatList.RemoveDriver();
        if (ActionController* controller = driver->GetActionController()) {
            if (ActionNode* node = ActionNode::Find("/Global/Player", nullptr)) controller->Play(node);
        }
    }
    // Cleared before the deletion, so the trigger does not name a vehicle that is being destroyed.
    m_pVehicle = nullptr;
    GetTriggerWorldLinks().deleteEntity(vehicle);
}

// Clears the blip and leaves the vehicle alone, which is why RemoveTrigger and Reset call
// DisposeOfVehicle first.
VehicleTrigger::~VehicleTrigger() { HUDRadar::ClearBlip(m_nBlip); }

VehicleTriggerManager* VehicleTriggerManager::GetInstance() {
    static auto* instance = new VehicleTriggerManager;
    return instance;
}

void VehicleTriggerManager::AddTrigger(int mission, int areaCode, const CVector& position, float heading, int model,
                                       int coronaType, bool showBlip, bool blipFlag, int radarIcon,
                                       bool missionDisplayFlag, const char* helpText) {
    auto* t = new VehicleTrigger;
    t->m_nMission = mission;
    t->m_nAreaCode = areaCode;
    t->m_vecPosition = position;
    t->m_fHeading = heading;
    t->m_nModel = model;
    t->m_eCoronaType = coronaType;
    t->m_bShowBlip = showBlip;
    t->m_bBlipFlag = blipFlag;
    t->m_eRadarIcon = radarIcon;
    t->m_bMissionDisplayFlag = missionDisplayFlag;
    if (helpText != nullptr) {
        // Leaves room for the terminator: a key of 30 characters is cut to 23 and the zero goes
        // into the last byte, index 23.
        const size_t n = strnlen(helpText, VehicleTrigger::kHelpTextSize - 1);
        memcpy(t->m_acHelpText, helpText, n);
        t->m_acHelpText[n] = '\0';
    }
    // Comes after the fields are filled, because it reads the position, icon, flags and mission
    // from them.
    t->SetupBlip();
    m_Triggers.PushBack(t);
}

void VehicleTriggerManager::RemoveTrigger(int areaCode, const CVector& position) {
    for (uint32_t i = 0; i < m_Triggers.GetSize(); ++i) {
        VehicleTrigger* t = m_Triggers[i];
        const CVector& p = t->m_vecPosition;
        // The floats are compared exactly and against the trigger's own place, not the vehicle's,
        // so the caller must pass the same values it gave AddTrigger.
        if (t->m_nAreaCode != areaCode || p.x != position.x || p.y != position.y || p.z != position.z) continue;
        t->DisposeOfVehicle();
        delete t;
        m_Triggers.Erase(i);
        return;
    }
}

void VehicleTriggerManager::Reset() {
    for (VehicleTrigger* t : m_Triggers) {
        t->DisposeOfVehicle();
        delete t;
    }
    m_Triggers.Clear();
}

void VehicleTriggerManager::Update() {
    MARROWFEN_TRACE("VehicleTriggerManager::Update");
    CPed* player = FindPlayerPed();
    if (player == nullptr) return;
    const TriggerWorldLinks& links = GetTriggerWorldLinks();
    for (VehicleTrigger* t : m_Triggers) {
        const bool hidden = triggermission::IsHiddenFromRadar(t->m_nMission);
        // A blip number of -1 means there is none. This test and the next one drop the blip while
        // the mission is hidden and bring it back afterwards; a negative mission number keeps its
        // blip either way.
        if (t->m_nBlip != -1 && t->m_nMission >= 0 && hidden) {
            HUDRadar::ClearBlip(t->m_nBlip);
            t->m_nBlip = -1;
        }
        if (t->m_bShowBlip && t->m_nBlip == -1 && (t->m_nMission < 0 || !hidden)) t->SetupBlip();
        // A trigger not on offer loses its vehicle at any distance, even with the player beside
        // it.
        if (!triggermission::ShouldShowTrigger(t->m_nMission, t->m_bMissionDisplayFlag)) {
            HUDRadar::SetCanSee(t->m_nBlip, false);
            t->DisposeOfVehicle();
            continue;
        }
        CVehicle* vehicle = t->m_pVehicle;
        // Once made, the vehicle is measured from where it stands now, so one that has been pushed
        // away is judged by its new place.
        const float distance =
            PlanarDistance(player->GetPosition(), vehicle != nullptr ? vehicle->GetPosition() : t->m_vecPosition);
        const float range = CPopulation::GetRange(CPopulation::RANGE_HIDDEN_CULL);
        HUDRadar::SetCanSee(t->m_nBlip, true);

        if (distance >= range) {
            // The margin keeps a vehicle from being made and removed in turn at the edge. With a
            // range of 100 it is made below 100 and removed beyond 120; in between it stays, but
            // without marker, help text or mission start.
            if (distance > range + kRemovalMargin) t->DisposeOfVehicle();
            continue;
        }
        if (vehicle == nullptr) {
            // Takes one step per pass: ask for the model, wait while the state is 2, create at 1.
            // If no vehicle can be made the pointer stays null and the next pass tries again.
            const int state = links.modelState(t->m_nModel);
            if (state == 1) {
                t->m_pVehicle = links.createVehicle(t->m_nModel, t->m_vecPosition, t->m_fHeading);
            } else if (state != 2) {
                links.requestModel(t->m_nModel, 0);
            }
            continue;
        }
        if (t->m_eCoronaType != 0) {
            CVector at = vehicle->GetPosition();
            const CVector noOffset;
            C3dMarkers::PlaceMarker(static_cast<signed char>(t->m_eCoronaType),
                                    static_cast<signed char>(t->m_eRadarIcon), t->m_bBlipFlag, at, 0.5f, noOffset,
                                    t->m_nMission, kMissionArrowColour.red, kMissionArrowColour.green,
                                    kMissionArrowColour.blue, vehicle, false, kVehicleMarkerBlipType);
        }
        CVehicle* ridden = player->m_pMyVehicle;
        // A player in a grapple or in some other vehicle gets neither help text nor start; one on
        // foot passes and can read the text.
        if (player->IsInGrapple() || (ridden != nullptr && ridden != vehicle)) continue;
        if (distance < kHelpTextDistance && t->m_acHelpText[0] != '\0') {
            if (const char* title = triggermission::TitleKey(t->m_nMission))
                CutsceneSubtitleText().AddParameter(kHelpParameterStyle, title);
            DrawHelpText(t->m_acHelpText, 1.0f);
        }
        // The vehicle is not null here, so a player on foot cannot match it.
        if (ridden == vehicle) triggermission::MissionStart(t->m_nMission, false);
    }
}
