/*
 * Lua commands here act on the running minigame, which they fetch through Current and test for
 * null before touching it. All the state they change lives in the game object: some commands call
 * its methods, others write its fields directly. Setters return 0, while queries push their values
 * and return how many they pushed. A query still pushes a fallback when its game is not running,
 * so the script receives the same number of results either way.
 */
#include "game/script/commands/SkillGameCommands.h"

#include "engine/script/LuaParam.h"
#include "game/minigames/MGDarts.h"
#include "game/minigames/MGKeepUps.h"
#include "game/minigames/MGLock.h"
#include "game/minigames/SoccerP.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptEntities.h"
#include "game/weapons/ProjectileInfo.h"

namespace {

// The current game when it is of that class.
template <class Game>
Game* Current() {
    // The game is looked up again on every call and no pointer is kept, so a minigame that ends or
    // changes between two commands leaves nothing stale here.
    return Minigame::CurrentAs<Game>();
}

// Arguments read through these two helpers fall back to 0; commands that need another fallback
// call LuaParam directly.
float Arg(lua_State* L, int i) { return LuaParam::GetFloat(L, i, 0.0f); }
int IntArg(lua_State* L, int i) { return LuaParam::GetInt(L, i, 0); }

// Lua receives x, y and z as three separate results, and the 3 is passed on as the calling
// command's own result count.
int PushVector(lua_State* L, const CVector& v) {
    LuaParam::PushFloat(L, v.x);
    LuaParam::PushFloat(L, v.y);
    LuaParam::PushFloat(L, v.z);
    return 3;
}

}  // namespace

int cmdMGKeepUpsAddAction(lua_State* L) {
    if (auto* game = Current<MGKeepUps>()) game->AddAction(IntArg(L, 0), IntArg(L, 1), Arg(L, 2), Arg(L, 3));
    return 0;
}

// Never waits: without an active keep-ups game it returns at once, having
// done nothing (waiting for one would hold the whole frame).
int cmdMGKeepUpsStartSeq(lua_State* L) {
    auto* game = Current<MGKeepUps>();
    // A sequence needs the game to be running as well as current; the other keep-ups commands need
    // only the latter.
    if (game != nullptr && game->m_bRunning) game->StartSeq(IntArg(L, 0));
    return 0;
}

int cmdMGKeepUpsGetLastAction(lua_State* L) {
    const auto* game = Current<MGKeepUps>();
    LuaParam::PushInt(L, game != nullptr ? game->GetLastAction() : -1);
    return 1;
}

int cmdMGKeepUpsSetSpeedScale(lua_State* L) {
    // The fallback is 1 rather than the 0 Arg would give, so a call without a number does not set
    // the scale to zero.
    if (auto* game = Current<MGKeepUps>()) game->m_fSpeedScale = LuaParam::GetFloat(L, 0, 1.0f);
    return 0;
}

int cmdMGKeepUpsSetFuncs(lua_State* L) {
    auto* game = Current<MGKeepUps>();
    if (game == nullptr) return 0;
    // The order matters to scripts: the function for finishing comes first, the one for failing
    // second.
    LuaParam::GetFunction(L, 0, game->m_FinishedFunc);
    LuaParam::GetFunction(L, 1, game->m_FailedFunc);
    return 0;
}

int cmdMGLockSetCombo(lua_State* L) {
    if (auto* game = Current<MGLock>()) game->SetCombo(IntArg(L, 0), IntArg(L, 1), IntArg(L, 2));
    return 0;
}

int cmdMGDartsStartAiming(lua_State*) {
    if (auto* game = Current<MGDarts>()) game->StartAiming();
    return 0;
}

int cmdMGDartsStopAiming(lua_State*) {
    if (auto* game = Current<MGDarts>()) game->StopAiming();
    return 0;
}

int cmdMGDartsIsAiming(lua_State* L) {
    const auto* game = Current<MGDarts>();
    LuaParam::PushBool(L, game != nullptr && game->IsAiming());
    return 1;
}

int cmdMGDartsGetTargetPos(lua_State* L) {
    const auto* game = Current<MGDarts>();
    return PushVector(L, game != nullptr ? game->GetTargetPos() : CVector(0.0f, 0.0f, 0.0f));
}

int cmdMGDartsGetTargetPoints(lua_State* L) {
    const auto* game = Current<MGDarts>();
    LuaParam::PushInt(L, game != nullptr ? game->GetTargetPoints() : 0);
    return 1;
}

int cmdMGDartsSetPoints(lua_State* L) {
    auto* game = Current<MGDarts>();
    // Unlike soccer targets, this index is used as given, from 0 to kPoints - 1.
    const int index = IntArg(L, 0);
    // Past the table nothing is written.
    if (game != nullptr && index >= 0 && index < MGDarts::kPoints) game->m_anPoints[index] = IntArg(L, 1);
    return 0;
}

int cmdMGDartsSetDart(lua_State* L) {
    if (auto* game = Current<MGDarts>()) {
        game->m_nDart = IntArg(L, 0);
        game->m_nDartParam = IntArg(L, 1);
    }
    return 0;
}

int cmdMGDartsSetGame(lua_State* L) {
    if (auto* game = Current<MGDarts>()) game->m_nGame = IntArg(L, 0);
    return 0;
}

int cmdMGDartsRemoveProjectiles(lua_State*) {
    if (auto* game = Current<MGDarts>()) game->RemoveProjectiles();
    return 0;
}

// It touches no game and pushes nothing, so scripts may call it at any time without effect.
int cmdSoccerPAllowAim(lua_State*) { return 0; }

int cmdSoccerPSetPed(lua_State* L) {
    auto* game = Current<SoccerP>();
    // The fallback of -1 makes a missing handle fail the test below instead of passing as handle
    // 0.
    const int handle = LuaParam::GetInt(L, 0, -1);
    if (game == nullptr || handle < 0) return 0;
    // A handle that finds no ped leaves the earlier ped in place.
    if (CPed* ped = GetPed(static_cast<unsigned>(handle), kScriptPed)) game->m_pPed = ped;
    return 0;
}

int cmdSoccerPSetProjectile(lua_State* L) {
    if (auto* game = Current<SoccerP>()) {
        CProjectile* projectile = CProjectileInfo::GetProjectile(LuaParam::GetInt(L, 0, -1));
        // The lookup's result is stored even when it is null, so unlike the ped, the projectile
        // held before is not kept.
        game->m_pProjectile = static_cast<CObject*>(projectile);
    }
    return 0;
}

int cmdSoccerPStartAiming(lua_State*) {
    if (auto* game = Current<SoccerP>()) game->StartAiming();
    return 0;
}

int cmdSoccerPStopAiming(lua_State*) {
    // Stopping only clears the running flag, whereas starting goes through the game's own
    // StartAiming.
    if (auto* game = Current<SoccerP>()) game->m_bRunning = false;
    return 0;
}

int cmdSoccerPSetGoalArea(lua_State* L) {
    if (auto* game = Current<SoccerP>()) {
        // Arguments 0 to 2 make the first vector, 3 to 5 the second, and 6 is the number passed
        // after them.
        game->SetGoalArea(CVector(Arg(L, 0), Arg(L, 1), Arg(L, 2)), CVector(Arg(L, 3), Arg(L, 4), Arg(L, 5)),
                          Arg(L, 6));
    }
    return 0;
}

int cmdSoccerPSetTargetCount(lua_State* L) {
    if (auto* game = Current<SoccerP>()) game->SetTargetCount(IntArg(L, 0));
    return 0;
}

int cmdSoccerPSetTarget(lua_State* L) {
    auto* game = Current<SoccerP>();
    if (game == nullptr) return 0;
    // Scripts count targets from 1.
    const int value = LuaParam::GetParamCount(L) >= 7 ? IntArg(L, 6) : 0;
    // Script target 3 becomes index 2 here; cmdSoccerPGetHitTarget adds the 1 back.
    game->SetTarget(IntArg(L, 0) - 1, CVector(Arg(L, 1), Arg(L, 2), Arg(L, 3)), CVector2D(Arg(L, 4), Arg(L, 5)),
                    value);
    return 0;
}

int cmdSoccerPSetMeterSpeed(lua_State* L) {
    if (auto* game = Current<SoccerP>()) {
        // Both entries are written on every call, so leaving out the second argument sets it to 0.
        game->m_afMeterSpeed[0] = Arg(L, 0);
        game->m_afMeterSpeed[1] = Arg(L, 1);
    }
    return 0;
}

int cmdSoccerPGetHitPos(lua_State* L) {
    const auto* game = Current<SoccerP>();
    return PushVector(L, game != nullptr ? game->GetHitPos() : CVector(0.0f, 0.0f, 0.0f));
}

int cmdSoccerPGetHitTarget(lua_State* L) {
    const auto* game = Current<SoccerP>();
    // Index 2 is reported as target 3. An index of -1 would come out as 0, the same answer as
    // without a game.
    LuaParam::PushInt(L, game != nullptr ? game->GetHitTarget() + 1 : 0);
    return 1;
}

int cmdSoccerPSetBallsToKick(lua_State* L) {
    if (auto* game = Current<SoccerP>()) game->m_nBallsToKick = IntArg(L, 0);
    return 0;
}

int cmdSoccerPSetHealthBarPosition(lua_State* L) {
    if (auto* game = Current<SoccerP>()) {
        // Arguments 0 to 3 fill the four entries in order, and any left out are written as 0.
        for (int i = 0; i < 4; ++i) game->m_afHealthBar[i] = Arg(L, i);
    }
    return 0;
}

int cmdSoccerPSetPedsHealthBar(lua_State* L) {
    if (auto* game = Current<SoccerP>()) {
        game->m_afPedHealth[0] = Arg(L, 0);
        game->m_afPedHealth[1] = Arg(L, 1);
    }
    return 0;
}
