#pragma once
// The scripts' flights of the script camera: paths flown (from where the
// camera is, or from the path's first point), paths flown relative to a point
// or to the player, a fixed spot, what it looks at and how fast it turns;
// and the limit on the rotation of whichever camera is active. Every
// script-camera row asks for the script camera first, so each takes the
// camera away from the player.
struct lua_State;

// CameraSetPath(path, mode): nothing (the camera left alone) for an index
// that names no path.
int cmdCameraSetPath(lua_State* L);
// CameraSetRelativePath(path, pointList, scale, mode, [flag]): the path flown
// round the list's first point; the flag is read only with five arguments.
int cmdCameraSetRelativePath(lua_State* L);
// CameraSetSpeed(maxSpeed, acceleration, deceleration) along the path.
int cmdCameraSetSpeed(lua_State* L);
// CameraSetRotationSpeed(speed): how fast the look-at turns.
int cmdCameraSetRotationSpeed(lua_State* L);
// CameraLookAtPlayer(mode, [height]) and CameraLookAtObject(entity, type,
// mode, [height]): the height above the target read only when it is the last
// argument.
int cmdCameraLookAtPlayer(lua_State* L);
int cmdCameraLookAtObject(lua_State* L);
// CameraLookAtXYZ(x, y, z, mode).
int cmdCameraLookAtXYZ(lua_State* L);
// CameraLookAtPath(path, mode): the look-at point moves along the path.
int cmdCameraLookAtPath(lua_State* L);
// CameraLookAtPathSetSpeed(maxSpeed, acceleration, deceleration).
int cmdCameraLookAtPathSetSpeed(lua_State* L);
// Rows kept for old scripts that do nothing.
int cmdCameraSetConversationPath(lua_State* L);
int cmdCameraSetFieldPoints(lua_State* L);
int cmdCameraSetHeading(lua_State* L);
// CameraSetRotationLimit(yaw, pitch, dx, dy, dz): the camera kept within yaw
// degrees either side and pitch degrees up or down of the direction (the
// camera's forward now for a zero direction).
int cmdCameraSetRotationLimit(lua_State* L);
// CameraClearRotationLimit(): the limit off and its entity dropped.
int cmdCameraClearRotationLimit(lua_State* L);
// CameraSetXYZ(x, y, z, lx, ly, lz, [collide]): the script camera at the
// first point looking at the second; asked for only when it is not active.
int cmdCameraSetXYZ(lua_State* L);
// CameraSetPlayerRelativePath(path, scale, mode): the path flown round where
// the player stands now.
int cmdCameraSetPlayerRelativePath(lua_State* L);
// CameraSetRotationLimitRel(yaw, pitch, dx, dy, dz, entity, type): the limit
// with its direction turning with the entity (none when the handle names
// nothing).
int cmdCameraSetRotationLimitRel(lua_State* L);
