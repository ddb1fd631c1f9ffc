#pragma once
// The geometry commands: the world's authored point lists, its placed
// models near a point (shown, hidden, faded, flag-tested), the entities
// scripts place as part of the world, and a thrown ball passing a socket.
struct lua_State;
class CVector;
class PointList;
class WorldPoint;

int cmdGetPointList(lua_State* L);
int cmdGetPointFromPointList(lua_State* L);
int cmdGetPointListSize(lua_State* L);
int cmdGeometryInstance(lua_State* L);
int cmdGeometryAlpha(lua_State* L);
int cmdCreatePersistentEntity(lua_State* L);
int cmdDeletePersistentEntity(lua_State* L);
int cmdHasBallTouchedSocketRadius(lua_State* L);
int cmdGetGeometryFlagState(lua_State* L);

// The number-th point of the list, counted from 1: anything at or below 1
// is the first point, anything past the end the last. Null for a list
// without points. Moves the list's own cursor.
WorldPoint* PointOfList(PointList& list, int number);

// Whether a projectile at p that moves d in the coming step passes within
// reach of s. The fraction of the step is taken from the y movement, or,
// for a step without any, from its largest component; a still projectile
// is tested where it is.
bool StepPassesPoint(const CVector& p, const CVector& d, const CVector& s, float reach);
