#pragma once
// The scripts' camera control: the active camera and its shot, follow
// targets, resets, fades, the field of view, wide screen, the conversation
// shot and the gates on camera changes. Changes of camera are requests the
// camera's own tree applies; a closed gate drops them.
struct lua_State;

// CameraSetShot(type, shot, [reset]): the shot (a number means none) on
// that camera, asking for the camera first (without a reset) when another
// is active; reset is read only with exactly three arguments.
int cmdCameraSetShot(lua_State* L);
// CameraReset(): the active camera put back to its start (behind the player
// for the follow camera) at the default field of view.
int cmdCameraReset(lua_State* L);
// CameraSetActive(type, [blend ms = 0], [reset = true]).
int cmdCameraSetActive(lua_State* L);
// CameraDefaultFOV(): the field-of-view lock off and the default field of
// view back. Pushes nothing.
int cmdCameraDefaultFOV(lua_State* L);
// CameraFade(ms, mode): mode 0 fades the screen to covered, mode 1 clears
// it, over ms milliseconds (a negative time: the door transition's fade-out
// or fade-in time); any other mode does nothing.
int cmdCameraFade(lua_State* L);
// CameraSetConvCam(shot, [blend], [group], [pedA], [pedB], [smooth],
// [recordOnly]): a shot of the conversation camera, which it switches to.
int cmdCameraSetConvCam(lua_State* L);
// CameraSetWidescreen(on, [animate]): the borders' target; with exactly two
// arguments and animate false they stand at once.
int cmdCameraWideScreen(lua_State* L);
// CameraFollowPed(ped) and CameraFollowEntity(object): the camera's target,
// then a reset; nothing for a handle that names nothing.
int cmdCameraFollowPed(lua_State* L);
int cmdCameraFollowEntity(lua_State* L);
// CameraReturnToPlayer([reset = true], [useSaved = false], [x, y, z]): the
// follow camera back, placed at the saved camera position or the point given
// when either is set.
int cmdCameraReturnToPlayer(lua_State* L);
// CameraAllowChange(on) and CameraAllowScriptedChange(on): the gates; either
// drops a pending request.
int cmdCameraAllowChange(lua_State* L);
int cmdCameraAllowScriptedChange(lua_State* L);
// CameraIsPointVisible(ignored, pointList): the list's first point within
// the view (a 2-unit sphere) with something between it and the camera.
int cmdCameraIsPointVisible(lua_State* L);
// CameraGetFOV(): the field of view (the zoom's while one holds).
int cmdCameraGetFOV(lua_State* L);
// CameraSetFOV(fov): the field of view, locked against later changes until
// CameraDefaultFOV. Pushes nothing.
int cmdCameraSetFOV(lua_State* L);
// CameraSetSecondTarget(ped): -1 clears it; a ped id that names nothing
// clears it too.
int cmdCameraSetSecondTarget(lua_State* L);
int cmdCameraSetNearPlane(lua_State* L);
int cmdCameraGetActive(lua_State* L);
int cmdCameraDebugActive(lua_State* L);
// CameraResetWithDirection(pointList): the active camera reset to look from
// its target towards the list's first point.
int cmdCameraResetWithDirection(lua_State* L);
// CameraResetWithDirection2(x, y, z): the same along a direction.
int cmdCameraResetWithDirection2(lua_State* L);
// CameraResetToPosition(x, y, z, flag).
int cmdCameraResetToPosition(lua_State* L);
// The follow camera's fight and vehicle shots (it is asked for first); the
// Default rows put the default shot back.
int cmdFollowCamSetFightShot(lua_State* L);
int cmdFollowCamSetVehicleShot(lua_State* L);
int cmdFollowCamDefaultVehicleShot(lua_State* L);
int cmdFollowCamDefaultFightShot(lua_State* L);
// CameraSetShotOnly(type, shot): that camera's shot, the active camera left.
int cmdCameraSetShotOnly(lua_State* L);
// CameraMgrUpdate(): one more camera update at once.
int cmdCameraMgrUpdate(lua_State* L);
// CameraGet169Mode(): the screen is set to 16:9.
int cmdCameraGet169Mode(lua_State* L);
int cmdCameraHoldFadeout(lua_State* L);
// The end picture under the fade: loaded (its 16:9 form on a wide screen),
// the fade's colour lifted off black for it, and both undone.
int cmdCameraFadeToSplashSetup(lua_State* L);
int cmdCameraFadeToSplashStart(lua_State* L);
int cmdCameraFadeToSplashEnd(lua_State* L);
