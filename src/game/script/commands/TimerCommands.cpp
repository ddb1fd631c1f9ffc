/*
 * Lets Lua scripts run the mission count-down, the objective texts, the HUD counter, ped stats and
 * the game statistics. The commands read their arguments by zero-based index through LuaParam,
 * narrow or check some of them, and forward them to the owning system. They keep no state of their
 * own: it lives in g_ObjectiveSystem, g_MissionObjectiveMgr, the one HUDGenericCounter and CStats,
 * so scripts calling the same command act on the same data. The int a command returns is the
 * number of results it pushed for Lua, so a changed push needs a changed return.
 */
#include "game/script/commands/TimerCommands.h"

#include <cstdint>

#include "engine/script/LuaParam.h"
#include "game/hud/HUDGenericCounter.h"
#include "game/hud/TextManager.h"
#include "game/missions/MissionObjectiveMgr.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/peds/Ped.h"
#include "game/progress/Clock.h"
#include "game/progress/GameCompletionMgr.h"
#include "game/progress/Stats.h"
#include "game/script/ScriptEntities.h"

namespace {

constexpr int kTimerSecondsPerDay = 86400;
// What a script receives from cmdMissionObjectiveAdd in place of a negative id.
constexpr int kObjectiveFailed = 255;

void StartMissionTimer(unsigned int seconds) {
    g_ObjectiveSystem.SetObjectiveTimeEnabled(true);
    g_ObjectiveSystem.SetObjectiveTime(seconds);
}

// The objective id of argument i; -1 for a number naming no objective slot,
// so that a large id is refused rather than wrapped onto a real one.
int ObjectiveId(lua_State* L, int i) {
    const int id = LuaParam::GetInt(L, i);
    return id >= 0 && id < CMissionObjectiveMgr::kObjectives ? id : -1;
}

// Parameter numbers outside 1 to 4 change nothing; a wide one is not wrapped.
unsigned char ObjectiveParamNumber(lua_State* L, int i) {
    const int number = LuaParam::GetInt(L, i);
    return number >= 1 && number <= CMissionObjective::kParams ? static_cast<unsigned char>(number) : 0;
}

}  // namespace

// Both times are turned into seconds since midnight and subtracted. At 23:00:00 (82800) a target
// of 01:00:00 (3600) has passed, so a day is added: 3600 + 86400 - 82800 = 7200. A target equal to
// the present time gives 0, not a whole day. The arguments are not range-checked, so the result
// can be negative for a time far below midnight.
int MissionTimerSecondsUntil(int hours, int minutes, int seconds) {
    const int target = hours * 3600 + minutes * 60 + seconds;
    const int now = Clock::ms_nGameClockHours * 3600 + Clock::ms_nGameClockMinutes * 60 + Clock::ms_nGameClockSeconds;
    return target >= now ? target - now : target + kTimerSecondsPerDay - now;
}

// Only the low 16 bits of the argument count: 70000 starts a count-down of 4464 seconds, and -1
// one of 65535.
int cmdMissionTimerStart(lua_State* L) {
    // The duration is kept in 16 bits.
    StartMissionTimer(static_cast<unsigned int>(LuaParam::GetInt(L, 0)) & 0xFFFFu);
    return 0;
}

int cmdMissionTimerStartFixed(lua_State* L) {
    // Unlike in cmdMissionTimerStart the count is not masked to 16 bits, so a wait of up to 86399
    // seconds is passed on whole.
    const int seconds = MissionTimerSecondsUntil(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2));
    // A time of day before midnight minus a day's worth of seconds is no
    // duration at all.
    StartMissionTimer(seconds > 0 ? static_cast<unsigned int>(seconds) : 0u);
    return 0;
}

int cmdMissionTimerStop(lua_State* L) {
    (void)L;
    g_ObjectiveSystem.SetObjectiveTimeEnabled(false);
    return 0;
}

int cmdMissionTimerPause(lua_State* L) {
    g_ObjectiveSystem.SetObjectiveTimePaused(LuaParam::GetBool(L, 0));
    return 0;
}

// Compares the fractional time, so with half a second left this is still false although
// cmdMissionTimerGetTimeRemaining already gives 0.
int cmdMissionTimerHasFinished(lua_State* L) {
    LuaParam::PushBool(L, g_ObjectiveSystem.GetObjectiveTimeRemainingSeconds() <= 0.0f);
    return 1;
}

int cmdMissionTimerGetTimeRemaining(lua_State* L) {
    // The cast drops the fraction: 59.9 seconds left are reported as 59.
    LuaParam::PushInt(L, static_cast<int>(g_ObjectiveSystem.GetObjectiveTimeRemainingSeconds()));
    return 1;
}

// Arguments are the text, an optional kind (0 when absent) and an optional reminder time. The kind
// keeps its low byte only, so 258 arrives as 2.
int cmdMissionObjectiveAdd(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    const int kind = count >= 2 ? (LuaParam::GetInt(L, 1) & 0xFF) : 0;
    const int id = g_MissionObjectiveMgr.AddObjective(LuaParam::GetString(L, 0), kind);
    // The reminder call takes no objective id, so it is made only after a successful add; a
    // refused objective leaves the reminder time as it was.
    if (id >= 0 && count >= 3) g_MissionObjectiveMgr.SetObjectiveReminderTime(LuaParam::GetFloat(L, 2));
    LuaParam::PushInt(L, id >= 0 ? id : kObjectiveFailed);
    return 1;
}

// A bad objective id ends the command before anything is changed. A third argument that is neither
// number nor string also updates nothing. The float test has to come first: with the string test
// ahead of it, a numeric string such as "12" would be passed as a text.
int cmdMissionObjectiveUpdateParam(lua_State* L) {
    const int id = ObjectiveId(L, 0);
    if (id < 0) return 0;
    const unsigned char param = ObjectiveParamNumber(L, 1);
    // Numbers and numeric strings pass as floats, other strings as texts.
    if (LuaParam::IsFloat(L, 2))
        g_MissionObjectiveMgr.UpdateObjectiveParam(static_cast<unsigned char>(id), param, LuaParam::GetFloat(L, 2));
    else if (LuaParam::IsString(L, 2))
        g_MissionObjectiveMgr.UpdateObjectiveParam(static_cast<unsigned char>(id), param, LuaParam::GetString(L, 2));
    return 0;
}

// An id outside the objective slots is ignored silently; the script gets no result either way.
int cmdMissionObjectiveComplete(lua_State* L) {
    const int id = ObjectiveId(L, 0);
    if (id >= 0) g_MissionObjectiveMgr.CompleteObjective(static_cast<unsigned char>(id), true);
    return 0;
}

int cmdMissionObjectiveRemove(lua_State* L) {
    const int id = ObjectiveId(L, 0);
    if (id >= 0) g_MissionObjectiveMgr.RemoveObjective(static_cast<unsigned char>(id));
    return 0;
}

int cmdMissionObjectiveReminderTime(lua_State* L) {
    g_MissionObjectiveMgr.SetObjectiveReminderTime(LuaParam::GetFloat(L, 0));
    return 0;
}

int cmdCounterMakeHUDVisible(lua_State* L) {
    HUDGenericCounter& counter = HUDGenericCounter::Get();
    counter.SetVisibility(LuaParam::GetBool(L, 0));
    // The second flag is taken only when exactly two arguments are given; with any other count the
    // present setting of m_bShowMax stays.
    if (LuaParam::GetParamCount(L) == 2) counter.m_bShowMax = LuaParam::GetBool(L, 1);
    return 0;
}

int cmdCounterSetIcon(lua_State* L) {
    HUDGenericCounter::Get().SetIcon(LuaParam::GetString(L, 0), LuaParam::GetString(L, 1));
    return 0;
}

int cmdCounterSetText(lua_State* L) {
    HUDGenericCounter::Get().SetTitle(LuaParam::GetString(L, 0));
    return 0;
}

int cmdCounterClearText(lua_State* L) {
    (void)L;
    HUDGenericCounter::Get().ClearTitle();
    return 0;
}

int cmdCounterClearIcon(lua_State* L) {
    (void)L;
    HUDGenericCounter::Get().ClearIcon();
    return 0;
}

int cmdCounterSetMax(lua_State* L) {
    HUDGenericCounter::Get().SetCounterMax(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdCounterGetMax(lua_State* L) {
    LuaParam::PushInt(L, HUDGenericCounter::Get().m_nMax);
    return 1;
}

int cmdCounterGetCurrent(lua_State* L) {
    LuaParam::PushInt(L, HUDGenericCounter::Get().m_nCurrent);
    return 1;
}

int cmdCounterSetCurrent(lua_State* L) {
    HUDGenericCounter::Get().SetCounterCurrent(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdCounterIncrementCurrent(lua_State* L) {
    HUDGenericCounter::Get().IncrementCurrent(LuaParam::GetInt(L, 0));
    return 0;
}

// Argument 0 is the switch, 1 and 2 are the keys and 3 is a number. The second key may be left out
// and is then passed as null; a missing number becomes 0.
int cmdCounterEnableRoll(lua_State* L) {
    const char* key1 = LuaParam::GetString(L, 1);
    const char* key2 = LuaParam::GetString(L, 2, nullptr);
    HUDGenericCounter::Get().SetRollNumbers(LuaParam::GetBool(L, 0), key1, key2, LuaParam::GetFloat(L, 3, 0.0f));
    return 0;
}

int cmdCounterSetTextColour(lua_State* L) {
    // Keeps the low byte of a colour component instead of clamping it: 300 becomes 44 and -1
    // becomes 255.
    const auto component = [L](int i) { return static_cast<uint8_t>(LuaParam::GetInt(L, i) & 0xFF); };
    HUDGenericCounter::Get().SetTextColour(CRGBA(component(0), component(1), component(2), component(3)));
    return 0;
}

int cmdCounterUseMeter(lua_State* L) {
    HUDGenericCounter::Get().m_bUseMeter = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdCounterSetTextXYOffset(lua_State* L) {
    HUDGenericCounter::Get().SetTitleXYOffset(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1));
    return 0;
}

// A ped that cannot be found reads as 0, which a script cannot tell from a stat of 0. The value is
// cut to its low 16 bits, so a stat of -1 would come back as 65535.
int cmdGameGetPedStat(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    LuaParam::PushInt(L, ped != nullptr ? (ped->GetStat(LuaParam::GetInt(L, 1)) & 0xFFFF) : 0);
    return 1;
}

int cmdGameSetPedStat(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    // The new value gets the same 16-bit cut as in cmdGameGetPedStat, so 65536 is passed on as 0.
    // Without a ped nothing is set.
    if (ped != nullptr) ped->SetStat(LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2) & 0xFFFF);
    return 0;
}

int cmdStatSetAsInt(lua_State* L) {
    CStats::SetAsInt(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1));
    return 0;
}

int cmdStatSetAsFloat(lua_State* L) {
    CStats::SetAsFloat(LuaParam::GetInt(L, 0), LuaParam::GetFloat(L, 1));
    return 0;
}

// The amount is optional and defaults to 1, so a script can count an event by naming the stat
// alone. An explicit 0 is still passed as 0.
int cmdStatAddToInt(lua_State* L) {
    CStats::AddToInt(LuaParam::GetInt(L, 0), LuaParam::GetParamCount(L) >= 2 ? LuaParam::GetInt(L, 1) : 1);
    return 0;
}

int cmdStatAddToFloat(lua_State* L) {
    CStats::AddToFloat(LuaParam::GetInt(L, 0), LuaParam::GetParamCount(L) >= 2 ? LuaParam::GetFloat(L, 1) : 1.0f);
    return 0;
}

int cmdStatGetAsInt(lua_State* L) {
    LuaParam::PushInt(L, CStats::GetAsInt(LuaParam::GetInt(L, 0)));
    return 1;
}

int cmdStatGetAsFloat(lua_State* L) {
    LuaParam::PushFloat(L, CStats::GetAsFloat(LuaParam::GetInt(L, 0)));
    return 1;
}

int cmdStatLayoutAddGroup(lua_State* L) {
    CStats::LayoutAddGroup(LuaParam::GetString(L, 0));
    return 0;
}

int cmdStatLayoutAddHeading(lua_State* L) {
    CStats::LayoutAddHeading(LuaParam::GetString(L, 0));
    return 0;
}

int cmdStatLayoutAddStat(lua_State* L) {
    CStats::LayoutAddStat(LuaParam::GetString(L, 0), LuaParam::GetInt(L, 1));
    return 0;
}

int cmdStatGetPrincipalDiffAsInt(lua_State* L) {
    LuaParam::PushInt(L, CStats::GetPrincipalDiffStatAsInt(LuaParam::GetInt(L, 0)));
    return 1;
}

int cmdStatGetPrincipalDiffAsFloat(lua_State* L) {
    // Converts the integer difference, so the float given to the script has no fractional part.
    LuaParam::PushFloat(L, static_cast<float>(CStats::GetPrincipalDiffStatAsInt(LuaParam::GetInt(L, 0))));
    return 1;
}

int cmdStatUpdatePrincipalStats(lua_State* L) {
    (void)L;
    CStats::UpdatePrincipalStats();
    return 0;
}

int cmdStatGetNumLayoutItems(lua_State* L) {
    LuaParam::PushInt(L, CStats::GetNumLayoutItems());
    return 1;
}

int cmdStatSetIsTrackingEnabled(lua_State* L) {
    CStats::ms_bIsTrackingEnabled = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdStatResetAll(lua_State* L) {
    (void)L;
    // Resetting runs the same Initialise the statistics class offers for setting up, so whatever
    // is added there also happens on a script's reset.
    CStats::Initialise();
    return 0;
}

int cmdStatGetGameCompletion(lua_State* L) {
    LuaParam::PushFloat(L, CGameCompletionMgr::GetCompletedPct());
    return 1;
}
