#pragma once
// What the ped command files share: the ped argument that names the player
// by 0, the facing test and the loading of a tree file a script names.
#include "engine/script/LuaParam.h"
#include "game/script/ScriptEntities.h"
#include "game/world/World.h"

class ActionNode;
class CPed;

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
