/*
 * Answers yes-or-no questions for the action tree about the world around a ped: missions, front
 * end and cutscenes, season, triggers, ground and liquid, props and balance beams. The field
 * tables tie a condition's members to byte offsets in its stored image, the registrations below
 * them add the image size, and Match then compares those members with live state held by the
 * managers, the player or the ped. Conditions about the acting ped take it from the context and
 * answer false without one, while others go straight to the global player or need no ped. Not all
 * of them are pure reads: the surface and snow searches write the ped's memory, the proxy prop
 * test can refresh the ped's prop target, and two conditions keep an index they looked up.
 */
#include "game/actiontree/conditions/WorldConditions.h"

#include <cmath>
#include <iterator>

#include "base/General.h"
#include "base/Matrix.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ConditionGroup.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/ai/PedSense.h"
#include "game/anim/CutsceneMgr.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/collision/SurfaceHardnessManager.h"
#include "game/core/FrontEndActivity.h"
#include "game/core/GameState.h"
#include "game/effects/Snow.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/missions/CharacterTriggers.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Attitudes.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Clock.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/SeasonManager.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/visuals/ReflectionManager.h"
#include "game/visuals/Weather.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {

// Ped flag words the balance beam keeps on the player.
constexpr int kWorldCondBeamContactFlag = 121;

// Null and empty text both count as no name, and null has to be ruled out before the first
// character is read.
bool WorldCondHasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// Resolves the name through the trigger manager on every call and keeps nothing between calls. No
// name, an unknown name and a null trigger all end as false, so a caller can't tell them from a
// point that lies outside.
bool WorldCondInTrigger(const char* name, const CVector& point) {
    if (!WorldCondHasText(name)) return false;
    const int index = g_TriggerManager.GetTriggerIndex(name);
    if (index < 0) return false;
    const Trigger* trigger = g_TriggerManager.GetTrigger(index);
    return trigger != nullptr && trigger->IsPointWithin3D(point);
}

// The player's sideways offset from the beam's line, when the context is the
// player's and he is on a beam. 1: true at once (he touches the beam), 0:
// false, -1: measured into *lateral.
int WorldCondBeamLateral(ActionContext* context, float* lateral) {
    // Being the player is checked first because the contact flag and the beam words below are only
    // meaningful for him; any other ped gets 0.
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped != FindPlayerPed()) return 0;
    // Contact is tested before the beam itself, so a touching player gets 1 with *lateral left
    // unwritten. Callers must look at the return value before they use the offset.
    if (ped->m_PedFlags.Get(kWorldCondBeamContactFlag)) return 1;
    // The beam words are the player ped's own; another kind of ped has none.
    const CPlayerPed* onBeam = conditionpeds::PlayerOnBeam(context);
    if (onBeam == nullptr) return 0;
    // Crossing the heading with straight up gives a level vector pointing to the right of the
    // beam: a heading vector of (0, 1, 0) gives (1, 0, 0).
    const CVector right = CrossProduct(CGeneral::GetHeadingVector(onBeam->m_fBeamHeading), CVector(0.0f, 0.0f, 1.0f));
    // The offset runs from m_vecBeamPosition to m_vecBeamPoint, so its sign is positive when the
    // point lies to the right. With right at (1, 0, 0), a difference of (0.2, 5, 1) measures 0.2:
    // the distance along the beam drops out.
    CVector d = onBeam->m_vecBeamPoint - onBeam->m_vecBeamPosition;
    d.z = 0.0f;
    *lateral = DotProduct(right, d);
    return -1;
}

}  // namespace

// Defines the array k<Class>Fields, the name the registrations further down pass on. It is
// variadic so that the commas between several AT_STORED_FIELD entries survive as one initializer
// list.
#define MF_FIELDS(Class, ...) const StoredField k##Class##Fields[] = {__VA_ARGS__};
namespace {
// Shorthand for the conditions whose stored data is a single signed word at offset 4. The member's
// name still varies, so it stays a parameter.
#define MF_VALUE_FIELDS(Class, member) MF_FIELDS(Class, AT_STORED_FIELD(Class, member, 4, S32))
MF_VALUE_FIELDS(ConditionIsMiniObjectiveComplete, m_nValue)
MF_VALUE_FIELDS(ConditionLastSurfaceOn, m_nValue)
MF_VALUE_FIELDS(ConditionVisibleArea, m_nValue)
MF_VALUE_FIELDS(ConditionSurfaceHardness, m_nValue)
MF_VALUE_FIELDS(ConditionLiquidType, m_nValue)
MF_VALUE_FIELDS(ConditionBeamLateralPosition, m_nValue)
MF_VALUE_FIELDS(ConditionCheckWeatherType, m_nWeather)
MF_VALUE_FIELDS(ConditionInTriggerVolumeOfType, m_nType)
MF_VALUE_FIELDS(ConditionCanPropSetUsageState, m_nState)
MF_VALUE_FIELDS(ConditionPropFlags, m_nIndex)
#undef MF_VALUE_FIELDS
MF_FIELDS(ConditionFrontEndActive, AT_STORED_FIELD(ConditionFrontEndActive, m_bAfterSelect, 4, S32),
          AT_STORED_FIELD(ConditionFrontEndActive, m_bAfterBack, 8, S32),
          AT_STORED_FIELD(ConditionFrontEndActive, m_fSeconds, 12, F32))
MF_FIELDS(ConditionScriptSaveData, AT_STORED_FIELD(ConditionScriptSaveData, m_nSlot, 4, S32),
          AT_STORED_FIELD(ConditionScriptSaveData, m_Operator, 8, S32),
          AT_STORED_FIELD(ConditionScriptSaveData, m_nValue, 12, S32))
MF_FIELDS(ConditionIsPlayerFacingMirror, AT_STORED_FIELD(ConditionIsPlayerFacingMirror, m_fAngle, 4, F32))
MF_FIELDS(ConditionIsNISorCutsceneRunning, AT_STORED_FIELD(ConditionIsNISorCutsceneRunning, m_bScenes, 4, S32),
          AT_STORED_FIELD(ConditionIsNISorCutsceneRunning, m_bCutscenes, 8, S32))
MF_FIELDS(ConditionMissionAvailable, AT_STORED_FIELD(ConditionMissionAvailable, m_Mission, 4, Name))
MF_FIELDS(ConditionTargetPropClearOfPeds, AT_STORED_FIELD(ConditionTargetPropClearOfPeds, m_Socket, 4, Name),
          AT_STORED_FIELD(ConditionTargetPropClearOfPeds, m_fRadius, 8, F32))
MF_FIELDS(ConditionBeamLateralDeviation, AT_STORED_FIELD(ConditionBeamLateralDeviation, m_fDistance, 4, F32),
          AT_STORED_FIELD(ConditionBeamLateralDeviation, m_Operator, 8, S32))
MF_FIELDS(ConditionFindSurface, AT_STORED_FIELD(ConditionFindSurface, m_fRadius, 4, F32),
          AT_STORED_FIELD(ConditionFindSurface, m_bCheckPath, 8, S32),
          AT_STORED_FIELD(ConditionFindSurface, m_nSurface, 12, S32))
MF_FIELDS(ConditionFindSnow, AT_STORED_FIELD(ConditionFindSnow, m_fRadius, 4, F32))
MF_FIELDS(ConditionCanSecondaryMissionPlay,
          AT_STORED_FIELD(ConditionCanSecondaryMissionPlay, m_nExpected, 4, S32),
          AT_STORED_FIELD(ConditionCanSecondaryMissionPlay, m_bAsk, 8, S32))
MF_FIELDS(ConditionTargetProxyProp, AT_STORED_FIELD(ConditionTargetProxyProp, m_fRange, 4, F32),
          AT_STORED_FIELD(ConditionTargetProxyProp, m_bCurrentOnly, 8, S32),
          AT_STORED_FIELD(ConditionTargetProxyProp, m_bLimitHeight, 12, S32),
          AT_STORED_FIELD(ConditionTargetProxyProp, m_fHeight, 16, F32))
MF_FIELDS(ConditionMissionSuccessCount, AT_STORED_FIELD(ConditionMissionSuccessCount, m_nCount, 4, S32),
          AT_STORED_FIELD(ConditionMissionSuccessCount, m_Operator, 8, S32),
          AT_STORED_FIELD(ConditionMissionSuccessCount, m_Mission, 12, Name))
MF_FIELDS(ConditionOnMission, AT_STORED_FIELD(ConditionOnMission, m_Mission, 4, Name))
MF_FIELDS(ConditionSeason, AT_STORED_FIELD(ConditionSeason, m_bOutdoorsOnly, 4, S32),
          AT_STORED_FIELD(ConditionSeason, m_nSeason, 8, S32))
MF_FIELDS(ConditionSurfaceGrade, AT_STORED_FIELD(ConditionSurfaceGrade, m_fAngle, 4, F32),
          AT_STORED_FIELD(ConditionSurfaceGrade, m_Operator, 8, S32))
MF_FIELDS(ConditionNearPoint, AT_STORED_FIELD(ConditionNearPoint, m_ListName, 4, String),
          AT_STORED_FIELD(ConditionNearPoint, m_fRadius, 8, F32))
MF_FIELDS(ConditionPlayerInTriggerVolume, AT_STORED_FIELD(ConditionPlayerInTriggerVolume, m_TriggerName, 4, String))
MF_FIELDS(ConditionInTriggerVolume, AT_STORED_FIELD(ConditionInTriggerVolume, m_TriggerName, 4, String))
MF_FIELDS(ConditionLiquidLevel, AT_STORED_FIELD(ConditionLiquidLevel, m_fHeight, 4, F32),
          AT_STORED_FIELD(ConditionLiquidLevel, m_Operator, 8, S32))
}  // namespace
#undef MF_FIELDS

// The bare conditions have no stored fields, so they need neither a table nor an image size.
AT_BARE_CONDITION_STATICS(ConditionIsTagDrawing);
AT_BARE_CONDITION_STATICS(ConditionIsTagWaiting);
AT_BARE_CONDITION_STATICS(ConditionIsRumbleMode_Mission);
AT_BARE_CONDITION_STATICS(ConditionIsRumbleMode_Ambient);
AT_BARE_CONDITION_STATICS(ConditionPlayerIsInStealthProp);
AT_BARE_CONDITION_STATICS(ConditionIsOnSnow);
AT_BARE_CONDITION_STATICS(ConditionInClass);
AT_BARE_CONDITION_STATICS(ConditionCanLaunchMission);
AT_BARE_CONDITION_STATICS(ConditionMissionActive);
AT_BARE_CONDITION_STATICS(ConditionIsTargetProp);
AT_BARE_CONDITION_STATICS(ConditionPedIsTrigger);
AT_BARE_CONDITION_STATICS(ConditionIsDayTime);
// The last argument is the image size in bytes. A single 4-byte field at offset 4 ends at 8; three
// of them at 4, 8 and 12 end at 16. Adding a field means changing both its table and this number.
AT_CONDITION_STATICS(ConditionIsMiniObjectiveComplete, kConditionIsMiniObjectiveCompleteFields, 8);
AT_CONDITION_STATICS(ConditionLastSurfaceOn, kConditionLastSurfaceOnFields, 8);
AT_CONDITION_STATICS(ConditionVisibleArea, kConditionVisibleAreaFields, 8);
AT_CONDITION_STATICS(ConditionSurfaceHardness, kConditionSurfaceHardnessFields, 8);
AT_CONDITION_STATICS(ConditionLiquidType, kConditionLiquidTypeFields, 8);
AT_CONDITION_STATICS(ConditionBeamLateralPosition, kConditionBeamLateralPositionFields, 8);
AT_CONDITION_STATICS(ConditionCheckWeatherType, kConditionCheckWeatherTypeFields, 8);
AT_CONDITION_STATICS(ConditionInTriggerVolumeOfType, kConditionInTriggerVolumeOfTypeFields, 8);
AT_CONDITION_STATICS(ConditionCanPropSetUsageState, kConditionCanPropSetUsageStateFields, 8);
AT_CONDITION_STATICS(ConditionPropFlags, kConditionPropFlagsFields, 8);
AT_CONDITION_STATICS(ConditionFrontEndActive, kConditionFrontEndActiveFields, 16);
AT_CONDITION_STATICS(ConditionScriptSaveData, kConditionScriptSaveDataFields, 16);
AT_CONDITION_STATICS(ConditionIsPlayerFacingMirror, kConditionIsPlayerFacingMirrorFields, 8);
AT_CONDITION_STATICS(ConditionIsNISorCutsceneRunning, kConditionIsNISorCutsceneRunningFields, 12);
AT_CONDITION_STATICS(ConditionMissionAvailable, kConditionMissionAvailableFields, 8);
AT_CONDITION_STATICS(ConditionTargetPropClearOfPeds, kConditionTargetPropClearOfPedsFields, 12);
AT_CONDITION_STATICS(ConditionBeamLateralDeviation, kConditionBeamLateralDeviationFields, 12);
AT_CONDITION_STATICS(ConditionFindSurface, kConditionFindSurfaceFields, 16);
AT_CONDITION_STATICS(ConditionFindSnow, kConditionFindSnowFields, 8);
AT_CONDITION_STATICS(ConditionCanSecondaryMissionPlay, kConditionCanSecondaryMissionPlayFields, 12);
AT_CONDITION_STATICS(ConditionTargetProxyProp, kConditionTargetProxyPropFields, 20);
// The table's last field ends at byte 16 but the image is 20 bytes long. The index that Match
// caches is not in the table, since it is worked out at run time and not read from stored data.
AT_CONDITION_STATICS(ConditionMissionSuccessCount, kConditionMissionSuccessCountFields, 20);
AT_CONDITION_STATICS(ConditionOnMission, kConditionOnMissionFields, 8);
AT_CONDITION_STATICS(ConditionSeason, kConditionSeasonFields, 12);
AT_CONDITION_STATICS(ConditionSurfaceGrade, kConditionSurfaceGradeFields, 12);
// As with the success count, the size of 16 goes past the last stored field, which ends at 12, and
// the cached list index has no table entry.
AT_CONDITION_STATICS(ConditionNearPoint, kConditionNearPointFields, 16);
AT_CONDITION_STATICS(ConditionPlayerInTriggerVolume, kConditionPlayerInTriggerVolumeFields, 8);
AT_CONDITION_STATICS(ConditionInTriggerVolume, kConditionInTriggerVolumeFields, 8);
AT_CONDITION_STATICS(ConditionLiquidLevel, kConditionLiquidLevelFields, 12);

// --- Missions -------------------------------------------------------------

bool ConditionInClass::Match(ActionContext*) { return g_MissionMgr.IsOnClassMission(); }
bool ConditionCanLaunchMission::Match(ActionContext*) { return g_MissionMgr.m_bLaunched; }
bool ConditionMissionActive::Match(ActionContext*) { return g_MissionMgr.IsMissionRunning(); }

// Available means that the mission's state is active and that it isn't the one being played right
// now. A running mission therefore stops being available even though its active bit may still be
// set.
bool ConditionMissionAvailable::Match(ActionContext*) {
    if (m_Mission.GetValue() == 0) return false;
    const int index = g_MissionMgr.FindMission(m_Mission);
    // State is indexed with this number on the next line, so a name that finds no mission has to
    // leave here.
    if (!g_MissionMgr.IsValidMission(index)) return false;
    return g_MissionMgr.State(index).Has(CMissionState::kActive) && !g_MissionMgr.IsMissionRunning(index);
}

void ConditionMissionSuccessCount::Reset() {
    m_nCount = 0;
    m_Operator = 4;
    m_Mission = ActionTreeName();
}

bool ConditionMissionSuccessCount::Match(ActionContext*) {
    int successes;
    if (m_Mission.GetValue() == 0) {
        // Without a mission name the count covers successes in total instead of those of one
        // mission.
        successes = g_MissionMgr.GetTotalSuccessCount();
    } else {
        // -2 marks a name that has not been looked up yet. Whatever FindMission returns is kept, a
        // failed search included, so the search runs once and later calls go straight to the
        // validity check.
        if (m_nCachedIndex == -2) m_nCachedIndex = g_MissionMgr.FindMission(m_Mission);
        if (!g_MissionMgr.IsValidMission(m_nCachedIndex)) return false;
        successes = g_MissionMgr.State(m_nCachedIndex).m_nSuccesses;
    }
    // The live count is the left operand and the stored count the right one, which fixes the
    // direction in which an ordering operator reads.
    return Conditional::CompareInt(successes, m_nCount, m_Operator);
}

bool ConditionOnMission::Match(ActionContext*) {
    // With no name, being on whatever mission is enough.
    if (m_Mission.GetValue() == 0) return g_MissionMgr.IsOnMission();
    const int index = g_MissionMgr.FindMission(m_Mission);
    if (index < 0) return false;
    // Two mission runs can exist side by side, and the named mission may be in either. IsOnMission
    // is asked together with the number because a matching m_nMission alone doesn't say that the
    // run is under way.
    const CMissionRunInst& primary = g_MissionMgr.PrimInst();
    const CMissionRunInst& secondary = g_MissionMgr.SecInst();
    return (primary.IsOnMission() && primary.m_nMission == index) ||
           (secondary.IsOnMission() && secondary.m_nMission == index);
}

void ConditionCanSecondaryMissionPlay::Reset() {
    m_nExpected = 2;
    m_bAsk = 0;
}

bool ConditionCanSecondaryMissionPlay::Match(ActionContext*) {
    // The manager's answer is compared as a number with m_nExpected, so the tree can test for one
    // particular answer and not just for yes or no.
    return g_MissionMgr.CanSecondaryMissionPlay(m_bAsk != 0) == m_nExpected;
}

bool ConditionIsMiniObjectiveComplete::Match(ActionContext*) {
    return CWorld::Player.GetIsMiniObjectiveComplete(m_nValue);
}

void ConditionScriptSaveData::Reset() { m_nSlot = m_Operator = m_nValue = 0; }

bool ConditionScriptSaveData::Match(ActionContext*) {
    // A slot outside the player's save words reads nothing.
    if (m_nSlot < 0 || m_nSlot >= CPlayerInfo::kNumScriptSaveSlots) return false;
    // Here the stored value is the left operand and the save word the right one, the reverse of
    // the mission success count. An ordering operator therefore reads from the side of m_nValue.
    return Conditional::CompareInt(m_nValue, CWorld::Player.m_aScriptSaveData[m_nSlot], m_Operator);
}

bool ConditionPedIsTrigger::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CharacterTriggers* triggers = CharacterTriggers::getInstance();
    return ped != nullptr && triggers != nullptr && triggers->IsPedTrigger(ped);
}

// --- The game's state -------------------------------------------------------

bool ConditionIsTagDrawing::Match(ActionContext*) {
    const HUDTaggingMeter* meter = HUDTaggingMeter::Get();
    // The finish timer has to be exactly zero: once it holds a value the tag no longer counts as
    // being drawn, even while the meter is still active.
    return meter != nullptr && meter->m_bActive && meter->m_fFinishTimer == 0.0f;
}

bool ConditionIsTagWaiting::Match(ActionContext*) {
    const HUDTaggingMeter* meter = HUDTaggingMeter::Get();
    return meter != nullptr && meter->m_bPrompting;
}

bool ConditionIsRumbleMode_Mission::Match(ActionContext*) { return CAttitudes::m_bGlobalAttitude_Rumble_Mission != 0; }
bool ConditionIsRumbleMode_Ambient::Match(ActionContext*) { return CAttitudes::m_bGlobalAttitude_Rumble_Ambient != 0; }

bool ConditionPlayerIsInStealthProp::Match(ActionContext*) {
    // Asks about the global player, whichever ped the context belongs to.
    const CPed* player = FindPlayerPed();
    return player != nullptr && player->m_bInStealthProp;
}

bool ConditionIsDayTime::Match(ActionContext*) { return Clock::IsDayTime(); }

void ConditionFrontEndActive::Reset() {
    m_bAfterSelect = m_bAfterBack = 1;
    m_fSeconds = 1.0f;
}

bool ConditionFrontEndActive::Match(ActionContext*) {
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps: a last
    // time 100 ms before the wrap and a current time of 100 give 200.
    const uint32_t since = CTimer::m_snTimeInMilliseconds - FrontEndActivity::ms_dwLastTimeActive;
    // The limit itself is outside the window. With the default of 1.0 second, 999 ms passes and
    // 1000 ms does not.
    if (!(float(since) / 1000.0f < m_fSeconds)) return false;
    const bool select = FrontEndActivity::ms_bLastActiveWasSelect;
    // One flag records how the front end was last left: set for select, clear for back. The two
    // options choose which of these count, so with both off the condition can't be true.
    return (m_bAfterSelect != 0 && select) || (m_bAfterBack != 0 && !select);
}

bool ConditionIsNISorCutsceneRunning::Match(ActionContext*) {
    // Each option switches its own source on, and one running source is enough. With both options
    // off the answer is false even during a cutscene.
    return (m_bScenes != 0 && ObjectivePeds().IsNISRunning()) || (m_bCutscenes != 0 && CCutsceneMgr::ms_running);
}

bool ConditionCheckWeatherType::Match(ActionContext*) { return Weather::WeatherType == m_nWeather; }

bool ConditionVisibleArea::Match(ActionContext*) { return CGameState::currArea == m_nValue; }

void ConditionSeason::Reset() {
    m_bOutdoorsOnly = 1;
    m_nSeason = 3;
}

bool ConditionSeason::Match(ActionContext*) {
    // With the outdoors option on, as it is by default, an indoor area answers false whatever the
    // season is.
    if (m_bOutdoorsOnly != 0 && !CGameState::IsOutSide(CGameState::currArea)) return false;
    return g_SeasonManager.GetCurrentSeason() == m_nSeason;
}

bool ConditionIsPlayerFacingMirror::Match(ActionContext*) {
    // An index of -1 means there is no current mirror, so the facing value and box below are not
    // consulted.
    if (ReflectionManager::ms_nCurrentMirrorIndex == -1) return false;
    constexpr float kPi = 3.14159265358979f;
    // m_fAngle is in degrees and is turned into a cosine threshold. An angle of 60 gives -0.5, so
    // a facing value of -0.8 passes and -0.3 fails; a smaller angle pushes the threshold towards
    // -1 and demands a more direct view.
    if (!(ReflectionManager::ms_fCurrentMirrorFacing < -std::cos(m_fAngle * kPi / 180.0f))) return false;
    CPed* player = FindPlayerPed();
    if (player == nullptr) return false;
    // The head is what must be inside the mirror's box, not the ped's position. A head exactly on
    // a face of the box counts as outside, since the comparisons are strict.
    const CVector head = player->m_PedSense.GetHeadPosition();
    const CVector& lo = ReflectionManager::ms_vecCurrentMirrorMin;
    const CVector& hi = ReflectionManager::ms_vecCurrentMirrorMax;
    return lo.x < head.x && head.x < hi.x && lo.y < head.y && head.y < hi.y && lo.z < head.z && head.z < hi.z;
}

// --- Triggers and points -----------------------------------------------------

bool ConditionInTriggerVolumeOfType::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // Only the low byte of the type is used, read as a signed value: 5 stays 5, while 255 is
    // passed as -1.
    return ped != nullptr && g_TriggerManager.IsPointInATriggerOfType(int8_t(m_nType & 0xFF), ped->GetPosition());
}

bool ConditionPlayerInTriggerVolume::Match(ActionContext*) {
    const CPed* player = FindPlayerPed();
    // Tests the player even when the context belongs to another ped; the volume test after it is
    // the same but follows the context's ped.
    return player != nullptr && WorldCondInTrigger(m_TriggerName.GetString(), player->GetPosition());
}

bool ConditionInTriggerVolume::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && WorldCondInTrigger(m_TriggerName.GetString(), ped->GetPosition());
}

void ConditionNearPoint::Reset() {
    m_ListName = ActionTreeString();
    m_fRadius = 0.0f;
}

bool ConditionNearPoint::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // -1 stands both for not looked up and for a lookup that gave -1, so such a name is tried
    // again on the next call. A real index is kept and saves the search by name.
    if (m_nCachedIndex == -1 && WorldCondHasText(m_ListName.GetString())) {
        m_nCachedIndex = g_PointListManager.GetPointListIndex(m_ListName.GetString());
    }
    if (m_nCachedIndex == -1) return false;
    PointList* list = g_PointListManager.GetPointList(m_nCachedIndex);
    // An empty list is rejected before its first element is touched.
    if (list == nullptr || list->Size() == 0) return false;
    // Only the first point of the list is measured; a ped close to a later one doesn't match.
    const WorldPoint* first = list->Begin();
    if (first == nullptr) return false;
    const CVector d = ped->GetPosition() - first->m_vecPosition;
    // The distance is three-dimensional, so height counts too. The comparison is strict, and with
    // the default radius of 0 even a ped standing on the point answers false.
    return std::sqrt(DotProduct(d, d)) < m_fRadius;
}

// --- The ground and liquid under the ped --------------------------------------

bool ConditionLastSurfaceOn::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->m_nSurfaceTypeStandingOn == m_nValue;
}

bool ConditionSurfaceHardness::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    // Goes one step further than the surface test above: the surface type is translated into its
    // hardness, so different surfaces with equal hardness match the same value.
    return ped != nullptr && g_SurfaceHardnessManager.GetSurfaceHardness(ped->m_nSurfaceTypeStandingOn) == m_nValue;
}

void ConditionSurfaceGrade::Reset() {
    // Radians, about 45 degrees, to match what acos returns in Match. The mirror condition's angle
    // is in degrees.
    m_fAngle = 0.785f;
    m_Operator = 5;
}

bool ConditionSurfaceGrade::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // A normal a hair past vertical must not turn the slope into NaN.
    const float z = std::fmax(-1.0f, std::fmin(1.0f, ped->m_vecGroundNormal.z));
    // The arc cosine of the normal's z is the slope measured from level ground: z of 1 gives 0,
    // and z of 0.5 gives about 1.047, or 60 degrees, which is steeper than the default.
    return Conditional::CompareFloat(std::acos(z), m_fAngle, m_Operator);
}

bool ConditionLiquidType::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->IsInLiquid()) return false;
    // A value of 0 accepts whatever liquid the ped is in; other values must equal its liquid kind.
    return m_nValue == 0 || ped->m_nLiquidKind == m_nValue;
}

void ConditionLiquidLevel::Reset() {
    m_fHeight = -0.8f;
    m_Operator = 4;
}

bool ConditionLiquidLevel::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->IsInLiquid()) return false;
    // The difference is negative when the ped's position is below the surface: a position at 9 in
    // liquid whose surface is at 10 gives -1.0, which is then compared with a default of -0.8.
    return Conditional::CompareFloat(ped->GetPosition().z - ped->m_fLiquidSurfaceHeight, m_fHeight, m_Operator);
}

bool ConditionIsOnSnow::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && Snow::IsOnSnow(ped);
}

void ConditionFindSurface::Reset() {
    m_fRadius = 10.0f;
    m_bCheckPath = 1;
    m_nSurface = 0;
}

bool ConditionFindSurface::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    PedMemory& memory = ped->m_PedMemory;
    // A spot found earlier is reused while the ped is within the radius of it, which saves a
    // search. With the default of 10, a spot 7 away answers true at once and one 12 away leads to
    // a new search.
    if (memory.m_bSurfaceFound) {
        const CVector d = ped->GetPosition() - memory.m_vecSurfacePosition;
        if (std::sqrt(DotProduct(d, d)) <= m_fRadius) return true;
    }
    // The search result replaces the flag even when nothing is found, so a spot that has fallen
    // out of range isn't taken for a current one later. The found position stays in the ped's
    // memory for other code to use.
    memory.m_bSurfaceFound = Snow::FindSurface(ped, m_nSurface, m_fRadius, memory.m_vecSurfacePosition,
                                               m_bCheckPath != 0);
    return memory.m_bSurfaceFound;
}

bool ConditionFindSnow::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    PedMemory& memory = ped->m_PedMemory;
    // Searches on every call, without the reuse that the surface search has. Both conditions write
    // the same flag and position, so the latest search decides what the ped remembers.
    memory.m_bSurfaceFound = Snow::FindSnow(ped, m_fRadius, memory.m_vecSurfacePosition);
    return memory.m_bSurfaceFound;
}

// --- Props -----------------------------------------------------------------

bool ConditionIsTargetProp::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    const CEntity* target = ped != nullptr ? ped->GetTarget() : nullptr;
    // Looks at the ped's general target, whereas the usage, clearance and proxy conditions below
    // work from m_pTargetProp.
    return target != nullptr && target->GetType() == ENTITY_TYPE_PROPANIM;
}

bool ConditionCanPropSetUsageState::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    const CPropAnim* prop = ped != nullptr ? GetEntityAsPropAnim(ped->m_pTargetProp) : nullptr;
    // The ped is handed over along with the state, so the lock can answer for this particular
    // user.
    return prop != nullptr && prop->m_UsageLock.TestSetState(ped, m_nState);
}

bool ConditionPropFlags::Match(ActionContext* context) {
    // The prop comes from the context itself, so this works without going through a ped's target.
    const CPropAnim* prop = GetPropFromContext(context);
    return prop != nullptr && prop->GetPropFlag(m_nIndex);
}

void ConditionTargetPropClearOfPeds::Reset() {
    m_Socket = ActionTreeName();
    m_fRadius = 0.5f;
}

bool ConditionTargetPropClearOfPeds::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pTargetProp == nullptr) return false;
    // A socket named in the condition wins over the one the ped already has for its target prop.
    // If both are 0 there is no place to measure from and the answer is false.
    const uint32_t socket = m_Socket.GetValue() != 0 ? m_Socket.GetValue() : ped->m_nTargetPropSocket;
    if (socket == 0) return false;
    CMatrix matrix;
    // Without a socket matrix there is no centre for the radius, so a failed lookup is reported as
    // not clear.
    if (!G_GetSocketMat(ped->m_pTargetProp, socket, &matrix, false)) return false;
    // Only peds in this ped's own memory are considered. One it doesn't know of can't block the
    // socket, and with no known peds the answer is true.
    for (const RefPtr<CPed>& entry : ped->m_PedMemory.m_apKnownPeds) {
        const CPed* other = entry.Get();
        // An entry may no longer refer to a ped; it is skipped and doesn't end the search.
        if (other == nullptr) continue;
        const CVector d = other->GetPosition() - matrix.pos;
        // One ped inside the radius settles the answer. With the default of 0.5, a ped 0.4 away
        // blocks the socket and one at exactly 0.5 does not.
        if (std::sqrt(DotProduct(d, d)) < m_fRadius) return false;
    }
    return true;
}

void ConditionTargetProxyProp::Reset() {
    m_fRange = 0.0f;
    m_bLimitHeight = 0;
    m_fHeight = 2.0f;
}

bool ConditionTargetProxyProp::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    if (m_bCurrentOnly == 0) {
        // The refresh has to come before the question, since IsPropTargeted reports on the target
        // held by the same object. This branch can therefore change what the ped is targeting,
        // whereas the current-only path below just inspects it.
        ped->m_PedTarget.UpdatePropTarget(m_fRange, m_bLimitHeight != 0, m_fHeight, false);
        return ped->m_PedTarget.IsPropTargeted(0, m_fRange, -1, false, false, false);
    }
    const CEntity* prop = ped->m_pTargetProp;
    if (prop == nullptr || prop->GetType() != ENTITY_TYPE_PROPANIM) return false;
    const CPAnimModelInfo* info = CModelInfo::GetPAnimModelInfo(prop->m_nModelIndex);
    // The type check above comes first because the model info is looked up as that of an animated
    // prop. Being a proxy is a property of the model, not of this one prop.
    if (info == nullptr || !info->IsProxyProp()) return false;
    const CVector d = prop->GetPosition() - ped->GetPosition();
    if (!(std::sqrt(DotProduct(d, d)) < m_fRange)) return false;
    // The height difference is signed, so only props above the ped are limited. With a height of
    // 2, a prop 3 above fails while one 5 below gives -5 and passes, provided it is within range.
    return m_bLimitHeight == 0 || prop->GetPosition().z - ped->GetPosition().z < m_fHeight;
}

// --- Balance beams ---------------------------------------------------------

bool ConditionBeamLateralPosition::Match(ActionContext* context) {
    float lateral = 0.0f;
    const int state = WorldCondBeamLateral(context, &lateral);
    // 0 and 1 are finished answers and only -1 means that lateral was filled in. A player in
    // contact with the beam thus matches whichever side was asked for.
    if (state >= 0) return state == 1;
    // An offset of exactly zero belongs to side 0, so the two sides never match together: -0.1 and
    // 0 answer for value 0, and 0.1 for value 1.
    if (m_nValue == 0) return lateral <= 0.0f;
    if (m_nValue == 1) return lateral > 0.0f;
    return false;
}

void ConditionBeamLateralDeviation::Reset() {
    m_fDistance = 0.0f;
    m_Operator = 4;
}

bool ConditionBeamLateralDeviation::Match(ActionContext* context) {
    float lateral = 0.0f;
    const int state = WorldCondBeamLateral(context, &lateral);
    // Contact with the beam answers true here before the distance and operator are looked at.
    if (state >= 0) return state == 1;
    // The sign is dropped in the member itself, so a stored -0.3 stays 0.3 after the first
    // measured call. A distance below zero would make no sense against the absolute offset on the
    // next line.
    m_fDistance = std::fabs(m_fDistance);
    // Both directions count alike: offsets of -0.4 and 0.4 are each compared as 0.4.
    return Conditional::CompareFloat(std::fabs(lateral), m_fDistance, m_Operator);
}
