#pragma once
// The dodgeball match's script commands: make, start, fill, pause, show and
// end the match through the minigame system.
struct lua_State;

int cmdDodgeballInit(lua_State* L);
int cmdDodgeballTerm(lua_State* L);
int cmdDodgeballStartGame(lua_State* L);
int cmdDodgeballIsActive(lua_State* L);
int cmdDodgeballSetPed(lua_State* L);
int cmdDodgeballEndGame(lua_State* L);
int cmdDodgeballGetWinner(lua_State* L);
int cmdDodgeballEnableCamera(lua_State* L);
int cmdDodgeballEnableHud(lua_State* L);
int cmdDodgeballPause(lua_State* L);
int cmdDodgeballHelpMsg(lua_State* L);
