#pragma once
// The commands that fill the gift requirements and give a ped the one that
// applies to it now.
struct lua_State;

int cmdPedModelCreateGiftRequirement(lua_State* L);
int cmdResetGiftRequirements(lua_State* L);
int cmdPedEnableGiftRequirement(lua_State* L);
