/*
 * Answers scripts' questions about the state of the game loop, front end and saved position, and
 * passes a few requests the other way. Most commands only forward to FrameServices, so they hold
 * no state of their own, and the number each returns must match the count of values it pushed.
 */
#include "game/script/commands/SystemCommands.h"

#include "engine/script/LuaParam.h"
#include "game/core/GameState.h"
#include "game/core/FrameServices.h"
#include "game/missions/MissionMgr.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/world/ColStore.h"

namespace {

int PushStatus(lua_State* L, bool value) {
    LuaParam::PushBool(L, value);
    return 1;
}

}  // namespace

int cmdSystemShouldMovePlayer(lua_State* L) {
    LuaParam::PushBool(L, FrameServices().ShouldMovePlayer());
    LuaParam::PushInt(L, FrameServices().PlayerPositioningMechanism());
    return 2;
}

int cmdSystemResetShouldMovePlayer(lua_State*) {
    FrameServices().ResetShouldMovePlayer();
    return 0;
}

int cmdSystemGetSavedPositionInformation(lua_State* L) {
    constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;
    LuaParam::PushVector(L, CGameState::m_sSavedPosition);
    // The heading is stored in radians and given to scripts in degrees, so half of pi comes out as
    // 90.
    LuaParam::PushFloat(L, CGameState::m_sSavedHeadingInRadians * kDegreesPerRadian);
    LuaParam::PushInt(L, CGameState::m_sSavedAreaCode);
    LuaParam::PushBool(L, FrameServices().RestartMissionRequested());
    // The vector counts as three results, x, y and z; with the heading, the area code and the
    // restart flag that makes six, and scripts receive them in this order.
    return 6;
}

int cmdSystemAllowMissionManagerToForceRunMissions(lua_State*) {
    // This only raises the flag; no command here lowers it again.
    g_MissionMgr.m_bForceRunAllowed = true;
    return 0;
}

int cmdSystemShouldEndScript(lua_State* L) {
    // The script is found by the calling Lua state, not as the current script. A state that
    // belongs to no known script is answered with false.
    const LuaScript* script = ScriptManager::GetScriptByState(L);
    return PushStatus(L, script != nullptr && script->IsStopRequested());
}

int cmdSystemMarkCollisionForExclusion(lua_State* L) {
    if (const char* model = LuaParam::GetString(L, 0))
        CColStore::AddCollisionModelToExcludeFromSpecialHasCollisionLoaded(model);
    return 0;
}

int cmdSystemIsReady(lua_State* L) { return PushStatus(L, FrameServices().SystemReady()); }

int cmdIsInTitleMenu(lua_State* L) { return PushStatus(L, FrameServices().InTitleMenu()); }

int cmdSystemBustedAreaTransitionHandled(lua_State*) {
    FrameServices().BustedAreaTransitionHandled();
    return 0;
}

int cmdSystemEnableFrontEndAndSelectScreens(lua_State* L) {
    FrameServices().EnableFrontEndAndSelectScreens(LuaParam::GetBool(L, 0));
    return 0;
}

// There is no demo build: no demo, no mission chosen in one.
int cmdIsDemoBuildEnabled(lua_State* L) { return PushStatus(L, false); }

int cmdDemoBuildGetSelectedMission(lua_State* L) {
    LuaParam::PushInt(L, -1);
    return 1;
}

int cmdDemoBuildReturnToMain(lua_State*) {
    FrameServices().ReturnToMain();
    return 0;
}

int cmdHasStoryModeBeenSelected(lua_State* L) { return PushStatus(L, FrameServices().StoryModeActive()); }

// Does nothing and gives no result, yet a script that calls it still runs on.
int cmdReturnFromMPGame(lua_State*) { return 0; }

int cmdSetPlayer1Win(lua_State*) {
    FrameServices().SetPlayerWonMatch(1);
    return 0;
}

int cmdSetPlayer2Win(lua_State*) {
    FrameServices().SetPlayerWonMatch(2);
    return 0;
}

int cmdGetRequestedSubMPGame(lua_State* L) {
    LuaParam::PushInt(L, FrameServices().RequestedSubMPGame());
    return 1;
}
