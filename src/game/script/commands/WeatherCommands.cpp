#include "game/script/commands/WeatherCommands.h"

#include <cstdio>

#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/input/UserInputManager.h"
#include "engine/script/LuaParam.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/progress/Clock.h"
#include "game/visuals/TimeOfDay.h"
#include "game/visuals/Weather.h"
#include "game/world/World.h"

namespace {

constexpr float kMsPerRealMinute = 60000.0f;

// Milliseconds per game minute for a rate above 0, truncated; a rate so
// slow that it overflows the count stays at the longest minute.
unsigned MsPerGameMinute(float rate) {
    const double ms = static_cast<double>(kMsPerRealMinute) / static_cast<double>(rate);
    return ms >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(ms);
}

}  // namespace

// Both taken as their low 8 bits; the clock runs through the time between.
int cmdClockSet(lua_State* L) {
    Clock::SetGameClock(static_cast<unsigned char>(LuaParam::GetInt(L, 0) & 0xFF),
                        static_cast<unsigned char>(LuaParam::GetInt(L, 1) & 0xFF));
    return 0;
}

int cmdClockGet(lua_State* L) {
    LuaParam::PushInt(L, Clock::ms_nGameClockHours);
    LuaParam::PushInt(L, Clock::ms_nGameClockMinutes);
    return 2;
}

// Game minutes per real minute, off missions and (optionally) on them. A
// rate of 0 or below would stop or reverse the clock: it is refused and
// the rates in use are kept.
int cmdClockSetTickRate(lua_State* L) {
    const float rate = LuaParam::GetFloat(L, 0);
    const float missionRate = LuaParam::GetParamCount(L) >= 2 ? LuaParam::GetFloat(L, 1) : rate;
    if (!(rate > 0.0f) || !(missionRate > 0.0f)) {
        std::printf("Scripts: ClockSetTickRate refuses a rate of %g (on missions %g); the clock keeps its pace\n",
                    static_cast<double>(rate), static_cast<double>(missionRate));
        return 0;
    }
    Clock::SetMillisecondsPerGameMinute(MsPerGameMinute(rate), MsPerGameMinute(missionRate));
    return 0;
}

int cmdClockSetEnableMission(lua_State* L) {
    const char* name = LuaParam::IsString(L, 0) ? LuaParam::GetString(L, 0) : nullptr;
    Clock::ms_nEnableMissionIndex = name != nullptr ? g_MissionMgr.FindMission(name) : -1;
    return 0;
}

// Thunder is read only when exactly two arguments are given.
int cmdWeatherSet(lua_State* L) {
    const bool thunder = LuaParam::GetParamCount(L) == 2 && LuaParam::GetBool(L, 1);
    Weather::ForceWeatherNow(static_cast<int16_t>(LuaParam::GetInt(L, 0)), thunder);
    return 0;
}

int cmdWeatherGet(lua_State* L) {
    LuaParam::PushInt(L, Weather::WeatherType);
    return 1;
}

int cmdWeatherRelease(lua_State*) {
    Weather::ReleaseWeather();
    return 0;
}

int cmdPauseGameClock(lua_State*) {
    Clock::ForcePauseThroughLua(true);
    return 0;
}

int cmdUnpauseGameClock(lua_State*) {
    Clock::ForcePauseThroughLua(false);
    return 0;
}

int cmdClockIsPaused(lua_State* L) {
    LuaParam::PushBool(L, Clock::m_bPaused);
    return 1;
}

// Time stands still and the player's control is taken as a script taking it
// would: made safe, script input off, intentions cleared.
int cmdPauseSimulation(lua_State*) {
    CTimer::ms_fTimeScale = 0.0f;
    CWorld::Player.MakePlayerSafe(true);
    g_UserInputManager.SetInputEnabledFromScripts(false);
    CPed* player = FindPlayerPed();
    if (player == nullptr) return 0;
    ActionIntention* intention = player->GetActionIntention();
    if (intention != nullptr) intention->Clear();
    player->ResetMotionIntentionDirection();
    if (intention != nullptr) intention->m_IntentionVectors[1] = player->GetMotionIntentionDirection();
    return 0;
}

// Unlike giving control back, the area-transition input switch is left.
int cmdUnpauseSimulation(lua_State*) {
    CTimer::ms_fTimeScale = 1.0f;
    CWorld::Player.MakePlayerSafe(false);
    g_UserInputManager.SetInputEnabledFromScripts(true);
    return 0;
}

int cmdNormalizedTimeOverride(lua_State* L) {
    gOverrideNormalizedTime = LuaParam::GetBool(L, 0) ? 1 : 0;
    return 0;
}

int cmdNormalizedTimeOverrideSet(lua_State* L) {
    gOverridNormalizedTime = LuaParam::GetFloat(L, 0);
    return 0;
}

int cmdWeatherForceSnow(lua_State* L) {
    Weather::ForcedSnow = LuaParam::GetBool(L, 0) ? 1 : 0;
    return 0;
}
