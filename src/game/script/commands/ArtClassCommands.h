/*
 * Declares the script commands that tune and query the two art minigames. Each has the form of a
 * Lua C function: it takes the state and returns how many results it left there, 1 for the lives
 * and failure code getters and 0 for the rest. The two groups run in parallel, and commands with
 * the same ending reach the same setter on different games. The two-player group adds settings for
 * the giant, the self-destruct radius and new edges.
 */
#pragma once
// The art games' commands: the one-player lesson's table (prefix MGCA_) and
// the two-player game's (prefix MGArt2P_). Setters change the pending
// tuning, read at the game's next start. Each works on the current minigame
// only when it is that art game; otherwise it gives its fallback (nothing,
// or 0), said once.
struct lua_State;

// Arguments are an index and a string key; a key that is not a string is ignored.
int cmdMGCA_SetLocaleStringKey(lua_State* L);
int cmdMGCA_SetTextureBank(lua_State* L);
int cmdMGCA_SetCompletionThreshold(lua_State* L);
int cmdMGCA_SetPlayerSpeed(lua_State* L);
int cmdMGCA_SetPathSpeedupFactor(lua_State* L);
int cmdMGCA_SetEnemySpeed(lua_State* L);
int cmdMGCA_SetEnemyInitialPeriod(lua_State* L);
int cmdMGCA_SetEnemyPeriod(lua_State* L);
int cmdMGCA_SetEnemyInstanceMax(lua_State* L);
int cmdMGCA_SetEnemyTotalMax(lua_State* L);
int cmdMGCA_SetEnemyCompletionSpawnThreshold(lua_State* L);
int cmdMGCA_SetExploderTimeOut(lua_State* L);
int cmdMGCA_SetExploderDebrisCount(lua_State* L);
int cmdMGCA_SetExploderDebrisSpeed(lua_State* L);
// Arguments are the type and then its placing: two corner numbers and a direction for the
// crawlers, x, y and a direction for the floater and the bouncer, x and y for the exploder.
int cmdMGCA_PreInstanceEnemy(lua_State* L);
int cmdMGCA_SetPowerUpSpeed(lua_State* L);
int cmdMGCA_SetPowerUpInitialPeriod(lua_State* L);
int cmdMGCA_SetPowerUpPeriod(lua_State* L);
int cmdMGCA_SetPowerUpInstanceMax(lua_State* L);
int cmdMGCA_SetPowerUpTotalMax(lua_State* L);
int cmdMGCA_SetPowerUpCompletionSpawnThreshold(lua_State* L);
int cmdMGCA_SetPowerUpDuration(lua_State* L);
int cmdMGCA_SetPowerUpSpeedBoostFactor(lua_State* L);
int cmdMGCA_SetPowerUpFreezeFactor(lua_State* L);
int cmdMGCA_SetSetPowerUpClearRadius(lua_State* L);
// Speed boost and reversal take two corner numbers and a direction; freeze and clear take x, y and
// a direction.
int cmdMGCA_PreInstancePowerUp(lua_State* L);
int cmdMGCA_SetLevelTimeout(lua_State* L);
int cmdMGCA_SetLives(lua_State* L);
// Gives 0 both for no lives left and for a lesson that is not current.
int cmdMGCA_GetLives(lua_State* L);
int cmdMGCA_SetDeckResolution(lua_State* L);
int cmdMGCA_GetFailureCode(lua_State* L);

int cmdMGArt2P_SetLocaleStringKey(lua_State* L);
int cmdMGArt2P_SetTextureBank(lua_State* L);
int cmdMGArt2P_SetCompletionThreshold(lua_State* L);
int cmdMGArt2P_SetPlayerSpeed(lua_State* L);
int cmdMGArt2P_SetPathSpeedupFactor(lua_State* L);
int cmdMGArt2P_SetEnemySpeed(lua_State* L);
int cmdMGArt2P_SetEnemyInitialPeriod(lua_State* L);
int cmdMGArt2P_SetEnemyPeriod(lua_State* L);
int cmdMGArt2P_SetEnemyInstanceMax(lua_State* L);
int cmdMGArt2P_SetEnemyTotalMax(lua_State* L);
int cmdMGArt2P_SetEnemyCompletionSpawnThreshold(lua_State* L);
int cmdMGArt2P_SetExploderTimeOut(lua_State* L);
int cmdMGArt2P_SetExploderDebrisCount(lua_State* L);
int cmdMGArt2P_SetExploderDebrisSpeed(lua_State* L);
int cmdMGArt2P_SetGiantStartGrowthTime(lua_State* L);
int cmdMGArt2P_SetGiantStartShrinkTime(lua_State* L);
int cmdMGArt2P_SetGiantGrowthRate(lua_State* L);
int cmdMGArt2P_SetGiantShrinkRate(lua_State* L);
int cmdMGArt2P_SetGiantMaxGrowthMultiple(lua_State* L);
// Takes the arguments of the one-player command, and also x and y for a giant when the game's
// shape includes that type.
int cmdMGArt2P_PreInstanceEnemy(lua_State* L);
int cmdMGArt2P_SetPowerUpSpeed(lua_State* L);
int cmdMGArt2P_SetPowerUpInitialPeriod(lua_State* L);
int cmdMGArt2P_SetPowerUpPeriod(lua_State* L);
int cmdMGArt2P_SetPowerUpInstanceMax(lua_State* L);
int cmdMGArt2P_SetPowerUpTotalMax(lua_State* L);
int cmdMGArt2P_SetPowerUpCompletionSpawnThreshold(lua_State* L);
int cmdMGArt2P_SetPowerUpDuration(lua_State* L);
int cmdMGArt2P_SetPowerUpSpeedBoostFactor(lua_State* L);
int cmdMGArt2P_SetPowerUpFreezeFactor(lua_State* L);
int cmdMGArt2P_SetPowerUpClearRadius(lua_State* L);
int cmdMGArt2P_SetSelfDestructRadius(lua_State* L);
int cmdMGArt2P_SetNewEdgeSlowFactor(lua_State* L);
// Same argument layouts as cmdMGCA_PreInstancePowerUp.
int cmdMGArt2P_PreInstancePowerUp(lua_State* L);
int cmdMGArt2P_SetLevelTimeout(lua_State* L);
int cmdMGArt2P_SetLives(lua_State* L);
int cmdMGArt2P_GetLives(lua_State* L);
int cmdMGArt2P_SetDeckResolution(lua_State* L);
int cmdMGArt2P_GetFailureCode(lua_State* L);
