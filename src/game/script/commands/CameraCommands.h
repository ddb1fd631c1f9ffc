#pragma once
// The scripts' camera control.
struct lua_State;

// CameraReset(): the active camera put back to its start (behind the player
// for the follow camera) at the default field of view.
int cmdCameraReset(lua_State* L);
