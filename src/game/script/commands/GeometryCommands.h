#pragma once
// The geometry commands that read the world's authored point lists.
struct lua_State;
class PointList;
class WorldPoint;

int cmdGetPointList(lua_State* L);
int cmdGetPointFromPointList(lua_State* L);
int cmdGetPointListSize(lua_State* L);

// The number-th point of the list, counted from 1: anything at or below 1
// is the first point, anything past the end the last. Null for a list
// without points. Moves the list's own cursor.
WorldPoint* PointOfList(PointList& list, int number);
