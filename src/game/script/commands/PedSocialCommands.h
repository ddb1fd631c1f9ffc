#pragma once
// The ped commands of social behaviour: ignore lists, social overrides,
// responses and callbacks, attitudes between ped types, factions, gifts
// and stimuli.
struct lua_State;

int cmdPedRemovePedFromIgnoreList(lua_State* L);
int cmdPedAddPedToIgnoreList(lua_State* L);
int cmdPedIgnoreAttacks(lua_State* L);
int cmdPedIgnoreStimuli(lua_State* L);
// PedSocialOverrideLoad(action, file): the action's override node reads the
// file; restored when the script ends.
int cmdPedSocialOverrideLoad(lua_State* L);
int cmdPedUseSocialOverride(lua_State* L);
int cmdPedOverrideSocialResponseToStimulus(lua_State* L);
int cmdPedRegisterSocialCallback(lua_State* L);
int cmdPedSocialKeepAlive(lua_State* L);
int cmdPedSetTypeToTypeAttitude(lua_State* L);
int cmdPedGetTypeToTypeAttitude(lua_State* L);
int cmdPedSetDefaultTypeToTypeAttitude(lua_State* L);
int cmdPedResetTypeAttitudesToDefault(lua_State* L);
int cmdPedSetPedToTypeAttitude(lua_State* L);
int cmdPedGetPedToTypeAttitude(lua_State* L);
int cmdPedResetAttitudes(lua_State* L);
int cmdPedSetFaction(lua_State* L);
int cmdPedHasJustKilledPedOfType(lua_State* L);
int cmdPedHasGeneratedStimulusOfType(lua_State* L);
int cmdPedRemoveStimulus(lua_State* L);
int cmdPedIsSocializing(lua_State* L);
int cmdPedIsWantingToSocialize(lua_State* L);
int cmdPedGetEmotionTowardsPed(lua_State* L);
int cmdPedSetEmotionTowardsPed(lua_State* L);
int cmdPedSetWantsToSocializeWithPed(lua_State* L);
int cmdPedStopSocializing(lua_State* L);
int cmdPedSetRequiredGift(lua_State* L);
int cmdPedHasReceivedGift(lua_State* L);
int cmdPedAddBroadcastStimulus(lua_State* L);
int cmdPedRemoveBroadcastStimulus(lua_State* L);
int cmdPedSetSocialSubtitlesEnable(lua_State* L);
int cmdPedHasAggressed(lua_State* L);
int cmdPedClearHasAggressed(lua_State* L);
int cmdPedSetGlobalAttitude_Rumble(lua_State* L);
int cmdPedGetFaction(lua_State* L);
int cmdPedSetGlobalAttitude_IgnoreTruants(lua_State* L);
// PedCreateStimulus(subject, object, kind): nothing when the subject is
// busy socialising with someone other than the object, unless a player is
// involved.
int cmdPedCreateStimulus(lua_State* L);
int cmdPedEnableGiftRequirement(lua_State* L);
