/*
 * Passes the dodgeball script commands on to CMiniGameSystem, which holds the match; no state is
 * kept here. Each command reads its arguments with a default for missing ones, makes one call and
 * returns the number of values it pushed, so the queries return 1 and the rest 0.
 */
#include "game/script/commands/DodgeballCommands.h"

#include "engine/script/LuaParam.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/script/commands/PedCommandShared.h"

int cmdDodgeballInit(lua_State*) {
    // A second init while a match exists is refused: the match's classes
    // are registered once.
    CMiniGameSystem::InitDodgeball();
    return 0;
}

int cmdDodgeballTerm(lua_State*) {
    CMiniGameSystem::Term();
    return 0;
}

int cmdDodgeballStartGame(lua_State* L) {
    CMiniGameSystem::Start(LuaParam::GetString(L, 0, ""), LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdDodgeballIsActive(lua_State* L) {
    LuaParam::PushBool(L, CMiniGameSystem::IsActive());
    return 1;
}

int cmdDodgeballSetPed(lua_State* L) {
    // Ten script arguments fill one record: team and member at 0 and 1, the ped at 2 and seven
    // texts at 3 to 9.
    CMiniGamePedInfo info;
    info.team = LuaParam::GetInt(L, 0, 0);
    info.member = LuaParam::GetInt(L, 1, 0);
    info.ped = GetPedOrPlayer(L, 2);
    info.actFile = LuaParam::GetString(L, 3, "");
    info.actTree = LuaParam::GetString(L, 4, "");
    // The AI file and tree are fixed, not script arguments, so argument 5 goes on to extraFile.
    // Inserting an argument would shift every later index.
    info.aiFile = "DB_AI.act";
    info.aiTree = "DBAI";
    info.extraFile = LuaParam::GetString(L, 5, "");
    info.extraTree = LuaParam::GetString(L, 6, "");
    info.personality = LuaParam::GetString(L, 7, "");
    info.difficulty = LuaParam::GetString(L, 8, "");
    info.extraName = LuaParam::GetString(L, 9, "");
    CMiniGameSystem::SetPed(info);
    return 0;
}

int cmdDodgeballEndGame(lua_State*) {
    CMiniGameSystem::End();
    return 0;
}

int cmdDodgeballGetWinner(lua_State* L) {
    LuaParam::PushInt(L, CMiniGameSystem::GetWinningTeam());
    return 1;
}

int cmdDodgeballEnableCamera(lua_State* L) {
    CMiniGameSystem::SetEnableCamera(LuaParam::GetBool(L, 0, false));
    return 0;
}

int cmdDodgeballEnableHud(lua_State* L) {
    CMiniGameSystem::SetEnableHud(LuaParam::GetBool(L, 0, false));
    return 0;
}

int cmdDodgeballPause(lua_State* L) {
    CMiniGameSystem::SetPaused(LuaParam::GetBool(L, 0, false));
    return 0;
}

int cmdDodgeballHelpMsg(lua_State* L) {
    CMiniGameSystem::SetHelp(LuaParam::GetBool(L, 0, false));
    return 0;
}
