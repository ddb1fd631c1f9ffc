/*
 * Turns script calls into calls on the population, patrol path and punishment systems, and empties
 * the ped and vehicle pools on request. Each command reads its arguments by zero-based position,
 * acts on state those systems hold, and returns the number of results it pushed: 1 for those that
 * answer the script, 0 for the rest. Nothing is kept here between calls. Commands that take a path
 * share one lookup and test its result, so the patrol manager is not called for an index that
 * names no path.
 */
#include "game/script/commands/AreaPopulationCommands.h"

#include "engine/script/LuaParam.h"
#include "game/ai/Path.h"
#include "game/ai/PathManager.h"
#include "game/ai/PatrolManager.h"
#include "game/core/Pools.h"
#include "game/missions/CharacterTriggers.h"
#include "game/peds/AreaPopulationInfo.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/Population.h"
#include "game/progress/PlayerInfo.h"
#include "game/script/Punish.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/script/commands/VehicleCommands.h"
#include "game/vehicles/Vehicle.h"

namespace {

// Slot 0 is the total and the slots after it hold one head count per ambient ped type, so type t
// sits at index 1 + t.
constexpr int kOverrideValues = 1 + CPopulation::kNumAmbientPedTypes;

// The path the argument's index names; null for -1, a negative index, one
// past the pool or a free slot.
const Path* PatrolPathArg(lua_State* L, int i) { return PathManager::GetPath(LuaParam::GetInt(L, i, -1)); }

}  // namespace

// ----- Population

int cmdAreaActivatePopulationTrigger(lua_State* L) {
    // A missing argument is passed on as -1.
    CPopulation::ActivateTriggerId(LuaParam::GetInt(L, 0, -1));
    return 0;
}

int cmdAreaDeactivatePopulationTrigger(lua_State* L) {
    CPopulation::DeactivateTriggerId(LuaParam::GetInt(L, 0, -1));
    return 0;
}

int cmdAreaOverridePopulation(lua_State* L) {
    int values[kOverrideValues] = {};
    const int count = LuaParam::GetParamCount(L);
    // Stops at the shorter of the array and the argument list: extra arguments are ignored and
    // absent ones keep the zero from the initialiser. The total is taken as given and not summed,
    // so (5, 2, 3) gives a total of 5, counts 2 and 3, and zeros after them.
    for (int i = 0; i < kOverrideValues && i < count; ++i) values[i] = LuaParam::GetInt(L, i, 0);
    CPopulation::Override(values);
    return 0;
}

int cmdAreaRevertToDefaultPopulation(lua_State*) {
    CPopulation::DisableOverride();
    return 0;
}

int cmdAreaOverridePopulationPedType(lua_State* L) {
    const int type = LuaParam::GetInt(L, 0, -1);
    const int count = LuaParam::GetInt(L, 1, 0);
    // Must come before the read of ms_pCurrentInfo, since the counts copied below are meant to be
    // those of the place where the player stands now.
    CPopulation::UpdateCurrentPopulationInfo(FindPlayerCoors());
    const CPopulationInfo* info = CPopulation::ms_pCurrentInfo;
    // With no info there are no counts to copy, so the call ends and an override already in force
    // stays as it is.
    if (info == nullptr) return 0;
    int values[kOverrideValues] = {};
    // Copies each count but the named type's and rebuilds the total from the result. If the first
    // three types have 2, 3 and 1 and the rest none, the call (1, 5) gives 2, 5, 1 and a total of
    // 8. A type outside the range matches no slot, so the present counts become the override
    // unchanged.
    for (int t = 0; t < CPopulation::kNumAmbientPedTypes; ++t) {
        values[1 + t] = t == type ? count : info->GetNumOfType(t);
        values[0] += values[1 + t];
    }
    CPopulation::Override(values);
    return 0;
}

int cmdAreaSetPopulationSexGeneration(lua_State* L) {
    // The two flags are set independently, female first. An absent argument counts as false, so a
    // call with one argument also turns the male flag off.
    CPopulation::SetFlag(CPopulation::FLAG_FEMALE, LuaParam::GetBool(L, 0, false));
    CPopulation::SetFlag(CPopulation::FLAG_MALE, LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdAreaDeteriorateAttitudeForPopTriggerPedType(lua_State* L) {
    CPopulation::SetTriggerPedType(LuaParam::GetInt(L, 0, -1), LuaParam::GetInt(L, 1, -1));
    return 0;
}

int cmdAreaGetPopulationCullDistance(lua_State* L) {
    LuaParam::PushFloat(L, CPopulation::GetRange(CPopulation::RANGE_VISIBLE_CULL));
    return 1;
}

int cmdAreaGetPopulationEvaluatesTriggersIn3D(lua_State* L) {
    LuaParam::PushBool(L, CPopulation::HasFlag(CPopulation::FLAG_TRIGGERS_3D));
    return 1;
}

int cmdAreaSetPopulationEvaluatesTriggersIn3D(lua_State* L) {
    CPopulation::SetFlag(CPopulation::FLAG_TRIGGERS_3D, LuaParam::GetBool(L, 0, false));
    return 0;
}

int cmdAreaClearAllPeds(lua_State*) {
    CPool<CPed, CPlayerPed>* pool = CPools::ms_pPedPool;
    if (pool == nullptr) return 0;
    const CharacterTriggers* triggers = CharacterTriggers::getInstance();
    // The test uses i before the decrement, so the slots run from size - 1 down to 0 and a pool of
    // size 0 is skipped.
    for (int i = pool->GetSize(); i-- > 0;) {
        CPed* ped = pool->GetSlot(i);
        // Free slots come back null. The creator value 2 is what spares the scripts' own peds.
        if (ped == nullptr || ped->m_nCreatedBy == 2) continue;
        const int type = ped->GetPedType();
        // Either test alone is enough to spare a ped: one of the two player types, or IsPlayer().
        if (type == PedTypeEnum::PLAYER1 || type == PedTypeEnum::PLAYER2 || ped->IsPlayer()) continue;
        if (triggers != nullptr && triggers->IsPedTrigger(ped)) continue;
        DeletePed(ped->GetUniqueId(), kScriptPed);
    }
    return 0;
}

int cmdAreaClearAllVehicles(lua_State*) {
    auto* pool = CPools::ms_pVehiclePool;
    if (pool == nullptr) return 0;
    const CVehicle* players = FindPlayerVehicle();
    for (int i = pool->GetSize(); i-- > 0;) {
        CVehicle* vehicle = pool->GetSlot(i);
        if (vehicle == nullptr || vehicle == players || !vehicle->CanBeDeleted()) continue;
        VehicleSeatList& seats = vehicle->m_seatList;
        // Passengers are taken out before their vehicle is deleted. The loop starts at seat 1, so
        // seat 0 is not emptied here, and it includes m_numSeats itself while staying inside the
        // seat array.
        for (int seat = 1; seat <= seats.m_numSeats && seat < VehicleSeatList::kNumSeats; ++seat)
            if (CPed* passenger = seats.GetOccupant(seat)) seats.RemovePassenger(passenger);
        DeleteVehicle(static_cast<unsigned short>(pool->GetIndex(vehicle)));
    }
    return 0;
}

// ----- Patrol paths

int cmdAreaDisablePatrolPath(lua_State* L) {
    const Path* path = PatrolPathArg(L, 0);
    if (path != nullptr) CPatrolManager::DisablePatrolPath(path);
    // Tells the script whether the index named a path, which the enabling command does not do.
    LuaParam::PushBool(L, path != nullptr);
    return 1;
}

int cmdAreaEnablePatrolPath(lua_State* L) {
    if (const Path* path = PatrolPathArg(L, 0)) CPatrolManager::EnablePatrolPath(path);
    return 0;
}

int cmdAreaDisableAllPatrolPaths(lua_State*) {
    CPatrolManager::Disable();
    return 0;
}

int cmdAreaEnableAllPatrolPaths(lua_State*) {
    CPatrolManager::Enable();
    return 0;
}

int cmdAreaInitPatrolPath(lua_State* L) {
    const Path* path = PatrolPathArg(L, 0);
    if (path == nullptr) return 0;
    // The fifth argument is optional and its presence is judged by the argument count, so an
    // explicit false is kept while an absent one means true.
    const bool visionCone = LuaParam::GetParamCount(L) > 4 ? LuaParam::GetBool(L, 4) : true;
    CPatrolManager::InitPath(path, LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2), LuaParam::GetInt(L, 3), visionCone);
    return 0;
}

int cmdAreaSetActivePatrolPathHours(lua_State* L) {
    if (const Path* path = PatrolPathArg(L, 0))
        CPatrolManager::SetPatrolPathHours(path, LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2));
    return 0;
}

// Within a script only the patrol paths it loaded go; otherwise all of them.
int cmdAreaClearPatrolPaths(lua_State*) {
    const int script = ScriptManager::GetCurrentScriptId();
    // The id -2 stands for no current script, the case in which every path is cleared.
    if (script != -2)
        CPatrolManager::OnScriptDeletion(script);
    else
        CPatrolManager::ClearPatrolPaths();
    return 0;
}

int cmdAreaPatrolPathShowVisionCones(lua_State* L) {
    CPatrolManager::SetVisionConeOverride(LuaParam::GetBool(L, 0));
    return 0;
}

// ----- Punishment

int cmdAreaSetPunishmentAlertLevels(lua_State* L) {
    const int levels[3] = {LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2)};
    Punish::Override(levels);
    return 0;
}

int cmdAreaResetPunishmentAlertLevels(lua_State*) {
    Punish::InitAlertLevels();
    return 0;
}

// The authority types an area may be given are the ped types below "none".
int cmdAreaSetPunishmentPedType(lua_State* L) {
    const int area = LuaParam::GetInt(L, 0);
    const int pedType = LuaParam::GetInt(L, 1);
    // A pair out of range is dropped without a message and the area keeps the authority it had.
    if (area >= 0 && area < Punish::kNumAreas && pedType >= 0 && pedType < Punish::kNoAuthority)
        Punish::SetPedType(area, pedType);
    return 0;
}

int cmdAreaResetPunishmentPedTypes(lua_State*) {
    Punish::InitPedTypes();
    return 0;
}
