#pragma once
// The geography lesson's commands: the pin and miss verdicts, the clock,
// its warning and trigger, the score, the score messages, the level, the
// success and the two-player mode. Each works on the current minigame only
// when it is the lesson; otherwise it gives its fallback, said once.
struct lua_State;

int cmdClassGeographyValidOperation(lua_State* L);
int cmdClassGeographyInvalidOperation(lua_State* L);
int cmdClassGeographySetTimer(lua_State* L);
int cmdClassGeographySetWarnTime(lua_State* L);
int cmdClassGeographySetTrigFunc(lua_State* L);
int cmdClassGeographySubtractTime(lua_State* L);
int cmdClassGeographyGetScorePercentage(lua_State* L);
int cmdClassGeographySetScorePercentage(lua_State* L);
int cmdClassGeographySetScoreMsg(lua_State* L);
int cmdClassGeographySetLevel(lua_State* L);
int cmdClassGeographySuccess(lua_State* L);
int cmdClassGeographySet2Player(lua_State* L);
