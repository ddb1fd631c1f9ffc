#pragma once
// The ped commands of ally chains: a leader taking a follower.
struct lua_State;

// PedRecruitAlly(ped, ally, [flag]): the ally follows the ped, whether or not
// it would agree; with the third argument both peds' hand-in-hand flag
// takes its value, and without it the flag stays as it was.
int cmdPedRecruitAlly(lua_State* L);
