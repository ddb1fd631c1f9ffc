/*
 * Lets Lua scripts read and change the state of the carnival minigames. Each command first asks
 * for the current minigame as the class it serves and works on that object directly, so nothing is
 * kept here between calls. With another game or none, the commands that change something do
 * nothing, while those that answer push a neutral value, so a script gets the same number of
 * results either way. The integer a command returns is that number of results.
 */
#include "game/script/commands/CarnivalGameCommands.h"

#include "engine/script/LuaParam.h"
#include "game/minigames/CarnivalBaseballToss.h"
#include "game/minigames/CarnivalDunkTank.h"
#include "game/minigames/CarnivalShooting.h"
#include "game/minigames/CarnivalShooting2P.h"

namespace {

// The current game when it is of that class; another game's fields are not
// these commands'.
template <class Game>
Game* CurrentCarnivalGame() {
    return Minigame::CurrentAs<Game>();
}

// Only zero or more is stored. The fallback -1 makes a missing argument leave the count alone:
// with 5 in count, 3 gives 3, 0 gives 0 and -1 keeps 5.
void SetBallCount(lua_State* L, int& count) {
    const int value = LuaParam::GetInt(L, 0, -1);
    if (value >= 0) count = value;
}

}  // namespace

int cmdCarnivalBallTossSetCount(lua_State* L) {
    if (auto* game = CurrentCarnivalGame<CarnivalBaseballToss>()) SetBallCount(L, game->m_nBallCount);
    return 0;
}

int cmdCarnivalBallTossIncCount(lua_State*) {
    if (auto* game = CurrentCarnivalGame<CarnivalBaseballToss>()) ++game->m_nBallCount;
    return 0;
}

int cmdCarnivalBallTossDecCount(lua_State*) {
    // Counting down is left to the game's own method, unlike counting up, which changes the field
    // directly.
    if (auto* game = CurrentCarnivalGame<CarnivalBaseballToss>()) game->DecCount();
    return 0;
}

int cmdCarnivalBallTossGetCount(lua_State* L) {
    const auto* game = CurrentCarnivalGame<CarnivalBaseballToss>();
    LuaParam::PushInt(L, game != nullptr ? game->m_nBallCount : 0);
    return 1;
}

int cmdCarnivalDunkTankGetTargetPos(lua_State* L) {
    const auto* game = CurrentCarnivalGame<CarnivalDunkTank>();
    // The origin stands in when the dunk tank is not current, so three numbers are pushed in
    // either case.
    const CVector at = game != nullptr ? game->GetTargetPos() : CVector(0.0f, 0.0f, 0.0f);
    LuaParam::PushFloat(L, at.x);
    LuaParam::PushFloat(L, at.y);
    LuaParam::PushFloat(L, at.z);
    return 3;
}

int cmdCarnivalDunkTankSetCount(lua_State* L) {
    if (auto* game = CurrentCarnivalGame<CarnivalDunkTank>()) SetBallCount(L, game->m_nBallCount);
    return 0;
}

int cmdCarnivalDunkTankIncCount(lua_State*) {
    if (auto* game = CurrentCarnivalGame<CarnivalDunkTank>()) ++game->m_nBallCount;
    return 0;
}

int cmdCarnivalDunkTankDecCount(lua_State*) {
    if (auto* game = CurrentCarnivalGame<CarnivalDunkTank>()) game->DecCount();
    return 0;
}

int cmdCarnivalDunkTankGetCount(lua_State* L) {
    const auto* game = CurrentCarnivalGame<CarnivalDunkTank>();
    LuaParam::PushInt(L, game != nullptr ? game->m_nBallCount : 0);
    return 1;
}

int cmdCarnivalDunkTankStartAiming(lua_State*) {
    if (auto* game = CurrentCarnivalGame<CarnivalDunkTank>()) game->StartAiming();
    return 0;
}

int cmdCarnivalShootAddNumber(lua_State* L) {
    auto* game = CurrentCarnivalGame<CarnivalShooting>();
    if (game == nullptr) return 0;
    // Argument 0 is the number and 1 to 3 are its position as x, y and z.
    game->AddNumber(LuaParam::GetInt(L, 0, 0),
                    CVector(LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f), LuaParam::GetFloat(L, 3, 0.0f)));
    return 0;
}

int cmdShootingGallery2PFinished(lua_State* L) {
    const auto* game = CurrentCarnivalGame<CarnivalShooting2P>();
    // The null test has to come first, as it keeps m_bFinished from being read without a game.
    LuaParam::PushBool(L, game != nullptr && game->m_bFinished);
    return 1;
}
