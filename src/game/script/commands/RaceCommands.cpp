/*
 * Drives the current race and its HUD panel from script arguments. Each command fetches the race
 * or the panel again when called, so a script may call it while neither exists: setters then do
 * nothing and getters push a fallback value. Racers are named by the ped in argument 0, and most
 * edits go straight to methods or fields of the race. Starting a race touches both race and panel,
 * while visibility and clearing results touch the panel alone.
 */
#include "game/script/commands/RaceCommands.h"

#include "engine/script/LuaParam.h"
#include "game/ai/PathManager.h"
#include "game/hud/HUDRacing.h"
#include "game/hud/Hud.h"
#include "game/minigames/race/Race.h"
#include "game/script/ScriptEntities.h"

namespace {

// The current game when it is a race; another game's fields are not a
// race's.
CRace* Race() { return Minigame::CurrentAs<CRace>(); }

// The component array holds a base type, so the cast yields null when the slot is empty or holds
// another kind of component. Callers must test the result.
HUDRacing* RacePanel() {
    return dynamic_cast<HUDRacing*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::RACING_HUD]);
}

// Every command that names a racer takes it from argument 0, so its other arguments start at 1.
CPed* RacerArg(lua_State* L) { return GetPed(L, 0, nullptr); }

// The race path's node of a point number; -1 when it has none.
int NodeOfPoint(const CRace& race, int point) {
    const Path* path = PathManager::GetPath(race.m_nPathId);
    return path != nullptr ? path->GetPointIdx(point) : -1;
}

}  // namespace

int cmdRaceSetArcade(lua_State*) {
    if (CRace* race = Race()) race->SetArcade();
    return 0;
}

int cmdRaceSetupRace(lua_State* L) {
    if (CRace* race = Race())
        race->Create(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2),
                     LuaParam::GetBool(L, 3, false));
    return 0;
}

int cmdRaceAddRacer(lua_State* L) {
    CRace* race = Race();
    // The ped is resolved in the condition's initialiser, before the race is tested; AddRacer is
    // reached only when both exist.
    if (CPed* ped = RacerArg(L); race != nullptr && ped != nullptr) race->AddRacer(ped);
    return 0;
}

int cmdRaceRemoveRacer(lua_State* L) {
    CRace* race = Race();
    if (CPed* ped = RacerArg(L); race != nullptr && ped != nullptr) race->RemoveRacer(ped);
    return 0;
}

// Writes straight into the racer's record, so the ped must already have one in the current race;
// otherwise no argument beyond the ped is read. Arguments 1 to 6 have no default here, while 7 to
// 13 may be left out.
int cmdRaceSetRacerStats(lua_State* L) {
    CRace* race = Race();
    CRacerInfo* r = race != nullptr ? race->GetRacerInfo(RacerArg(L)) : nullptr;
    if (r == nullptr) return 0;
    r->m_fBoostSpeed = LuaParam::GetFloat(L, 1);
    r->m_fNormalSpeed = LuaParam::GetFloat(L, 2);
    r->m_fCatchUpDistance = LuaParam::GetFloat(L, 3);
    r->m_fCatchUpSpeed = LuaParam::GetFloat(L, 4);
    r->m_fSlowDownDistance = LuaParam::GetFloat(L, 5);
    r->m_fSlowSpeed = LuaParam::GetFloat(L, 6);
    // From here on a shorter call overwrites the field with its default instead of keeping the
    // earlier value, so a second call must repeat every optional argument it wants kept.
    r->m_nShortcutChance = LuaParam::GetInt(L, 7, 0);
    r->m_nExtra1 = LuaParam::GetInt(L, 8, 0);
    r->m_nExtra2 = LuaParam::GetInt(L, 9, 0);
    r->m_nBoostCooldown = LuaParam::GetInt(L, 10, 0);
    r->m_nBoostDuration = LuaParam::GetInt(L, 11, 0);
    // Read as a float and then cut towards zero: 30.9 is stored as 30, and 0.5 as 0.
    r->m_nBoostChance = static_cast<int>(LuaParam::GetFloat(L, 12, 0.0f));
    r->m_fAggression = LuaParam::GetFloat(L, 13, 0.5f);
    return 0;
}

int cmdRaceStartRace(lua_State*) {
    CRace* race = Race();
    if (race == nullptr) return 0;
    // The race starts before its panel. A missing panel doesn't stop the race, but without a race
    // the panel isn't started either.
    race->StartRace();
    if (HUDRacing* panel = RacePanel()) panel->StartRace();
    return 0;
}

int cmdRaceCleanUpRace(lua_State*) {
    if (CRace* race = Race()) race->Terminate();
    return 0;
}

int cmdRaceHasFinished(lua_State* L) {
    const CRace* race = Race();
    // No race counts as finished, so a script that waits for the end doesn't wait forever once the
    // race is gone. The per-racer query below answers false in the same case.
    LuaParam::PushBool(L, race == nullptr || race->HasFinished());
    return 1;
}

int cmdRaceHasRacerFinished(lua_State* L) {
    const CRace* race = Race();
    LuaParam::PushBool(L, race != nullptr && race->RacerFinished(RacerArg(L)));
    return 1;
}

int cmdRaceGetRacerLapNum(lua_State* L) {
    const CRace* race = Race();
    const CRacerInfo* r = race != nullptr ? race->FindRacer(RacerArg(L)) : nullptr;
    // Laps are stored from 0 and reported from 1: a stored 0 is pushed as 1. The fallback -1
    // therefore can't be mistaken for a first lap.
    LuaParam::PushInt(L, r != nullptr ? r->m_Node.m_nLap + 1 : -1);
    return 1;
}

int cmdRaceGetDuration(lua_State* L) {
    const CRace* race = Race();
    LuaParam::PushFloat(L, race != nullptr ? race->GetRaceDurationInSecs() : 0.0f);
    return 1;
}

// Positions count from 1 in scripts and from 0 in the race, so 1 asks for index 0, the leader.
// Pushes -1 when there is no race or no ped at that position.
int cmdRaceGetIdOfRacerInPosition(lua_State* L) {
    const CRace* race = Race();
    // The ped's script id, which the ped commands take (a pool index would
    // name another ped).
    const CPed* ped = race != nullptr ? race->GetRacerInPositionInRace(LuaParam::GetInt(L, 0) - 1) : nullptr;
    LuaParam::PushInt(L, ped != nullptr ? static_cast<int>(GetPedID(ped)) : -1);
    return 1;
}

int cmdRaceGetPositionInRaceOfRacer(lua_State* L) {
    CRace* race = Race();
    CPed* ped = RacerArg(L);
    LuaParam::PushInt(L, race != nullptr && ped != nullptr ? race->GetRacerPositionInRace(ped) : -1);
    return 1;
}

int cmdRaceGetRacerRaceTime(lua_State* L) {
    const CRace* race = Race();
    const CPed* ped = RacerArg(L);
    // The fallback is -1 here, which tells an unknown racer from a time of zero; the whole race's
    // duration falls back to 0 instead.
    LuaParam::PushFloat(L, race != nullptr && ped != nullptr ? race->GetRacerRaceTimeInSecs(ped) : -1.0f);
    return 1;
}

// The two point numbers are looked up on the race's own path, not on the shortcut's, to give the
// nodes where the routes meet. A number that can't be resolved reaches AddShortcut as -1.
int cmdRaceAddShortcutPath(lua_State* L) {
    if (CRace* race = Race())
        race->AddShortcut(LuaParam::GetInt(L, 0), NodeOfPoint(*race, LuaParam::GetInt(L, 1)),
                          NodeOfPoint(*race, LuaParam::GetInt(L, 2)));
    return 0;
}

int cmdRaceAddJumpPath(lua_State* L) {
    if (CRace* race = Race())
        race->AddJump(LuaParam::GetInt(L, 0), NodeOfPoint(*race, LuaParam::GetInt(L, 1)),
                      NodeOfPoint(*race, LuaParam::GetInt(L, 2)));
    return 0;
}

int cmdRaceAddNodeToHighlight(lua_State* L) {
    // The argument is passed on as a node id, without the point lookup that shortcuts and jump
    // paths use. The bottleneck and jump node commands do the same.
    if (CRace* race = Race()) race->AddHightlightNodeId(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdRaceAddNodeToBottleneck(lua_State* L) {
    if (CRace* race = Race()) race->AddBottleneckNodeId(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdRaceAddJumpNode(lua_State* L) {
    if (CRace* race = Race()) race->AddJumpNode(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1));
    return 0;
}

int cmdRaceHudVisible(lua_State* L) {
    if (HUDRacing* panel = RacePanel()) panel->SetVisibility(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdRaceClearResults(lua_State*) {
    // Needs only the panel, so results can still be cleared after the current game has stopped
    // being a race.
    if (HUDRacing* panel = RacePanel()) panel->EndRace();
    return 0;
}

int cmdRaceAddBarrier(lua_State* L) {
    if (CRace* race = Race())
        race->AddBarrier(CVector(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2)),
                         CVector(LuaParam::GetFloat(L, 3), LuaParam::GetFloat(L, 4), LuaParam::GetFloat(L, 5)));
    return 0;
}

int cmdRaceDisplayTransition(lua_State* L) {
    CRace* race = Race();
    // Pushes the race's own integer result, or 0 without a race, so the script always receives one
    // value.
    LuaParam::PushInt(L, race != nullptr ? race->DisplayTransitionScreen(LuaParam::GetInt(L, 0),
                                                                        LuaParam::GetBool(L, 1, false))
                                         : 0);
    return 1;
}

int cmdRaceIsTransitionDisplayed(lua_State* L) {
    // The flag is static, so it can be read with no race running; taking the screen down below
    // does need one.
    LuaParam::PushBool(L, CRace::m_bTransitionScreenActive);
    return 1;
}

int cmdRaceDestroyTransition(lua_State*) {
    if (CRace* race = Race()) race->DestroySplashScreen();
    return 0;
}

int cmdRaceAddBoostPoint(lua_State* L) {
    if (CRace* race = Race())
        race->AddBoostPoint(CVector(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2)));
    return 0;
}

int cmdRaceOverridePlayerPos(lua_State* L) {
    if (CRace* race = Race()) {
        // The flag and the position are set together, and no command here clears the flag again.
        race->m_bOverridePlayerPos = true;
        race->m_vecOverridePlayerPos =
            CVector(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2));
    }
    return 0;
}

int cmdRaceShowFinishPointOnly(lua_State* L) {
    if (CRace* race = Race()) race->m_bFinishPointOnly = LuaParam::GetBool(L, 0);
    return 0;
}
