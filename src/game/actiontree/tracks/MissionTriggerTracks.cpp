/*
 * Offers missions at buttons, doors, characters and vehicles, and keeps a door locked or open
 * while a node runs. Begin turns the stored names into places through the point lists and
 * triggers. The button and door tracks then watch the player in Update and start the mission
 * themselves, while the character and vehicle tracks hand an entry to their managers and take it
 * out again in End. The mission comes from the slot the mission manager is updating, so outside
 * its context the number is -1 and nothing is started.
 */
#include "game/actiontree/tracks/MissionTriggerTracks.h"

#include <cmath>
#include <iterator>

#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "formats/MissionTreeFields.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDText.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/hud/TextManager.h"
#include "game/missions/CharacterTriggers.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/VehicleTriggerManager.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/3dMarkers.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

// Each class has one field list macro that is expanded twice, once into table entries and once
// into the assignments of Reset. A field added to the list therefore reaches both; the two helpers
// must take the same five arguments.
#define MF_MISSION_TRACK_FIELD(C, T, member, offset, def) AT_STORED_FIELD(C, member, offset, T),
#define MF_MISSION_TRACK_DEFAULT(C, T, member, offset, def) MissionTrackDefault(member, def);
#define MF_MISSION_TRACK_STATICS(Class)                                                               \
    ActionTreeName Class::m_MembersClassName(#Class);                                                \
    namespace {                                                                                      \
    const StoredField k##Class##Fields[] = {MF_MISSION_FIELDS_##Class(MF_MISSION_TRACK_FIELD, Class)}; \
    }                                                                                                \
    AT_TRACK_LAYOUT(Class, k##Class##Fields);                                                        \
    void Class::Reset() { MF_MISSION_FIELDS_##Class(MF_MISSION_TRACK_DEFAULT, Class) }

namespace {
// Texts and names default to none; numbers to their listed value.
void MissionTrackDefault(ActionTreeString& field, int) { field.SetString(nullptr); }
// The overload is picked by the member's type, so a field list can mix types. The text and name
// versions ignore the listed value but still need one that converts to int.
void MissionTrackDefault(ActionTreeName& field, int) { field = ActionTreeName(); }
void MissionTrackDefault(int32_t& field, int value) { field = value; }
void MissionTrackDefault(float& field, float value) { field = value; }

constexpr float kMissionDegToRad = 3.14159265358979f / 180.0f;
const CRGBA kColMissionArrow{0, 114, 188, 255};

// Turns a missing text into an empty one, so callers can pass the result on without a null test.
const char* MissionTrackText(const ActionTreeString& s) { return s.GetString() != nullptr ? s.GetString() : ""; }
bool HasMissionTrackText(const ActionTreeString& s) { return s.GetString() != nullptr && s.GetString()[0] != '\0'; }

// Whether a vehicle of the kind (0 car, 1 bike) lies within range of the
// point.
bool MissionVehicleOfKindNear(const CVector& point, int kind, float range) {
    // Slots without a vehicle come back null and are skipped. The distance must be below the
    // range, and a missing pool counts as no vehicle near.
    auto* pool = CPools::ms_pVehiclePool;
    if (pool == nullptr) return false;
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        const CVehicle* vehicle = pool->GetSlot(i);
        if (vehicle == nullptr || vehicle->m_vehicleType != kind) continue;
        if ((vehicle->GetPosition() - point).Magnitude() < range) return true;
    }
    return false;
}

// The first point of a list, with its heading in degrees.
bool MissionFirstPoint(PointList* list, CVector* position, float* heading) {
    // On failure neither output is written, so a caller's preset values survive; the door
    // trigger's Begin relies on this.
    if (list == nullptr) return false;
    WorldPoint* point = list->Begin();
    if (point == nullptr) return false;
    *position = point->m_vecPosition;
    *heading = point->m_fYaw;
    return true;
}
}  // namespace

// Each use defines the class name, the field table, the layout and Reset for one class. It has to
// stand after the MissionTrackDefault overloads, which the generated Reset bodies call.
MF_MISSION_TRACK_STATICS(CMissionButtonTriggerTrack)
MF_MISSION_TRACK_STATICS(CMissionDoorTriggerTrack)
MF_MISSION_TRACK_STATICS(CMissionCharTriggerTrack)
MF_MISSION_TRACK_STATICS(CMissionVehicleTriggerTrack)
MF_MISSION_TRACK_STATICS(CMissionDoorLockTrack)
#undef MF_MISSION_TRACK_STATICS
#undef MF_MISSION_TRACK_DEFAULT
#undef MF_MISSION_TRACK_FIELD

CMissionActiveInst* MissionTrackActiveInst(ActionContext* context) {
    // Only the manager's context points at an offered slot; a mission track
    // placed in another tree has no mission.
    if (context == nullptr || context != &g_MissionMgr.MissionContext()) return nullptr;
    // The answer depends on which slot the manager is updating at this moment, so it is asked for
    // afresh at each use and not kept in the track. Callers test it for null.
    return g_MissionMgr.UpdatingActiveInst();
}

int MissionTrackMission(ActionContext* context) {
    const CMissionActiveInst* inst = MissionTrackActiveInst(context);
    // With -1 for no mission, callers check IsValidMission before they read the mission's State or
    // Data.
    return inst != nullptr ? inst->GetMission() : -1;
}

// ---------------------------------------------------------------- button

bool CMissionButtonTriggerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Unset coordinates mark a track that found no point. They are written before the early
    // returns, so a place from an earlier run cannot linger, and Update gives up when all three
    // are still unset.
    m_vecPosition = CVector(kUnset, kUnset, kUnset);
    PointList* list = HasMissionTrackText(m_PointList) ? g_PointListManager.GetPointList(MissionTrackText(m_PointList)) : nullptr;
    if (list == nullptr) return false;
    CVector position;
    float heading = 0.0f;
    if (!MissionFirstPoint(list, &position, &heading)) return false;
    m_vecPosition = position;
    m_fHeading = heading;
    if (HasMissionTrackText(m_HelpText)) TextManager::Get(MissionTrackText(m_HelpText));
    return true;
}

bool CMissionButtonTriggerTrack::Update(float) {
    if (m_vecPosition.x == kUnset && m_vecPosition.y == kUnset && m_vecPosition.z == kUnset) return false;
    const int mission = MissionTrackMission(m_pContext);
    // Returning true without drawing keeps the track going, so the trigger can appear on a later
    // update once the manager allows it.
    if (!g_MissionMgr.ShouldShowTrigger(mission, m_bOnlyWhenIdle != 0)) return true;
    const bool known = g_MissionMgr.IsValidMission(mission);
    const bool hidden = known && g_MissionMgr.State(mission).Has(CMissionState::kHiddenByPlayer);
    // An icon of -1 leaves the marker standing but without its radar icon, either because the node
    // wants no blip or because the player hid the mission.
    const int icon = m_bShowBlip != 0 && !hidden ? m_nRadarIcon : -1;

    // The radar icon is the marker's own: with it the marker keeps the
    // mission's blip on the radar (a mission blip, type 5), which the tasks
    // display finds by its mission and flashes.
    C3dMarkers::PlaceMarker(int8_t(m_nCoronaType), int8_t(icon), m_bMarkerFlag != 0, m_vecPosition, m_fRadius,
                            CVector(0.0f, 0.0f, m_fHeading * kMissionDegToRad), mission, kColMissionArrow.red,
                            kColMissionArrow.green, kColMissionArrow.blue, this, false, BlipTypeEnum::COORD_MISSION);
    CPed* player = FindPlayerPed();
    if (player == nullptr) return true;
    const CVector d = player->GetPosition() - m_vecPosition;
    // The test is a box and not a sphere: with a radius of 1, an offset of 0.9 on all three axes
    // is inside although the distance is about 1.56.
    if (std::fabs(d.x) > m_fRadius || std::fabs(d.y) > m_fRadius || std::fabs(d.z) > m_fRadius) return true;

    // The player must have control, hold no grapple target and be on foot. A car within 3.01 or a
    // bike within 2.01 of the player, not of the marker, also blocks the offer.
    const bool free = g_UserInputManager.IsInputEnabled() && player->GetGrappleTarget() == nullptr && !player->IsInVehicle() &&
                      !MissionVehicleOfKindNear(player->GetPosition(), 0, 3.01f) &&
                      !MissionVehicleOfKindNear(player->GetPosition(), 1, 2.01f);
    if (!free) return true;
    // Stays null for an unknown mission, so the title and the fee below are each guarded by a null
    // test.
    const CMissionData* data = known ? &g_MissionMgr.Data(mission) : nullptr;
    if (HasMissionTrackText(m_HelpText)) {
        // The mission's title fills the help text's parameter.
        const char* title = data != nullptr ? data->m_Title.GetString() : nullptr;
        if (title != nullptr && title[0] != '\0')
            CutsceneSubtitleText().AddParameter(TextDisplayStyleEnum::HELP, title);
        DrawHelpText(MissionTrackText(m_HelpText), 1.0f);
    }
    // The help text is drawn before this test, so it shows while the player has yet to press. The
    // start needs INPUT_Z pressed while INPUT_C reads zero.
    if (Platform_GetUserInputState(UserInput::INPUT_C, 0) > 0.0f ||
        !Platform_GetUserInputState_IsBeingPressed(UserInput::INPUT_Z, 0))
        return true;
    // The fee is in cents and is only compared with what the player carries; nothing is deducted
    // at this point. A mission without a refusal text is turned down silently.
    if (data != nullptr && data->m_bEntryFee && !player->HasMoneyCarriedInCents(uint32_t(data->m_nEntryFee))) {
        if (const char* text = data->m_NoMoneyText.GetString()) CHud::SetSmallTextMessage(text, 2.0f);
        return true;
    }
    // Outside the manager's context the marker and help text still work, but there is no mission
    // to start.
    if (MissionTrackActiveInst(m_pContext) == nullptr) return true;
    g_MissionMgr.m_bLaunched = true;
    g_MissionMgr.MissionStart(mission, false);
    // Invulnerable while the start fades; the run instance stops it again.
    if (ActionController* controller = player->GetActionController()) {
        // The mission has already been started by now, so a missing node or controller only means
        // that the animation is not played.
        if (ActionNode* node = ActionNode::Find("/Global/SimpleLoco/Mission/InvulnerableIdle", nullptr))
            controller->Play(node);
    }
    return true;
}

// ---------------------------------------------------------------- door trigger

bool CMissionDoorTriggerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_vecPosition = CVector(0.0f, 0.0f, 0.0f);
    m_fHeading = 0.0f;
    // The result is not needed: without a point the zeros set above remain and the track still
    // begins, because the start in Update goes by the door's name and not by this position.
    MissionFirstPoint(g_PointListManager.GetPointListFromHash(m_PointListName.GetValue()), &m_vecPosition, &m_fHeading);
    if (HasMissionTrackText(m_HintText)) TextManager::Get(MissionTrackText(m_HintText));
    m_nBlip = -1;
    return true;
}

bool CMissionDoorTriggerTrack::Update(float) {
    const int mission = MissionTrackMission(m_pContext);
    if (!g_MissionMgr.ShouldShowTrigger(mission, m_bOnlyWhenIdle != 0)) {
        // Forgetting the handle lets the code further down make a new blip when the trigger may be
        // shown again.
        if (m_nBlip >= 0) HUDRadar::ClearBlip(m_nBlip);
        m_nBlip = -1;
        return true;
    }
    CPed* player = FindPlayerPed();
    // The hint needs the player within 2 units of the point and is set again on each update while
    // he stays there.
    if (player != nullptr && HasMissionTrackText(m_HintText) && (player->GetPosition() - m_vecPosition).Magnitude() < 2.0f) {
        const ButtonTriggerButes* butes = ButtonTriggerButes::s_pButtonTriggerButes;
        if (butes != nullptr)
            CFont::SetColor(CRGBA(uint8_t(butes->m_nTextRed), uint8_t(butes->m_nTextGreen),
                                  uint8_t(butes->m_nTextBlue), uint8_t(butes->m_nTextAlpha)));
        CHud::SetSmallTextMessage(MissionTrackText(m_HintText), 0.1f);
    }
    // The marker gets no radar icon here, unlike the button trigger's; this track makes its own
    // blip and keeps the handle in m_nBlip.
    C3dMarkers::PlaceMarker(int8_t(m_nMarkerType), -1, false, m_vecPosition, 1.0f, CVector(m_fHeading, 0.0f, 0.0f),
                            mission, kColMissionArrow.red, kColMissionArrow.green, kColMissionArrow.blue, this, false, 5);
    const bool known = g_MissionMgr.IsValidMission(mission);
    const bool hidden = known && g_MissionMgr.State(mission).Has(CMissionState::kHiddenByPlayer);
    if (hidden && m_nBlip >= 0) {
        HUDRadar::ClearBlip(m_nBlip);
        m_nBlip = -1;
    }
    // A handle of zero or more means the blip exists, so it is made once and not on each update.
    // Hiding the mission clears it above, and showing it again brings it back through this branch.
    if (m_nBlip < 0 && m_bShowBlip != 0 && !hidden) {
        m_nBlip = HUDRadar::SetCoordBlipWithSprite(4, m_vecPosition, CRGBA(0, 115, 188, 255), 1, m_nRadarIcon,
                                                   m_bBlipFlag != 0);
        HUDRadar::ChangeBlipPosition(m_nBlip, m_vecPosition);
        HUDRadar::ChangeBlipScale(m_nBlip, 5);
        HUDRadar::AssociateMissionWithBlip(m_nBlip, mission);
    }
    if (player == nullptr || player->IsInVehicle()) return true;
    Trigger* going = g_AreaTransitionManager->GetTransitionTrigger();
    // The hash of the door being passed is compared with the stored one. A stored hash of 0 means
    // no door was named and must not match.
    if (going != nullptr && m_DoorName.GetValue() != 0 && going->m_nNameHash == m_DoorName.GetValue()) {
        // The pending transition is withdrawn before the start, so the mission takes the place of
        // the passage through the door. This happens even when there is no mission to start.
        g_AreaTransitionManager->SetTransitionTrigger(nullptr);
        if (MissionTrackActiveInst(m_pContext) != nullptr) g_MissionMgr.MissionStart(mission, false);
    }
    return true;
}

bool CMissionDoorTriggerTrack::End() {
    if (m_nBlip >= 0) HUDRadar::ClearBlip(m_nBlip);
    m_nBlip = -1;
    return false;
}

// ---------------------------------------------------------------- character

bool CMissionCharTriggerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_nAreaCode = -1;
    // Cleared before the early returns, so that End removes nothing when Begin fails part of the
    // way.
    m_bAdded = false;
    if (!HasMissionTrackText(m_ModelName) || !HasMissionTrackText(m_PointList)) return false;
    int model = -1;
    CModelInfo::GetModelInfo(MissionTrackText(m_ModelName), &model);
    m_nModel = model;
    PointList* list = g_PointListManager.GetPointList(MissionTrackText(m_PointList));
    float heading = 0.0f;
    if (!MissionFirstPoint(list, &m_vecPosition, &heading)) return false;
    // The list cannot be null here, since MissionFirstPoint returns false for a null list.
    m_nAreaCode = list->m_nAreaCode;
    // The point's heading is in degrees and is kept in radians: 90 becomes about 1.571.
    m_fHeading = heading * kMissionDegToRad;
    // Any value other than zero becomes 1. The stored field itself is overwritten, which does no
    // harm when Begin runs again, as 1 stays 1.
    m_nGiftMenu = m_nGiftMenu != 0 ? 1 : 0;
    ActionNode* idle = HasMissionTrackText(m_IdleActionPath) ? ActionNode::Find(MissionTrackText(m_IdleActionPath), nullptr) : nullptr;
    CharacterTriggers::getInstance()->AddCharacterTrigger(m_nModel, m_nAreaCode, m_vecPosition, m_fHeading, m_fRadius,
                                           MissionTrackText(m_StartNode), MissionTrackText(m_ConversationFile), m_nAttitude,
                                           m_nAttitudeOperator, m_nRadarIcon, m_bBlipFlag != 0, m_nGiftMenu, m_nGift,
                                           MissionTrackText(m_AcceptText), MissionTrackText(m_RefuseText), m_bMissionDisplay != 0,
                                           MissionTrackMission(context), m_bMovePeds != 0, m_nWeaponModel, idle);
    m_bAdded = true;
    return true;
}

bool CMissionCharTriggerTrack::End() {
    // The entry is found again by area and position, so neither member may change between Begin
    // and End.
    if (m_bAdded) CharacterTriggers::getInstance()->RemoveCharacterTrigger(m_nAreaCode, m_vecPosition);
    m_bAdded = false;
    return false;
}

// ---------------------------------------------------------------- vehicle

bool CMissionVehicleTriggerTrack::Begin(ActionContext* context) {
    m_bAdded = false;
    // The model is optional: without a name, -1 is handed to the manager.
    int model = -1;
    if (HasMissionTrackText(m_VehicleModelName)) CModelInfo::GetModelInfo(MissionTrackText(m_VehicleModelName), &model);
    // A trigger needs a place: without its point list the track does not
    // begin.
    PointList* list = HasMissionTrackText(m_PointList) ? g_PointListManager.GetPointList(MissionTrackText(m_PointList)) : nullptr;
    float heading = 0.0f;
    if (!MissionFirstPoint(list, &m_vecPosition, &heading)) return false;
    m_nAreaCode = list->m_nAreaCode;
    // The heading is turned back by 90 degrees before conversion, so a point facing 90 gives 0 and
    // one facing 180 gives about 1.571.
    VehicleTriggerManager::GetInstance()->AddTrigger(MissionTrackMission(context), m_nAreaCode, m_vecPosition,
                                      (heading - 90.0f) * kMissionDegToRad, model, m_nCoronaType, m_bShowBlip != 0,
                                      m_bBlipFlag != 0, m_nRadarIcon, m_bMissionDisplay != 0, MissionTrackText(m_HelpText));
    m_bAdded = true;
    return true;
}

bool CMissionVehicleTriggerTrack::End() {
    // As with the character trigger, area and position are the key, and m_bAdded keeps a second
    // End from removing anything.
    if (m_bAdded) VehicleTriggerManager::GetInstance()->RemoveTrigger(m_nAreaCode, m_vecPosition);
    m_bAdded = false;
    return false;
}

// ---------------------------------------------------------------- door lock

void CMissionDoorLockTrack::LookUpTrigger() {
    m_pTrigger = g_TriggerManager.GetTrigger(g_TriggerManager.GetTriggerIndexFromHash(m_DoorName.GetValue()));
    // Records the area in which the lookup was made, so Update can tell when the trigger has to be
    // looked up again.
    m_nAreaCode = CGameState::currArea;
}

void CMissionDoorLockTrack::SetDoorLocked(bool locked) {
    // The trigger is used when the lookup found one; otherwise the lock is set by name hash
    // through Doors, so a door without a trigger can be handled too.
    if (m_pTrigger != nullptr)
        m_pTrigger->SetDoorLocked(locked);
    else
        Doors::GetInstance().SetLocked(m_DoorName.GetValue(), locked);
}

bool CMissionDoorLockTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_nBlip = -1;
    // Without a door name there is nothing to lock. End makes the same test before it restores.
    if (m_DoorName.GetValue() == 0) return false;
    LookUpTrigger();
    SetDoorLocked(m_bLocked != 0);
    if (m_pTrigger != nullptr && m_bShowBlip != 0) {
        // The blip sits on the door's prop when the trigger has one, otherwise at the trigger's
        // own position.
        const CVector position = m_pTrigger->m_pProp != nullptr ? m_pTrigger->m_pProp->GetPosition()
                                                                 : m_pTrigger->m_vecPosition;
        const int icon = m_nRadarIcon;
        // Icons 9 to 14 and 22 get a blip of type 8 and the others type 5: icon 11 gives 8, icon
        // 15 gives 5.
        const bool special = icon == 9 || icon == 10 || icon == 11 || icon == 12 || icon == 13 || icon == 14 ||
                             icon == 22;
        m_nBlip = HUDRadar::SetCoordBlipWithSprite(special ? 8 : 5, position, kColMissionArrow, 1, icon,
                                                   m_bBlipFlag != 0);
        if (MissionTrackActiveInst(context) != nullptr)
            HUDRadar::AssociateMissionWithBlip(m_nBlip, MissionTrackMission(context));
    }
    return true;
}

bool CMissionDoorLockTrack::Update(float) {
    // The trigger found in one area is not carried over into another. Only the pointer is renewed;
    // the lock is not set again.
    if (m_nAreaCode != CGameState::currArea) LookUpTrigger();
    // The marker is drawn only for a door this track holds open, and only near enough to matter.
    // It is owned by the trigger and tied to no mission, hence the -1.
    if (m_pTrigger != nullptr && m_bLocked == 0 && m_bShowBlip != 0 &&
        C3dMarkers::InRangeOfMarker(m_pTrigger->m_vecPosition)) {
        CVector position = m_pTrigger->m_vecPosition;
        C3dMarkers::PlaceMarker(int8_t(m_nMarkerType), -1, false, position, 1.0f, CVector(0.0f, 0.0f, 0.0f), -1,
                                kColMissionArrow.red, kColMissionArrow.green, kColMissionArrow.blue, m_pTrigger, false, 5);
    }
    return true;
}

bool CMissionDoorLockTrack::End() {
    if (m_bRestoreAtEnd != 0 && m_DoorName.GetValue() != 0) {
        if (m_pTrigger == nullptr || m_pTrigger->m_nNameHash != m_DoorName.GetValue()) LookUpTrigger();
        // Restoring means setting the opposite of what Begin set, not the state from before it: a
        // track that locked the door leaves it unlocked, whatever it was earlier.
        SetDoorLocked(m_bLocked == 0);
    }
    if (m_nBlip >= 0) HUDRadar::ClearBlip(m_nBlip);
    m_nBlip = -1;
    return true;
}
