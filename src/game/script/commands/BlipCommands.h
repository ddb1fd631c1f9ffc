#pragma once
// The scripts' radar blips: on points, point lists, save points, peds,
// vehicles, objects, props and pickups, named by the radar's unique index.
// Every blip a command makes belongs to the running script, with the 3D
// marker it draws, and goes when the script ends; a script holds at most
// as many as its list, and one more is refused (-1) rather than left on the
// radar unowned. The radar's range, visibility and icons are set here too.
struct lua_State;

int cmdBlipAddXYZ(lua_State* L);
int cmdBlipAddSave(lua_State* L);
int cmdBlipAddPoint(lua_State* L);
int cmdBlipRemove(lua_State* L);
int cmdBlipRemoveFromChar(lua_State* L);
int cmdBlipAddArrow(lua_State* L);
int cmdBlipAddObject(lua_State* L);
int cmdAddBlipForChar(lua_State* L);
int cmdAddBlipForCar(lua_State* L);
int cmdAddBlipForProp(lua_State* L);
int cmdAddBlipForPickup(lua_State* L);
int cmdBlipSetVisionConeAlwaysOn(lua_State* L);
int cmdBlipSetVisionConeCanSee(lua_State* L);
int cmdBlipSetSize(lua_State* L);
int cmdBlipSetMarkerSize(lua_State* L);
int cmdRadarSetVisibility(lua_State* L);
int cmdBlipSetShortRanged(lua_State* L);
int cmdBlipChangeIcon(lua_State* L);
int cmdRadarSetMinMax(lua_State* L);
int cmdRadarRestoreMinMax(lua_State* L);
int cmdRadarSetIndoorRange(lua_State* L);
int cmdBlipSetFlashing(lua_State* L);
int cmdRadarBusBlipSetVisible(lua_State* L);
