/*
 * Carries the script commands of the two art minigames to whichever of them is running. The
 * commands at the bottom only choose a game type and a setter; the templates above them look up
 * the current game, read the arguments in the form the setter needs and make the call. When the
 * current minigame is not the wanted one the lookup gives null, so setters do nothing and getters
 * push 0. Starting objects take a longer path: their arguments are packed into a record whose
 * layout depends on the object type.
 */
#include "game/script/commands/ArtClassCommands.h"

#include "engine/script/LuaParam.h"
#include "game/minigames/classes/ClassArt.h"
#include "game/minigames/classes/MGArt2P.h"
#include "game/script/commands/ClassLessonCommand.h"

namespace {

// Has no general body: only the two specialisations below exist, so using the helpers with another
// game type does not build. It lets each template find its game from the type alone.
template <class Game>
Game* ArtGame();
// Null unless the one-player lesson is the current minigame, so each caller tests the result
// before using it.
template <>
MGClassArt* ArtGame<MGClassArt>() {
    return CurrentLesson<MGClassArt>("art lesson");
}
// The same lookup for the two-player game; a one-player lesson in progress does not satisfy it.
template <>
MGArt2P* ArtGame<MGArt2P>() {
    return CurrentLesson<MGArt2P>("two-player art game");
}

// Arguments count from 0, and one that is absent reads as zero here and in ArtInt.
float ArtFloat(lua_State* L, int i) { return LuaParam::GetFloat(L, i, 0.0f); }
int ArtInt(lua_State* L, int i) { return LuaParam::GetInt(L, i, 0); }

// A setter of one value, or of one value of an enumerated type.
template <class Game, class Owner>
int ArtSet(lua_State* L, void (Owner::*set)(float)) {
    // The caller names Game, while Owner is deduced from the member pointer. With
    // &ArtLesson::SetLives, Owner is ArtLesson even though the game is MGClassArt, and the call
    // compiles because the game type derives from it. That is how one template serves both the
    // shared setters and those MGArt2P adds.
    if (Game* game = ArtGame<Game>()) (game->*set)(ArtFloat(L, 0));
    return 0;
}
// The overload is picked by the setter's parameter list, so changing a setter's parameter type
// also changes how the script's argument is read, with no edit to the command itself.
template <class Game, class Owner>
int ArtSet(lua_State* L, void (Owner::*set)(int)) {
    if (Game* game = ArtGame<Game>()) (game->*set)(ArtInt(L, 0));
    return 0;
}
// The value passes through a signed int before the conversion, so scripts should give zero or
// more.
template <class Game, class Owner>
int ArtSet(lua_State* L, void (Owner::*set)(unsigned)) {
    if (Game* game = ArtGame<Game>()) (game->*set)(unsigned(ArtInt(L, 0)));
    return 0;
}
// The first script argument picks the type and the second is its value: a call with (2, 0.5)
// becomes set(2, 0.5f).
template <class Game, class Owner>
int ArtSet(lua_State* L, void (Owner::*set)(int, float)) {
    if (Game* game = ArtGame<Game>()) (game->*set)(ArtInt(L, 0), ArtFloat(L, 1));
    return 0;
}
// Like the overload above, but with a whole number as the value; only that second argument is
// turned into unsigned.
template <class Game, class Owner>
int ArtSet(lua_State* L, void (Owner::*set)(int, unsigned)) {
    if (Game* game = ArtGame<Game>()) (game->*set)(ArtInt(L, 0), unsigned(ArtInt(L, 1)));
    return 0;
}

// Takes an index and then a key. The key must be a string; with anything else the call leaves the
// stored key alone.
template <class Game>
int ArtSetKey(lua_State* L) {
    Game* game = ArtGame<Game>();
    if (game != nullptr && LuaParam::IsString(L, 1)) game->SetLocaleStringKey(ArtInt(L, 0), LuaParam::GetString(L, 1));
    return 0;
}

// The record's values follow from the type: corner and direction for what
// crawls, position and direction for what floats, the position alone for
// the exploder and the giant; none for a type that builds nothing.
template <class Game>
int ArtPreInstance(lua_State* L, bool enemy) {
    Game* game = ArtGame<Game>();
    if (game == nullptr) return 0;
    // Filled field by field below; what a type does not use stays as the record's own construction
    // left it.
    art::PreInstanceObjectInfo info;
    info.isEnemy = enemy;
    const int type = ArtInt(L, 0);
    info.kind = uint32_t(type);
    // The enemy flag decides which enumeration the type number is compared with, so the same
    // number can mean a crawler in one command and a power-up in the other.
    const bool crawls = enemy ? (type == art::ENEMY_CRAWLER || type == art::ENEMY_FAST_CRAWLER)
                              : (type == art::POWERUP_SPEED_BOOST || type == art::POWERUP_REVERSAL);
    const bool floats = enemy ? (type == art::ENEMY_FLOATER || type == art::ENEMY_BOUNCER)
                              : (type == art::POWERUP_FREEZE || type == art::POWERUP_CLEAR);
    // Only enemies can be placed by position alone. The giant also needs a game whose enemy type
    // count exceeds its number: if the giant were type n, a game with n enemy types would fail the
    // test and one with n + 1 would pass.
    const bool placed =
        enemy && (type == art::ENEMY_EXPLODER || (type == art::ENEMY_GIANT && game->Shape().enemyTypes > type));
    // Argument 0 is the type in each layout. Crawling objects read two whole numbers for the
    // corner and then a direction, while the others read x and y as floats from the same two
    // positions.
    if (crawls) {
        info.SetCorner(unsigned(ArtInt(L, 1)), unsigned(ArtInt(L, 2)));
        info.direction = uint32_t(ArtInt(L, 3));
    } else if (floats || placed) {
        info.SetPosition(CVector2D(ArtFloat(L, 1), ArtFloat(L, 2)));
        // The exploder and the giant have no direction, so a fourth argument given for them is not
        // read.
        if (floats) info.direction = uint32_t(ArtInt(L, 3));
    }
    // Reached for every type, including one that matched no layout above; such a record carries
    // only its kind and the enemy flag.
    game->PreInstanceGameObject(info);
    return 0;
}

// The 0 for a game that is not current looks the same to the script as a game with no lives left.
template <class Game>
int ArtPushLives(lua_State* L) {
    const Game* game = ArtGame<Game>();
    LuaParam::PushInt(L, game != nullptr ? int(game->GetLives()) : 0);
    return 1;
}

// Works like ArtPushLives, so a 0 may also mean that the wanted game is not the current one.
template <class Game>
int ArtPushFailure(lua_State* L) {
    const Game* game = ArtGame<Game>();
    LuaParam::PushInt(L, game != nullptr ? int(game->GetFailureCode()) : 0);
    return 1;
}

}  // namespace

// Here begin the one-player commands. Each fixes the game type to MGClassArt, so none of them can
// reach the two-player game.
int cmdMGCA_SetLocaleStringKey(lua_State* L) {
    return ArtSetKey<MGClassArt>(L);
}

int cmdMGCA_SetTextureBank(lua_State* L) {
    // The setter belongs to ArtLesson, which both games share, so the two-player command passes
    // the same member pointer and differs only in the game type.
    return ArtSet<MGClassArt>(L, &ArtLesson::SetTextureBank);
}

int cmdMGCA_SetCompletionThreshold(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetCompletionThreshold);
}

int cmdMGCA_SetPlayerSpeed(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPlayerSpeed);
}

int cmdMGCA_SetPathSpeedupFactor(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPathSpeedupFactor);
}

int cmdMGCA_SetEnemySpeed(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetEnemySpeed);
}

int cmdMGCA_SetEnemyInitialPeriod(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetEnemyInitialPeriod);
}

int cmdMGCA_SetEnemyPeriod(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetEnemyPeriod);
}

int cmdMGCA_SetEnemyInstanceMax(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetEnemyInstanceMax);
}

int cmdMGCA_SetEnemyTotalMax(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetEnemyTotalMax);
}

int cmdMGCA_SetEnemyCompletionSpawnThreshold(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetEnemyCompletionSpawnThreshold);
}

int cmdMGCA_SetExploderTimeOut(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetExploderTimeOut);
}

int cmdMGCA_SetExploderDebrisCount(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetExploderDebrisCount);
}

int cmdMGCA_SetExploderDebrisSpeed(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetExploderDebrisSpeed);
}

// The true selects the enemy types; the power-up command shares the same code with false.
int cmdMGCA_PreInstanceEnemy(lua_State* L) {
    return ArtPreInstance<MGClassArt>(L, true);
}

int cmdMGCA_SetPowerUpSpeed(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPowerUpSpeed);
}

int cmdMGCA_SetPowerUpInitialPeriod(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPowerUpInitialPeriod);
}

int cmdMGCA_SetPowerUpPeriod(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPowerUpPeriod);
}

int cmdMGCA_SetPowerUpInstanceMax(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPowerUpInstanceMax);
}

int cmdMGCA_SetPowerUpTotalMax(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPowerUpTotalMax);
}

int cmdMGCA_SetPowerUpCompletionSpawnThreshold(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPowerUpCompletionSpawnThreshold);
}

int cmdMGCA_SetPowerUpDuration(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPowerUpDuration);
}

int cmdMGCA_SetPowerUpSpeedBoostFactor(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPowerUpSpeedBoostFactor);
}

int cmdMGCA_SetPowerUpFreezeFactor(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPowerUpFreezeFactor);
}

// The function name has Set twice, here and in the header, but it reaches the same setter as
// cmdMGArt2P_SetPowerUpClearRadius.
int cmdMGCA_SetSetPowerUpClearRadius(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetPowerUpClearRadius);
}

int cmdMGCA_PreInstancePowerUp(lua_State* L) {
    return ArtPreInstance<MGClassArt>(L, false);
}

int cmdMGCA_SetLevelTimeout(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetLevelTimeout);
}

int cmdMGCA_SetLives(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetLives);
}

int cmdMGCA_GetLives(lua_State* L) {
    return ArtPushLives<MGClassArt>(L);
}

int cmdMGCA_SetDeckResolution(lua_State* L) {
    return ArtSet<MGClassArt>(L, &ArtLesson::SetDeckResolution);
}

int cmdMGCA_GetFailureCode(lua_State* L) {
    return ArtPushFailure<MGClassArt>(L);
}

// Here begin the two-player commands, which repeat the set above with MGArt2P as the game type and
// add a few of their own.
int cmdMGArt2P_SetLocaleStringKey(lua_State* L) {
    return ArtSetKey<MGArt2P>(L);
}

int cmdMGArt2P_SetTextureBank(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetTextureBank);
}

int cmdMGArt2P_SetCompletionThreshold(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetCompletionThreshold);
}

int cmdMGArt2P_SetPlayerSpeed(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPlayerSpeed);
}

int cmdMGArt2P_SetPathSpeedupFactor(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPathSpeedupFactor);
}

int cmdMGArt2P_SetEnemySpeed(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetEnemySpeed);
}

int cmdMGArt2P_SetEnemyInitialPeriod(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetEnemyInitialPeriod);
}

int cmdMGArt2P_SetEnemyPeriod(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetEnemyPeriod);
}

int cmdMGArt2P_SetEnemyInstanceMax(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetEnemyInstanceMax);
}

int cmdMGArt2P_SetEnemyTotalMax(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetEnemyTotalMax);
}

int cmdMGArt2P_SetEnemyCompletionSpawnThreshold(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetEnemyCompletionSpawnThreshold);
}

int cmdMGArt2P_SetExploderTimeOut(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetExploderTimeOut);
}

int cmdMGArt2P_SetExploderDebrisCount(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetExploderDebrisCount);
}

int cmdMGArt2P_SetExploderDebrisSpeed(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetExploderDebrisSpeed);
}

// The five giant settings are members of MGArt2P and not of ArtLesson, so Owner is deduced as
// MGArt2P and the one-player table has no counterpart.
int cmdMGArt2P_SetGiantStartGrowthTime(lua_State* L) {
    return ArtSet<MGArt2P>(L, &MGArt2P::SetGiantStartGrowthTime);
}

int cmdMGArt2P_SetGiantStartShrinkTime(lua_State* L) {
    return ArtSet<MGArt2P>(L, &MGArt2P::SetGiantStartShrinkTime);
}

int cmdMGArt2P_SetGiantGrowthRate(lua_State* L) {
    return ArtSet<MGArt2P>(L, &MGArt2P::SetGiantGrowthRate);
}

int cmdMGArt2P_SetGiantShrinkRate(lua_State* L) {
    return ArtSet<MGArt2P>(L, &MGArt2P::SetGiantShrinkRate);
}

int cmdMGArt2P_SetGiantMaxGrowthMultiple(lua_State* L) {
    return ArtSet<MGArt2P>(L, &MGArt2P::SetGiantMaxGrowthMultiple);
}

// Shares the record building with the one-player lesson; whether a giant gets its position depends
// on the enemy type count in this game's shape.
int cmdMGArt2P_PreInstanceEnemy(lua_State* L) {
    return ArtPreInstance<MGArt2P>(L, true);
}

int cmdMGArt2P_SetPowerUpSpeed(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPowerUpSpeed);
}

int cmdMGArt2P_SetPowerUpInitialPeriod(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPowerUpInitialPeriod);
}

int cmdMGArt2P_SetPowerUpPeriod(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPowerUpPeriod);
}

int cmdMGArt2P_SetPowerUpInstanceMax(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPowerUpInstanceMax);
}

int cmdMGArt2P_SetPowerUpTotalMax(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPowerUpTotalMax);
}

int cmdMGArt2P_SetPowerUpCompletionSpawnThreshold(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPowerUpCompletionSpawnThreshold);
}

int cmdMGArt2P_SetPowerUpDuration(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPowerUpDuration);
}

int cmdMGArt2P_SetPowerUpSpeedBoostFactor(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPowerUpSpeedBoostFactor);
}

int cmdMGArt2P_SetPowerUpFreezeFactor(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPowerUpFreezeFactor);
}

int cmdMGArt2P_SetPowerUpClearRadius(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetPowerUpClearRadius);
}

// This and the edge slow factor below are again MGArt2P's own settings, while the neighbouring
// power-up ones are shared.
int cmdMGArt2P_SetSelfDestructRadius(lua_State* L) {
    return ArtSet<MGArt2P>(L, &MGArt2P::SetSelfDestructRadius);
}

int cmdMGArt2P_SetNewEdgeSlowFactor(lua_State* L) {
    return ArtSet<MGArt2P>(L, &MGArt2P::SetNewEdgeSlowFactor);
}

int cmdMGArt2P_PreInstancePowerUp(lua_State* L) {
    return ArtPreInstance<MGArt2P>(L, false);
}

int cmdMGArt2P_SetLevelTimeout(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetLevelTimeout);
}

int cmdMGArt2P_SetLives(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetLives);
}

// Reads a single lives value from the game and takes no player argument.
int cmdMGArt2P_GetLives(lua_State* L) {
    return ArtPushLives<MGArt2P>(L);
}

int cmdMGArt2P_SetDeckResolution(lua_State* L) {
    return ArtSet<MGArt2P>(L, &ArtLesson::SetDeckResolution);
}

int cmdMGArt2P_GetFailureCode(lua_State* L) {
    return ArtPushFailure<MGArt2P>(L);
}
