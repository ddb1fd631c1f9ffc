#pragma once
// The carnival throwing games' and shooting galleries' commands: the balls
// left, the dunk tank's aim, the gallery's floating numbers and the duel's
// end. Each works on the current minigame only when it is that game.
struct lua_State;

int cmdCarnivalBallTossSetCount(lua_State* L);
int cmdCarnivalBallTossIncCount(lua_State* L);
int cmdCarnivalBallTossDecCount(lua_State* L);
int cmdCarnivalBallTossGetCount(lua_State* L);

int cmdCarnivalDunkTankGetTargetPos(lua_State* L);
int cmdCarnivalDunkTankSetCount(lua_State* L);
int cmdCarnivalDunkTankIncCount(lua_State* L);
int cmdCarnivalDunkTankDecCount(lua_State* L);
int cmdCarnivalDunkTankGetCount(lua_State* L);
int cmdCarnivalDunkTankStartAiming(lua_State* L);

int cmdCarnivalShootAddNumber(lua_State* L);
int cmdShootingGallery2PFinished(lua_State* L);
