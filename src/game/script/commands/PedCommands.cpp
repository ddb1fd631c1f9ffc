/*
 * Switches single settings on a ped from a script's boolean. The two ignore commands differ only
 * in the flag number they hand to a shared helper, while the cheap setting is a plain member.
 */
#include "game/script/commands/PedCommands.h"

#include "engine/script/LuaParam.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/SimpleObjectives.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/script/ScriptEntities.h"

namespace {

// A ped flag the command's second argument switches.
int SetPedFlagFromScript(lua_State* L, int flag) {
    // A missing second argument reads as false and so clears the flag.
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_PedFlags.Set(flag, LuaParam::GetBool(L, 1, false));
    return 0;
}

}  // namespace

int cmdPedIgnoreAttacks(lua_State* L) { return SetPedFlagFromScript(L, kPedFlagIgnoreAttacks); }
int cmdPedIgnoreAttackCone(lua_State* L) { return SetPedFlagFromScript(L, kPedFlagIgnoreAttackCone); }

int cmdPedSetCheap(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) ped->m_bCheap = LuaParam::GetBool(L, 1, false);
    return 0;
}
