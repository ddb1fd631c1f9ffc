#pragma once
// The scripts' camera control.
struct lua_State;

// CameraReset(): the active camera put back to its start (behind the player
// for the follow camera) at the default field of view.
int cmdCameraReset(lua_State* L);
// CameraFade(ms, mode): mode 0 fades the screen to covered, mode 1 clears
// it, over ms milliseconds (a negative time: the door transition's fade-out
// or fade-in time); any other mode does nothing.
int cmdCameraFade(lua_State* L);
