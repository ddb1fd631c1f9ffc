/*
 * Makes one ped follow another and can switch one shared flag on both. Nothing happens unless both
 * handles name a ped.
 */
#include "game/script/commands/PedAllyCommands.h"

#include "base/Trace.h"
#include "engine/script/LuaParam.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/script/ScriptEntities.h"

int cmdPedRecruitAlly(lua_State* L) {
    CPed* leader = GetPed(L, 0, nullptr);
    CPed* ally = GetPed(L, 1, nullptr);
    if (leader == nullptr || ally == nullptr) return 0;
    MARROWFEN_TRACE("cmdPedRecruitAlly", leader->m_nModelIndex, ally->m_nModelIndex);
    leader->m_PedAlly.RecruitAlly(ally, true);
    // The count must be exactly three: a call with four arguments leaves the flag alone, just as
    // one with two does.
    if (LuaParam::GetParamCount(L) == 3) {
        const bool flag = LuaParam::GetBool(L, 2, false);
        leader->m_PedFlags.Set(kPedFlagWalksHandInHand, flag);
        ally->m_PedFlags.Set(kPedFlagWalksHandInHand, flag);
    }
    return 0;
}
