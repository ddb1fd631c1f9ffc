/*
 * Writes a snapshot of the mission, the player and the peds made by scripts to the trace. One
 * MissionFrame record sums things up, and a MissionPed record follows for each of those peds. The
 * ped pool is walked twice, because the count and the least health have to be known before the
 * first record is written. With tracing off, Record returns before it gathers anything.
 */
#include "game/flow/MissionFrameTrace.h"

#include <string>

#include "base/Trace.h"
#include "game/core/Pools.h"
#include "game/hud/HUDItems.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionObjectiveMgr.h"
#include "game/missions/MissionRunInst.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/peds/Ped.h"
#include "game/progress/Clock.h"
#include "game/progress/Stats.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"

namespace mission_frame_trace {

namespace {
// The statistic every purchase in a shop counts up.
constexpr int kStatItemsBought = 64;
}  // namespace

void Record() {
    if (!trace::On()) return;
    CMissionRunInst& run = g_MissionMgr.PrimInst();
    int index = -1;
    // The position belongs to the objective manager, so this also moves it for any other code part
    // way through the list.
    g_MissionObjectiveMgr.IteratorReset();
    const CMissionObjective* objective = g_MissionObjectiveMgr.IteratorNextUncompleted(&index);
    const std::string todo = objective != nullptr ? objective->GetTextKey() : "-";
    const bool counting = g_ObjectiveSystem.IsObjectiveTimeEnabled();
    // -1 marks a clock that is not running, as against 0 for one that has run out; 12.5 seconds
    // gives 12500.
    const int remainingMs = counting ? int(g_ObjectiveSystem.GetObjectiveTimeRemainingSeconds() * 1000.0f) : -1;
    // His pockets as "item:count" pairs.
    std::string pockets;
    // Two of item 3 and one of item 7 give "3:2 7:1"; empty pockets give an empty string.
    for (int item = 0; item < cHUDItems::kItems; ++item)
        if (cHUDItems::mItems[item] != 0) {
            if (!pockets.empty()) pockets += ' ';
            pockets += std::to_string(item);
            pockets += ':';
            pockets += std::to_string(cHUDItems::mItems[item]);
        }
    const CPed* player = FindPlayerPed();
    const float x = player != nullptr ? player->GetPosition().x : 0.0f;
    const float y = player != nullptr ? player->GetPosition().y : 0.0f;
    const int money = player != nullptr ? int(player->m_nMoneyCents) : -1;
    // -1 stands for no player as well as for a player without a weapon object.
    const int weapon = player != nullptr && player->m_pWeapon != nullptr ? player->m_pWeapon->GetModelIndex() : -1;
    // The scripts' peds: how many, and the least health among them.
    int made = 0;
    float least = -1.0f;
    const auto* const peds = CPools::ms_pPedPool;
    for (int i = 0; peds != nullptr && i < peds->GetSize(); ++i) {
        const CPed* ped = peds->GetSlot(i);
        if (ped == nullptr || !ped->CreatedByScript()) continue;
        // The first ped sets the value whatever his health, so the starting -1 never wins the
        // comparison and remains only when there are no such peds.
        least = made == 0 || ped->m_fHealth < least ? ped->m_fHealth : least;
        ++made;
    }
    // Five past nine becomes 905.
    const int hhmm = int(Clock::ms_nGameClockHours) * 100 + int(Clock::ms_nGameClockMinutes);
    MARROWFEN_TRACE("MissionFrame", hhmm, run.m_nMission, run.GetState(), todo.c_str(), remainingMs, money,
                    CStats::GetAsInt(kStatItemsBought), pockets.c_str(), weapon, x, y, made, least);
    // Then each of those peds: where he is and how he fares, so that a
    // test can follow one the player chases or fights.
    for (int i = 0; peds != nullptr && i < peds->GetSize(); ++i) {
        const CPed* ped = peds->GetSlot(i);
        if (ped == nullptr || !ped->CreatedByScript()) continue;
        // The number written is the pool slot, not a running count, so a ped keeps it from record
        // to record while he stays in that slot.
        MARROWFEN_TRACE("MissionPed", i, int(ped->m_nModelIndex), ped->GetPosition().x, ped->GetPosition().y,
                        ped->m_fHealth);
    }
}

}  // namespace mission_frame_trace
