/*
 * Lua functions that control the button-history element on the HUD; each returns its count of
 * pushed results, two for cmdButtonHistoryGetFromHistory and none for the others.
 */
#pragma once
// The button-history element's commands: history lines, the sequence of
// buttons the player must enter and its three callbacks.
struct lua_State;

int cmdButtonHistorySetTimeDisplayed(lua_State* L);
int cmdButtonHistorySetNumButtonsDisplayed(lua_State* L);
int cmdButtonHistoryClearLine(lua_State* L);
int cmdButtonHistoryAddButton(lua_State* L);
int cmdButtonHistoryIgnoreController(lua_State* L);
int cmdButtonHistoryGetFromHistory(lua_State* L);
// For all three callbacks nil unbinds, and a missing argument changes nothing.
int cmdButtonHistorySetCallbackCorrectButton(lua_State* L);
int cmdButtonHistorySetCallbackPassed(lua_State* L);
int cmdButtonHistorySetCallbackFailed(lua_State* L);
int cmdButtonHistorySetSequenceTime(lua_State* L);
// Takes repeated groups of button, flag and seconds.
int cmdButtonHistoryAddSequenceTimeInterval(lua_State* L);
int cmdButtonHistoryAddSequenceTimeIntervalCharge(lua_State* L);
int cmdButtonHistoryIgnoreSequence(lua_State* L);
int cmdButtonHistoryEnableActionTreeInput(lua_State* L);
int cmdButtonHistoryAddSequence(lua_State* L);
int cmdButtonHistoryAddSequenceLocalText(lua_State* L);
int cmdButtonHistoryClearSequence(lua_State* L);
int cmdButtonHistoryAddChargeText(lua_State* L);
