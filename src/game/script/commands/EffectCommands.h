#pragma once
// The effect commands: script and area effects by number, falling leaves
// along a point list, window glows, a few screen filters and the ped shadow
// distance.
struct lua_State;

int cmdEffectRegisterInArea(lua_State* L);
int cmdEffectUnregisterInArea(lua_State* L);
int cmdEffectKill(lua_State* L);
int cmdEffectSlowKill(lua_State* L);
int cmdEffectCreate(lua_State* L);
int cmdEffectIsRunning(lua_State* L);
int cmdEffectSetPosition(lua_State* L);
int cmdEffectSetDirection(lua_State* L);
int cmdEffectSetSphereDirection(lua_State* L);
int cmdEffectAddLeavesInArea(lua_State* L);
int cmdEffectAddWindowGlowInArea(lua_State* L);
int cmdEffectSetNightOnly(lua_State* L);
int cmdEffectSetGymnFireOn(lua_State* L);
int cmdEffectSetGymnFireAlpha(lua_State* L);
int cmdEffectBlindedbyMud(lua_State* L);
int cmdDoublePedShadowDistance(lua_State* L);
int cmdEffectTurnOffWindowGlowInArea(lua_State* L);
int cmdEffectTurnOnWindowGlowInArea(lua_State* L);
