#include "game/script/commands/LawnMowingCommands.h"

#include "engine/script/LuaParam.h"
#include "game/minigames/LawnMowing.h"
#include "game/script/ScriptEntities.h"

namespace {

// The current game when it is the lawn-mowing game; another game's fields
// are not these commands'.
PLawnMowing* CurrentLawn() { return Minigame::CurrentAs<PLawnMowing>(); }

}  // namespace

int cmdLawnMowingSetMinScore(lua_State* L) {
    if (PLawnMowing* game = CurrentLawn()) game->SetMinScore(LuaParam::GetInt(L, 0, 0));
    return 0;
}

int cmdLawnMowingSetP2(lua_State* L) {
    PLawnMowing* game = CurrentLawn();
    if (game == nullptr) return 0;
    // A handle that names no ped leaves a game of one.
    if (CPed* ped = GetPed(L, 0, nullptr)) game->SetSecondPlayer(ped);
    return 0;
}

int cmdLawnMowingSetP2LawnArea(lua_State* L) {
    if (PLawnMowing* game = CurrentLawn()) {
        const int mower = LuaParam::GetInt(L, 0, 0);
        game->SetLawnAreaP2(mower > 0 ? static_cast<unsigned long>(mower) : 0ul);
    }
    return 0;
}

int cmdLawnMowingSetLawnArea(lua_State* L) {
    if (PLawnMowing* game = CurrentLawn()) {
        game->SetLawnArea(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f),
                          LuaParam::GetFloat(L, 2, 0.0f), LuaParam::GetFloat(L, 3, 0.0f));
    }
    return 0;
}

int cmdLawnMowingSetTimer(lua_State* L) {
    // The seconds are read and nothing else happens: the two-player
    // display's clock is the game's timer.
    (void)LuaParam::GetFloat(L, 0, 0.0f);
    return 0;
}

int cmdLawnMowingGetPercent(lua_State* L) {
    const PLawnMowing* game = CurrentLawn();
    LuaParam::PushInt(L, game != nullptr ? game->GetPercent() : 0);
    return 1;
}
