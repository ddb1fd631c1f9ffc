#pragma once
// The chemistry (and shop) lesson's commands: the players' actions, the
// sequences' start, the feedback function, the game type, sabotage, the
// winner and the players. Each works on the current minigame only when it
// is the lesson; otherwise it gives its fallback, said once.
struct lua_State;

int cmdClassChemAddAction(lua_State* L);
int cmdClassChemResetAction(lua_State* L);
int cmdClassChemStartSeq(lua_State* L);
int cmdClassChemFeedbackCallback(lua_State* L);
int cmdClassChemSetGameType(lua_State* L);
int cmdClassChemSetSabotaged(lua_State* L);
int cmdClassChemGetWinner(lua_State* L);
int cmdClassChemSetPlayers(lua_State* L);
