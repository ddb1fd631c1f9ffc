#pragma once
// The operations the ped commands share with each other and with the rest of
// the game: making, deleting and finding peds, handing them to the ambient
// world, the script speed index, points of point lists, placing and turning
// peds, the ped argument that names the player by 0, the facing test and the
// loading of a tree file a script names.
#include "base/Vector.h"
#include "base/containers/DynamicSizeVector.h"
#include "engine/script/LuaParam.h"
#include "game/script/ScriptEntities.h"
#include "game/world/World.h"

struct lua_State;
class ActionNode;
class CPed;
class PointList;
class WorldPoint;

// A ped of the model at (x, y, z), snapped to 0.01 above the ground found
// below a point 1.0 higher (as given when none), turned to heading (radians;
// exactly 0 sets the orientation to zero). The model is loaded at once when
// it is not, and kept by the current script. makeRoom lets the population
// free pool slots first. The ped's id, or -1 when the pool is full.
int CreatePed(lua_State* L, int model, float x, float y, float z, float heading, bool makeRoom);
// As CreatePed, but one ped (the furthest) makes way when the pool is full,
// the ground is searched from the point itself upward and a model that was
// loaded already is not kept by the script.
int CreatePedWithAdjustedHeading(lua_State* L, int model, float x, float y, float z, float heading);
// Deletes the ped the handle names; the player (type 3) never.
void DeletePed(unsigned int handle, EntityTypeEnum type);
// The ids of every live ped, not fading out or about to be removed, inside
// the box of that centre and half sizes; true when any.
bool FindPedsInArea(DynamicSizeVector<int>* out, float x, float y, float z, float halfX, float halfY, float halfZ);
// The ped leaves the current script to the ambient world; releaseModel lets
// its model stop being mission-required. Argument 1 (default true) says
// whether it takes a gift requirement.
void PedMakeAmbient(lua_State* L, unsigned int handle, bool releaseModel);
// Marks the ped as a stealth mission ped (or not) with its radar blip.
void SetStealthMissionPed(CPed* ped, bool on);

// Point n of the list, counting from 1: 0 and 1 give the first, a number
// past the end the last. Null for a missing or empty list.
WorldPoint* SelectPoint(PointList* list, int n);
// The list of a script's point list id (taken as 16 bits); null for none.
PointList* ScriptPointList(int id);
// A point's heading (degrees) as a placed ped's heading in radians.
float PointHeadingForPed(float degrees);

// The move speed of a script speed index (walk 0.3, 0.7, 1.1, 1.5, -1.0 for
// index 4); the default for any other value or none.
float LuaGetIntentionSpeed(lua_State* L, int index, float dflt);
inline float LuaGetIntentionSpeed(lua_State* L, int index) { return LuaGetIntentionSpeed(L, index, 0.3f); }
// Point n of the list argument i names: its position and world-editor
// heading. False (pos and heading untouched) when the list does not exist.
bool GetPointPosHeading(lua_State* L, int index, CVector& pos, float& heading, int n);
// Teleports the ped (the player through the area transitions, a ped in a
// vehicle with its vehicle); a height at or below the lowest ground reads
// the ground height.
void PedSetPos(CPed* ped, const CVector& position);
// 0 turns at once; any other value turns through an objective.
enum InterpEnum : int { kInterpNow = 0, kInterpObjective = 1 };
void PedFaceCoord(CPed* ped, InterpEnum interp, const CVector& position);
void PedFaceHeading(CPed* ped, InterpEnum interp, float heading);

// Argument i as a ped, where 0 names the player; null when it names nothing.
inline CPed* GetPedOrPlayer(lua_State* L, int i) {
    if (LuaParam::IsInt(L, i) && LuaParam::GetInt(L, i) == 0) return FindPlayerPed();
    return GetPed(L, i, nullptr);
}

// True when (x, y) lies within the cone of `angle` degrees around the ped's
// forward direction (half to each side); heights play no part.
bool PedIsFacingCoord(CPed* ped, float angle, float x, float y, float z);

// Loads a tree file for a script unless a script holds it already: the
// loaded tree, or null when held already, refused or not loadable.
ActionNode* ScriptLoadActionTree(const char* file);
