#pragma once
// The commands that give a script's vehicle a job (go somewhere, follow a
// route or an entity, stop), steer the ambient traffic's models and speed,
// and set a vehicle's single attributes.
struct lua_State;

int cmdVehicleMoveToXYZ(lua_State* L);
int cmdVehicleFollowPath(lua_State* L);
int cmdVehicleSetCruiseSpeed(lua_State* L);
int cmdVehicleOverrideAmbientCruiseSpeed(lua_State* L);
int cmdVehicleOverrideAmbient(lua_State* L);
int cmdVehicleRevertToDefaultAmbient(lua_State* L);
int cmdVehicleStop(lua_State* L);
int cmdSetVehicleController(lua_State* L);
int cmdVehicleSetColours(lua_State* L);
int cmdVehicleSetOwner(lua_State* L);
int cmdVehicleSetAccelerationMult(lua_State* L);
int cmdBikeAddAttachment(lua_State* L);
int cmdVehicleSetDrivingMode(lua_State* L);
int cmdVehicleSetMission(lua_State* L);
int cmdVehicleSetStatus(lua_State* L);
int cmdVehicleFollowEntity(lua_State* L);
int cmdBikeSetPadlock(lua_State* L);
int cmdVehicleEnableSiren(lua_State* L);
int cmdCarGetDamageNumber(lua_State* L);
int cmdBikeJump(lua_State* L);
int cmdVehicleEnableEngine(lua_State* L);
int cmdVehicleGetHealth(lua_State* L);
int cmdVehicleSetStatic(lua_State* L);
int cmdVehicleSetNISSafe(lua_State* L);
int cmdVehicleSetEntityFlag(lua_State* L);
int cmdVehicleSirenAllwaysOn(lua_State* L);
int cmdVehicleBikeForceBoundingSphereUpdate(lua_State* L);
int cmdVehicleSetColor(lua_State* L);
