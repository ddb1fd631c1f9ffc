#pragma once
// The commands that make, place, find and delete vehicles for a script, and
// the two operations the rest of the game shares with them: making a vehicle
// as a script does (the vehicle triggers and the garages make theirs this
// way too) and deleting one (a script's end purges its vehicles this way).
struct lua_State;

// A vehicle of the model at the place, facing the heading (radians), made
// for a mission and standing on the ground; its handle, or -1 when the pool
// is full, the model names no vehicle, or a car would stand where another
// vehicle stands. Bikes start parked and still. The caller lists the handle
// with its script. L may be null (no script asked).
int LuaCreateVehicle(lua_State* L, unsigned short model, float x, float y, float z, float heading);
// Deletes the vehicle of the handle, if it names one; no ped keeps riding it.
void DeleteVehicle(unsigned short handle);

int cmdVehicleCreateXYZ(lua_State* L);
int cmdVehicleDelete(lua_State* L);
int cmdVehicleRequestModel(lua_State* L);
int cmdVehicleDontCleanup(lua_State* L);
int cmdVehicleSetPosPoint(lua_State* L);
int cmdVehicleSetPosXYZ(lua_State* L);
int cmdVehicleIsInAreaXYZ(lua_State* L);
int cmdVehicleGetPosXYZ(lua_State* L);
int cmdVehicleIsInTrigger(lua_State* L);
int cmdVehicleFaceHeading(lua_State* L);
int cmdVehicleMakeAmbient(lua_State* L);
int cmdVehicleCreatePoint(lua_State* L);
int cmdVehicleFromDriver(lua_State* L);
int cmdVehicleFindInAreaXYZ(lua_State* L);
int cmdVehicleIsModel(lua_State* L);
int cmdVehicleGetModelId(lua_State* L);
int cmdVehicleIsValid(lua_State* L);
int cmdVehicleCreateCarGenerator(lua_State* L);
int cmdVehicleBikeGeneratorToggle(lua_State* L);
int cmdVehicleModelNotNeededAmbient(lua_State* L);
int cmdVehicleFindRandomSpawnPosition(lua_State* L);
int cmdCanCreateVehicleNearXYZ(lua_State* L);
int cmdGetCurrentNumOfAmbientBikes(lua_State* L);
