/*
 * Lets scripts end, start and ask about missions. A mission named by a script is turned into an
 * index and then into its state in g_MissionMgr; an unknown name gives -1 or null, and the command
 * then changes nothing or pushes a fallback. Commands that take no name mostly act on ScriptInst,
 * the run of the calling script, while PrimInst and SecInst are the primary and secondary runs.
 * After a command changes a count or forces a mission available, it calls the manager so that what
 * depends on it is worked out again.
 */
#include "game/script/commands/MissionCommands.h"

#include <cstdint>

#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/script/LuaParam.h"
#include "game/minigames/Minigame.h"
#include "game/missions/MissionMgr.h"
#include "game/script/commands/CommandNames.h"

namespace {

// The mission named by argument i; -1 for an unknown name or no string.
int MissionIndexArg(lua_State* L, int i) {
    // Tested first, so FindMission is asked only about a string.
    if (!LuaParam::IsString(L, i)) return -1;
    return g_MissionMgr.FindMission(LuaParam::GetString(L, i));
}

// The state of the mission named by argument i, null for an unknown name.
CMissionState* MissionStateArg(lua_State* L, int i) {
    const int mission = MissionIndexArg(L, i);
    // IsValidMission is the gate before State, and -1 has to fail it. The pointer leads to the
    // manager's own record, so a write through it changes the mission itself.
    return g_MissionMgr.IsValidMission(mission) ? &g_MissionMgr.State(mission) : nullptr;
}

// The state of the calling script's mission, null when it runs none.
CMissionState* ScriptMissionState() {
    const int mission = g_MissionMgr.ScriptInst().m_nMission;
    return g_MissionMgr.IsValidMission(mission) ? &g_MissionMgr.State(mission) : nullptr;
}

// Counts are kept in 16 bits; one more than the most stays at the most, so
// a passed mission never reads as unpassed again.
void IncrementMissionCount(uint16_t& count) {
    // 65534 becomes 65535 and stays there; without the test the next step would wrap to 0.
    if (count < UINT16_MAX) ++count;
}

// An unknown name arrives as -1. The first test keeps it from matching a run whose own index is
// -1.
bool InstRunsMission(CMissionRunInst& inst, int mission) { return mission >= 0 && inst.IsOnMission() && inst.m_nMission == mission; }

// Forced available, the offered missions decided again, then started.
void ForceStartMissionAt(int mission, bool secondary) {
    // The caller has to check the index first, as State is asked for it untested. The flag must be
    // set before UpdateActivations so that the new decision takes it into account, and it is not
    // cleared here after the start.
    g_MissionMgr.State(mission).Set(CMissionState::kForcedAvailable, true);
    g_MissionMgr.UpdateActivations(true);
    g_MissionMgr.MissionStart(mission, secondary);
}

// A mission without a name gives nil, so the script gets one result either way.
int PushMissionName(lua_State* L, int mission) {
    const char* name = g_MissionMgr.Data(mission).m_Name.GetString();
    if (name != nullptr)
        LuaParam::PushString(L, name);
    else
        LuaParam::PushNil(L);
    return 1;
}

}  // namespace

int cmdMissionDontFadeIn(lua_State*) {
    g_MissionMgr.ScriptInst().m_bDontFadeIn = true;
    return 0;
}

int cmdMissionDontFadeInAfterCompetion(lua_State*) {
    g_MissionMgr.ScriptInst().m_bDontFadeInAfterCompletion = true;
    return 0;
}

int cmdMissionForceCompleted(lua_State* L) {
    // Sets only the flag; the success count, which cmdIsMissionCompleated reads, is not touched
    // here.
    if (CMissionState* state = MissionStateArg(L, 0)) state->Set(CMissionState::kCompletedByForce, true);
    return 0;
}

int cmdMissionActive(lua_State* L) {
    LuaParam::PushBool(L, g_MissionMgr.IsOnMission());
    return 1;
}

// Asks about the primary run only. The command after it asks the same of the secondary, so a
// script that doesn't know which run has the mission needs both.
int cmdMissionActiveSpecific(lua_State* L) {
    LuaParam::PushBool(L, InstRunsMission(g_MissionMgr.PrimInst(), MissionIndexArg(L, 0)));
    return 1;
}

int cmdMissionActiveSpecific2(lua_State* L) {
    LuaParam::PushBool(L, InstRunsMission(g_MissionMgr.SecInst(), MissionIndexArg(L, 0)));
    return 1;
}

// MissionFail([fadeOut [, showText [, reason]]]): a primary mission takes a
// secondary one running beside it down first, without a text.
int cmdMissionFail(lua_State* L) {
    // Left out, both flags count as true: a bare MissionFail() fades out and shows its text.
    const bool fadeOut = LuaParam::GetBool(L, 0, true);
    const bool showText = LuaParam::GetBool(L, 1, true);
    const char* reason = LuaParam::GetParamCount(L) >= 3 ? LuaParam::GetString(L, 2, nullptr) : nullptr;
    CMissionRunInst& inst = g_MissionMgr.ScriptInst();
    CMissionRunInst& secondary = g_MissionMgr.SecInst();
    // Comparing addresses tells which run the calling script belongs to. A secondary mission that
    // fails ends only itself and leaves the primary running.
    if (&inst == &g_MissionMgr.PrimInst() && secondary.IsAnyMissionRunning()) {
        secondary.MissionFail(false, false, false, fadeOut, false, nullptr, false);
        // Marks that the secondary run was ended by the primary's failure and not by its own
        // script.
        secondary.m_bEndedWithPrimary = true;
    }
    inst.MissionFail(false, false, false, fadeOut, showText, reason, false);
    return 0;
}

// MissionSucceed([fadeOut [, unused [, showPass [, money [, message]]]]]).
int cmdMissionSucceed(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    const bool fadeOut = LuaParam::GetBool(L, 0, true);
    const bool showPass = count >= 3 ? LuaParam::GetBool(L, 2, true) : true;
    const float money = count >= 4 ? LuaParam::GetFloat(L, 3, 0.0f) : 0.0f;
    const char* message = count >= 5 ? LuaParam::GetString(L, 4, nullptr) : nullptr;
    // The run is told of its success before the completion screen is raised.
    g_MissionMgr.ScriptInst().MissionSucceed(false, fadeOut, false);
    // Money and message go only to this call, so with showPass false neither has any effect here.
    if (showPass) Minigame::SetCompletion("M_PASS", true, money, message, nullptr, 0);
    return 0;
}

int cmdMissionPlayActionNode(lua_State* L) {
    const char* path = GetActionTreePath(L, 0, "MissionPlayActionNode");
    ActionNode* node = path != nullptr ? ActionNode::Find(path, nullptr) : nullptr;
    if (node != nullptr)
        if (ActionController* controller = g_MissionMgr.OwnController()) controller->Play(node);
    // The result says whether the node was found, not whether it was played: with a node but no
    // controller it is still true.
    LuaParam::PushBool(L, node != nullptr);
    return 1;
}

int cmdMissionStopActionController(lua_State* L) {
    if (ActionController* controller = g_MissionMgr.OwnController()) controller->Stop();
    // True even when there was no controller to stop, so the result tells the script nothing about
    // one.
    LuaParam::PushBool(L, true);
    return 1;
}

// Conditions are tested again; no time passes.
int cmdMissionUpdateActionController(lua_State* L) {
    if (ActionController* controller = g_MissionMgr.OwnController()) controller->Update(0.0f);
    LuaParam::PushBool(L, true);
    return 1;
}

int cmdStartMission(lua_State* L) {
    const int mission = MissionIndexArg(L, 0);
    // Starts the mission as the primary one without forcing it available; cmdForceStartMission is
    // the one that does that first.
    if (g_MissionMgr.IsValidMission(mission)) g_MissionMgr.MissionStart(mission, false);
    return 0;
}

int cmdIsMissionFromDebug(lua_State* L) {
    const CMissionState* state = ScriptMissionState();
    // A script that runs no mission gets false.
    LuaParam::PushBool(L, state != nullptr && state->Has(CMissionState::kStartedFromDebug));
    return 1;
}

int cmdIsMissionFromRestart(lua_State* L) {
    LuaParam::PushBool(L, g_MissionMgr.ScriptInst().m_bFromRestart);
    return 1;
}

int cmdGetMissionAttemptCount(lua_State* L) {
    const CMissionState* state = MissionStateArg(L, 0);
    LuaParam::PushInt(L, state != nullptr ? state->m_nAttempts : 0);
    return 1;
}

int cmdGetMissionSuccessCount(lua_State* L) {
    const CMissionState* state = MissionStateArg(L, 0);
    LuaParam::PushInt(L, state != nullptr ? state->m_nSuccesses : 0);
    return 1;
}

// The count keeps its low 16 bits, as the save game stores it.
int cmdSetMissionSuccessCount(lua_State* L) {
    CMissionState* state = MissionStateArg(L, 0);
    if (state == nullptr) return 0;
    // 70000 is stored as 4464 and -1 as 65535. Setting 0 makes the mission read as not completed
    // again.
    state->m_nSuccesses = static_cast<uint16_t>(LuaParam::GetInt(L, 1, 0));
    g_MissionMgr.CountsChanged();
    return 0;
}

int cmdGetMissionCurrentAttemptCount(lua_State* L) {
    // Goes by the calling script's own mission, where cmdGetMissionAttemptCount takes a name.
    const CMissionState* state = ScriptMissionState();
    LuaParam::PushInt(L, state != nullptr ? state->m_nAttempts : 0);
    return 1;
}

int cmdGetMissionCurrentSuccessCount(lua_State* L) {
    const CMissionState* state = ScriptMissionState();
    LuaParam::PushInt(L, state != nullptr ? state->m_nSuccesses : 0);
    return 1;
}

int cmdIsMissionCompleated(lua_State* L) {
    const CMissionState* state = MissionStateArg(L, 0);
    // One success is enough. The flag set by cmdMissionForceCompleted is not looked at.
    LuaParam::PushBool(L, state != nullptr && state->m_nSuccesses != 0);
    return 1;
}

int cmdIsMissionAvailable(lua_State* L) {
    const int mission = MissionIndexArg(L, 0);
    // The index is tested first, so State is not asked about an unknown name. A mission that is
    // active but already running does not count as available.
    const bool offered = g_MissionMgr.IsValidMission(mission) && g_MissionMgr.State(mission).Has(CMissionState::kActive);
    LuaParam::PushBool(L, offered && !g_MissionMgr.IsMissionRunning(mission));
    return 1;
}

int cmdIsMissionRestartable(lua_State* L) {
    LuaParam::PushBool(L, g_MissionMgr.Data(g_MissionMgr.ScriptInst().m_nMission).m_bRestartable != 0);
    return 1;
}

int cmdIsMissionSimpleFade(lua_State* L) {
    LuaParam::PushBool(L, g_MissionMgr.Data(g_MissionMgr.ScriptInst().m_nMission).m_bSimpleFade != 0);
    return 1;
}

// This and the next command split a debug outcome in two: after one exactly one of them is true,
// and without one both are false.
int cmdIsMissionDebugFailure(lua_State* L) {
    const CMissionRunInst& inst = g_MissionMgr.ScriptInst();
    LuaParam::PushBool(L, inst.m_bDebugOutcome && !inst.m_bPassed);
    return 1;
}

int cmdIsMissionDebugSuccess(lua_State* L) {
    const CMissionRunInst& inst = g_MissionMgr.ScriptInst();
    LuaParam::PushBool(L, inst.m_bDebugOutcome && inst.m_bPassed);
    return 1;
}

int cmdForceStartMission(lua_State* L) {
    const int mission = MissionIndexArg(L, 0);
    // The second argument picks the secondary run; left out, the mission starts as the primary
    // one.
    if (g_MissionMgr.IsValidMission(mission)) ForceStartMissionAt(mission, LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdForceMissionAvailable(lua_State* L) {
    CMissionState* state = MissionStateArg(L, 0);
    if (state == nullptr) return 0;
    state->Set(CMissionState::kForcedAvailable, true);
    // Decides the offered missions again at once, so the forced one need not wait for a later
    // update. Nothing is started here.
    g_MissionMgr.UpdateActivations(true);
    return 0;
}

int cmdMissionAttemptCountInc(lua_State* L) {
    CMissionState* state = MissionStateArg(L, 0);
    if (state == nullptr) return 0;
    // Stops at the 16-bit maximum, unlike cmdSetMissionSuccessCount, which cuts the value down.
    IncrementMissionCount(state->m_nAttempts);
    g_MissionMgr.CountsChanged();
    return 0;
}

int cmdMissionSuccessCountInc(lua_State* L) {
    CMissionState* state = MissionStateArg(L, 0);
    if (state == nullptr) return 0;
    IncrementMissionCount(state->m_nSuccesses);
    g_MissionMgr.UpdateSuccessCount();
    return 0;
}

int cmdTotalMissionSuccessCount(lua_State* L) {
    LuaParam::PushInt(L, g_MissionMgr.GetTotalSuccessCount());
    return 1;
}

int cmdMissionGetIndex(lua_State* L) {
    // Without a string the script gets no result at all, while an unknown name gives -1.
    if (!LuaParam::IsString(L, 0)) return 0;
    LuaParam::PushInt(L, MissionIndexArg(L, 0));
    return 1;
}

// An index outside the table names the first mission.
int cmdMissionGetName(lua_State* L) {
    const int mission = LuaParam::GetInt(L, 0, 0);
    return PushMissionName(L, g_MissionMgr.IsValidMission(mission) ? mission : 0);
}

int cmdMissionGetCurrentName(lua_State* L) {
    CMissionRunInst& inst = g_MissionMgr.ScriptInst();
    // No result outside a mission; a running mission without a name gives nil instead.
    if (!inst.IsOnMission()) return 0;
    return PushMissionName(L, inst.m_nMission);
}

int cmdMissionSetCompletedCount(lua_State*) { return 0; }

int cmdGetMissionCount(lua_State* L) {
    LuaParam::PushInt(L, g_MissionMgr.GetMissionsNum());
    return 1;
}

// The running mission ends as a debug end, faded out and without a text.
int cmdForceStartMissionIndex(lua_State* L) {
    const int mission = LuaParam::GetInt(L, 0, -1);
    CMissionRunInst& primary = g_MissionMgr.PrimInst();
    // This comes before the index is tested, so an index outside the table still ends the primary
    // mission and then starts nothing. A secondary mission is not ended here.
    if (primary.IsOnMission()) primary.MissionFail(true, false, false, true, false, nullptr, false);
    // Started as the primary mission, after the earlier one has been told to end.
    if (g_MissionMgr.IsValidMission(mission)) ForceStartMissionAt(mission, false);
    return 0;
}
