#pragma once
// The photography lesson's commands: its clock and trigger, its stored
// score values, its level, the location its start builds views from, and
// the verdicts and the view the script follows. Each works on the current
// minigame only when it is the photography lesson; otherwise it gives its
// fallback (nothing, false or 0) and says so once.
struct lua_State;

int cmdClassPhotography2PValidOperation(lua_State* L);
int cmdClassPhotography2PInvalidOperation(lua_State* L);
int cmdClassPhotography2PSetTimer(lua_State* L);
int cmdClassPhotography2PSetWarnTime(lua_State* L);
int cmdClassPhotography2PSetTrigFunc(lua_State* L);
int cmdClassPhotography2PSubtractTime(lua_State* L);
int cmdClassPhotography2PGetScorePercentage(lua_State* L);
int cmdClassPhotography2PSetScorePercentage(lua_State* L);
int cmdClassPhotography2PSetScoreMsg(lua_State* L);
int cmdClassPhotography2PSetLevel(lua_State* L);
int cmdClassPhotography2PSuccess(lua_State* L);
int cmdClassPhotography2PGetAngle(lua_State* L);
int cmdClassPhotography2PSetLocation(lua_State* L);
int cmdClassPhotography2PGetLocation(lua_State* L);
