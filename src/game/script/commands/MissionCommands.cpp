#include "game/script/commands/MissionCommands.h"

#include "engine/script/LuaParam.h"
#include "game/missions/MissionMgr.h"

// MissionSucceed([debug [, fadeOut]]): the calling mission passes.
int cmdMissionSucceed(lua_State* L) {
    g_MissionMgr.ScriptInst().MissionSucceed(LuaParam::GetBool(L, 0, false), LuaParam::GetBool(L, 1, true), false);
    return 0;
}

// MissionFail([debug [, showText [, text]]]): the calling mission fails with a
// fade-out.
int cmdMissionFail(lua_State* L) {
    g_MissionMgr.ScriptInst().MissionFail(LuaParam::GetBool(L, 0, false), false, false, true,
                                          LuaParam::GetBool(L, 1, true), LuaParam::GetString(L, 2, nullptr), false);
    return 0;
}

int cmdIsMissionFromRestart(lua_State* L) {
    LuaParam::PushBool(L, g_MissionMgr.ScriptInst().m_bFromRestart);
    return 1;
}

int cmdMissionGetCurrentName(lua_State* L) {
    CMissionRunInst& inst = g_MissionMgr.ScriptInst();
    char buffer[64];
    const char* name = inst.m_nMission >= 0 ? g_MissionMgr.GetMissionName(inst.m_nMission, buffer, sizeof(buffer)) : nullptr;
    if (name != nullptr)
        LuaParam::PushString(L, name);
    else
        LuaParam::PushNil(L);
    return 1;
}

