#pragma once
// The biology lesson's commands: the clock and its trigger function, the
// animal, the game type, success and the bad-move and gross-out flags. Each
// works on the current minigame only when it is the lesson; otherwise it
// gives its fallback, said once.
struct lua_State;

int cmdClassBiologyValidOperation(lua_State* L);
int cmdClassBiologyInvalidOperation(lua_State* L);
int cmdClassBiologySetTimer(lua_State* L);
int cmdClassBiologySetWarnTime(lua_State* L);
int cmdClassBiologySetTrigFunc(lua_State* L);
int cmdClassBiologySubtractTime(lua_State* L);
int cmdClassBiologyGetScorePercentage(lua_State* L);
int cmdClassBiologySetScorePercentage(lua_State* L);
int cmdClassBiologySetAnimal(lua_State* L);
int cmdClassBiologySuccess(lua_State* L);
int cmdClassBiologySetGameType(lua_State* L);
int cmdClassBiologyIsBadMove(lua_State* L);
int cmdClassBiologyIsGrossOut(lua_State* L);
int cmdClassBiologyResetBadMove(lua_State* L);
int cmdClassBiologyResetGrossOut(lua_State* L);
