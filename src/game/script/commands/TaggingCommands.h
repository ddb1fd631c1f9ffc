#pragma once
// The commands that read the tags the player finishes and steer which tags
// and TV shows are shown.
struct lua_State;

int cmdTaggingPedHasJustFinished(lua_State* L);
int cmdTaggingOnlyShowMissionTags(lua_State* L);
int cmdTaggingSetTVsState(lua_State* L);
int cmdTaggingStartPersistentTag(lua_State* L);
int cmdTaggingStopPersistentTag(lua_State* L);
