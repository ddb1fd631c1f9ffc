#pragma once
// The player commands on his condition and progress: health, the weapon in
// hand, the button lock, the HUD's detention meter and targeting rings,
// script-saved values and class grades, tiredness, upgrades, the reward
// store, his social overrides and the peds' answers to his social actions,
// and the time of his last attack.
struct lua_State;

int cmdPlayerGetHealth(lua_State* L);
int cmdPlayerSetHealth(lua_State* L);
int cmdPlayerSetInvulnerable(lua_State* L);
int cmdPlayerActivateCombatSphere(lua_State* L);
int cmdPlayerSetWeapon(lua_State* L);
int cmdPedAttackPlayer(lua_State* L);
int cmdPlayerGetPedIndex(lua_State* L);
int cmdPlayerSetEnableFirstPerson(lua_State* L);
int cmdPlayerLockButtonInputsExcept(lua_State* L);
int cmdDetentionMeterSetVisibility(lua_State* L);
int cmdPlayerIgnoreTargeting(lua_State* L);
int cmdPlayerHasWeapon(lua_State* L);
int cmdPlayerSetScriptSavedData(lua_State* L);
int cmdPlayerGetScriptSavedData(lua_State* L);
int cmdPlayerSetGrade(lua_State* L);
int cmdPlayerKilled(lua_State* L);
int cmdPlayerChangePhysicalState(lua_State* L);
int cmdPlayerGetPhysicalState(lua_State* L);
int cmdPlayerResetPhysicalState(lua_State* L);
int cmdPlayerRefreshPhysicalState(lua_State* L);
int cmdPlayerIsInStealthProp(lua_State* L);
int cmdPlayerUnlockUpgrade(lua_State* L);
int cmdPlayerHasUnlockedUpgrade(lua_State* L);
int cmdPlayerSocialOverrideLoad(lua_State* L);
int cmdPlayerSocialEnableOverrideAgainstPed(lua_State* L);
int cmdPlayerSocialDisableActionAgainstPed(lua_State* L);
int cmdPlayerRegisterSocialCallbackVsPed(lua_State* L);
int cmdPlayerClearRewardStore(lua_State* L);
int cmdPlayerGetNumberOfItemsAllowed(lua_State* L);
int cmdPlayerSuppressFailDisplayOnDeath(lua_State* L);
int cmdPlayerFellAsleep(lua_State* L);
int cmdPlayerRecordAttackTime(lua_State* L);
