#pragma once
// The commands that fill the gift requirements.
struct lua_State;

int cmdPedModelCreateGiftRequirement(lua_State* L);
int cmdResetGiftRequirements(lua_State* L);
