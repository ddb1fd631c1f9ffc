/*
 * Carries out the script commands for cutscenes and for the scripted in-game cut. Most of them
 * check their arguments and forward to CCutsceneMgr or CheatJumpToCutscene, which hold the
 * cutscene state. The in-game cut is separate: its one flag lives here, set and cleared by scripts
 * and read through IsNISRunning. Two further commands walk the ped pool to quiet ambient peds.
 */
#include "game/script/commands/CutsceneCommands.h"

#include "engine/script/LuaParam.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/anim/CutsceneMgr.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/progress/CheatJumpToCutscene.h"
#include "game/script/commands/CommandNames.h"

namespace {

// A flag, not a count: after two cmdEnterNIS calls a single cmdExitNIS ends the cut.
unsigned char bNISIsRunning = 0;

// An attack by an ambient ped that a cut ends: on the player or on a ped the
// scripts made.
bool IsAmbientAttackOnScriptedPed(CPed& ped) {
    if (!ped.CanBeDeleted()) return false;
    // Only the current objective is looked at; an attack waiting further back in the queue does
    // not count.
    auto* attack = ObjectiveCast<AttackPedObjective>(ped.m_ObjectiveQueue.GetCurrentObjective());
    const CPed* target = attack != nullptr ? attack->GetTarget() : nullptr;
    return target != nullptr && (target->m_nCreatedBy == 2 || target->IsPlayer());
}

// Last slot first, live peds only.
template <typename Visit>
void ForEachPedFromLast(Visit visit) {
    // Without a pool the walk visits nobody, and the commands using it still return normally.
    if (CPools::ms_pPedPool == nullptr) return;
    for (int slot = CPools::ms_pPedPool->GetSize() - 1; slot >= 0; --slot) {
        if (CPed* ped = CPools::ms_pPedPool->GetSlot(slot)) visit(*ped);
    }
}

}  // namespace

int IsNISRunning() { return bNISIsRunning; }

void ResetNISRunning() { bNISIsRunning = 0; }

int cmdLoadCutscene(lua_State* L) {
    // A refused name has already been reported by the getter, so the load is just skipped.
    if (const char* name = GetArchiveEntryName(L, 0, "LoadCutscene"))
        CCutsceneMgr::LoadCutsceneData(name, LuaParam::GetBool(L, 1, true));
    return 0;
}

int cmdLoadCutsceneSound(lua_State* L) {
    if (const char* name = GetArchiveEntryName(L, 0, "LoadCutsceneSound")) CCutsceneMgr::LoadCutsceneSound(name);
    return 0;
}

int cmdStartCutscene(lua_State* L) {
    (void)L;
    CCutsceneMgr::StartCutscene();
    return 0;
}

int cmdStopCutscene(lua_State* L) {
    (void)L;
    CCutsceneMgr::DeleteCutsceneData();
    return 0;
}

int cmdGetCutsceneTime(lua_State* L) {
    LuaParam::PushInt(L, static_cast<int>(CCutsceneMgr::GetCutsceneTimeInMilleseconds()));
    return 1;
}

int cmdGetCutsceneRunning(lua_State* L) {
    // Pushed as a number, and Lua treats 0 as true, so a script has to compare the result with 1
    // or 0. cmdIsCutsceneLoaded pushes a real boolean instead.
    LuaParam::PushInt(L, CCutsceneMgr::ms_running ? 1 : 0);
    return 1;
}

int cmdCutSceneSetActionNode(lua_State* L) {
    const char* node = LuaParam::IsString(L, 0) ? LuaParam::GetString(L, 0) : nullptr;
    // A missing or non-text argument answers false without asking the manager.
    LuaParam::PushBool(L, node != nullptr && CCutsceneMgr::SetActionNode(node, nullptr) != 0);
    return 1;
}

int cmdAddPAnimToNextCutscene(lua_State* L) {
    // A number only: a numeric string is a name, not a trigger.
    if (LuaParam::IsString(L, 0) || !LuaParam::IsInt(L, 0)) return 0;
    const Trigger* trigger = g_TriggerManager.GetTrigger(LuaParam::GetInt(L, 0));
    // An unknown trigger or one without a prop is ignored silently.
    if (trigger != nullptr && trigger->m_pProp != nullptr) CCutsceneMgr::AddPAnimToNextCutscene(trigger->m_pProp);
    return 0;
}

int cmdStopAmbientPedAttacks(lua_State* L) {
    (void)L;
    // Peds have no social part yet: only the attack and the target go.
    ForEachPedFromLast([](CPed& ped) {
        // Leaves only this ped's visit; the walk goes on. The test must precede the removal, as it
        // reads the objective about to be removed.
        if (!IsAmbientAttackOnScriptedPed(ped)) return;
        ped.m_ObjectiveQueue.RemoveObjectiveOfType(kObjectiveAttackPed);
        ped.m_PedTarget.SetTarget(nullptr);
    });
    return 0;
}

int cmdSetAmbientPedsIgnoreStimuli(lua_State* L) {
    const bool on = LuaParam::GetBool(L, 0);
    ForEachPedFromLast([on](CPed& ped) {
        // Marks the peds present now; ones made later are not reached by this call.
        if (ped.CanBeDeleted()) ped.m_bIgnoreStimuli = on;
    });
    return 0;
}

// Vehicles have no scene-state change yet: entering and leaving a cut only
// sets the flag.
int cmdEnterNIS(lua_State* L) {
    (void)L;
    bNISIsRunning = 1;
    return 0;
}

int cmdExitNIS(lua_State* L) {
    (void)L;
    bNISIsRunning = 0;
    return 0;
}

int cmdIsCutsceneLoaded(lua_State* L) {
    LuaParam::PushBool(L, CCutsceneMgr::ms_loadStatus != 0);
    return 1;
}

int cmdCutSetCutsceneTableSize(lua_State* L) {
    CheatJumpToCutscene::SetNumCutscenes(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdCutSetCutsceneName(lua_State* L) {
    if (const char* name = GetArchiveEntryName(L, 0, "CutSetCutsceneName")) CheatJumpToCutscene::SetCutsceneName(name);
    return 0;
}
