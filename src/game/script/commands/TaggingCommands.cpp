/*
 * Reports finished tags to scripts and passes their tagging switches on to g_Tagging, which holds
 * the state.
 */
#include "game/script/commands/TaggingCommands.h"

#include "engine/script/LuaParam.h"
#include "game/areas/TriggerManager.h"
#include "game/weapons/Tagging.h"

int cmdTaggingPedHasJustFinished(lua_State* L) {
    unsigned hash = 0;
    unsigned ped = 0;
    // The tag read is used up whether or not it is the asked ped's.
    bool finished = g_Tagging.GetTagCompleted(&hash, &ped);
    // The ped is compared only when exactly one argument is given; without it, a tag finished by
    // any ped counts.
    if (finished && LuaParam::GetParamCount(L) == 1) finished = ped == static_cast<unsigned>(LuaParam::GetInt(L, 0));
    LuaParam::PushBool(L, finished);
    // The index has meaning only when the first result is true; otherwise it is a plain 0.
    LuaParam::PushInt(L, finished ? g_TriggerManager.GetTriggerIndexFromHash(hash) : 0);
    return 2;
}

int cmdTaggingOnlyShowMissionTags(lua_State* L) {
    g_Tagging.m_onlyMissionTags = LuaParam::GetBool(L, 0, false) ? 1 : 0;
    return 0;
}

int cmdTaggingSetTVsState(lua_State* L) {
    g_Tagging.m_TVsOn = LuaParam::GetBool(L, 0, false) ? 1 : 0;
    return 0;
}

int cmdTaggingStartPersistentTag(lua_State*) {
    g_Tagging.StartSemiPersistentTag();
    return 0;
}

int cmdTaggingStopPersistentTag(lua_State*) {
    g_Tagging.StopSemiPersistentTag();
    return 0;
}
