#pragma once
// The ped commands of action trees (loading, overriding and unloading tree
// files, putting peds on nodes, asking what they play), conversations, the
// secondary health bar, character triggers, effects on a ped and a few
// global ped switches.
struct lua_State;

int cmdPedSetAlpha(lua_State* L);
int cmdDebugMemCheck(lua_State* L);
int cmdPedSetStatsType(lua_State* L);
int cmdPedSetAITree(lua_State* L);
int cmdPedSetActionTree(lua_State* L);
int cmdPedIsCurrentAnim(lua_State* L);
int cmdPedSetAnim(lua_State* L);
int cmdPedIsAnimFlagSet(lua_State* L);
// PedCharacterTrigger(model, point list (index or name), radius, start
// node, conversation file); also the row PedCharacterTriggerDelete.
int cmdPedCharacterTrigger(lua_State* L);
int cmdPedSetActionNode(lua_State* L);
int cmdPedSetTaskNode(lua_State* L);
int cmdPedStartConversation(lua_State* L);
int cmdPedShowHealthBar(lua_State* L);
int cmdPedHideHealthBar(lua_State* L);
int cmdShowGeneralHealthBar(lua_State* L);
int cmdHideGeneralHealthBar(lua_State* L);
int cmdSetGeneralHealthBar(lua_State* L);
int cmdPedShowHealthBarInFPmode(lua_State* L);
int cmdPedSetFightingSystem(lua_State* L);
int cmdUnLoadBranch(lua_State* L);
int cmdLoad(lua_State* L);
int cmdResolveActionTreeReferences(lua_State* L);
int cmdPedOverrideActionTreeReference(lua_State* L);
int cmdPedInConversation(lua_State* L);
int cmdPedSetControllerID(lua_State* L);
int cmdPedIsPlaying(lua_State* L);
int cmdPedMePlaying(lua_State* L);
int cmdPedSetAIButes(lua_State* L);
int cmdPedGetNodeTime(lua_State* L);
int cmdPedAlwaysUpdateAnimation(lua_State* L);
int cmdConversationMovePeds(lua_State* L);
int cmdPedActionControllerUpdate(lua_State* L);
int cmdPedSetGlobalSleep(lua_State* L);
int cmdPedIsDoingTask(lua_State* L);
int cmdPedAttachEffect(lua_State* L);
int cmdPedDetachAndKillEffect(lua_State* L);
int cmdLoadActionTree(lua_State* L);
int cmdPedSetHealthBarQuiet(lua_State* L);
