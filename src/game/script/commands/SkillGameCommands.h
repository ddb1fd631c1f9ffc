#pragma once
// The commands of the skill games: keep-ups, lock picking, darts and the
// soccer kick. Each works on the current minigame only when it is that
// game; with another or none it does nothing and a query gives its
// fallback.
struct lua_State;

int cmdMGKeepUpsAddAction(lua_State* L);
int cmdMGKeepUpsStartSeq(lua_State* L);
int cmdMGKeepUpsGetLastAction(lua_State* L);
int cmdMGKeepUpsSetSpeedScale(lua_State* L);
int cmdMGKeepUpsSetFuncs(lua_State* L);

int cmdMGLockSetCombo(lua_State* L);

int cmdMGDartsStartAiming(lua_State* L);
int cmdMGDartsStopAiming(lua_State* L);
int cmdMGDartsIsAiming(lua_State* L);
int cmdMGDartsGetTargetPos(lua_State* L);
int cmdMGDartsGetTargetPoints(lua_State* L);
int cmdMGDartsSetPoints(lua_State* L);
int cmdMGDartsSetDart(lua_State* L);
int cmdMGDartsSetGame(lua_State* L);
int cmdMGDartsRemoveProjectiles(lua_State* L);

int cmdSoccerPAllowAim(lua_State* L);
int cmdSoccerPSetPed(lua_State* L);
int cmdSoccerPSetProjectile(lua_State* L);
int cmdSoccerPStartAiming(lua_State* L);
int cmdSoccerPStopAiming(lua_State* L);
int cmdSoccerPSetGoalArea(lua_State* L);
int cmdSoccerPSetTargetCount(lua_State* L);
int cmdSoccerPSetTarget(lua_State* L);
int cmdSoccerPSetMeterSpeed(lua_State* L);
int cmdSoccerPGetHitPos(lua_State* L);
int cmdSoccerPGetHitTarget(lua_State* L);
int cmdSoccerPSetBallsToKick(lua_State* L);
int cmdSoccerPSetHealthBarPosition(lua_State* L);
int cmdSoccerPSetPedsHealthBar(lua_State* L);
