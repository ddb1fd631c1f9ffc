/*
 * Turns script calls into operations on spawners and dockers, which scripts hold as numbers rather
 * than pointers. A command typically reads its arguments from the Lua state, counted from 0,
 * resolves the number through CSpawnManager or CDockManager, and acts only if an object is found.
 * A script therefore adds a spawner or docker first, keeps the number it gets back, and passes it
 * to the later calls that add locations, periods and settings. New objects are given the current
 * script's id, and the clear commands use that id to remove one script's objects without touching
 * the rest.
 */
#include "game/script/commands/SpawnerCommands.h"

#include "base/Vector.h"
#include "engine/script/LuaParam.h"
#include "game/ai/DockManager.h"
#include "game/ai/Docker.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/peds/PedEnums.h"
#include "game/peds/SpawnManager.h"
#include "game/peds/SpawnerTypes.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/ModelInfo.h"

namespace {

// Serves the commands that need only what the base CSpawner offers; those that need a mission or
// an ambient spawner use the manager's typed lookups instead. The fallback of -1 stands for no
// handle.
CSpawner* SpawnerArg(lua_State* L, int i) { return CSpawnManager::GetSpawner(LuaParam::GetInt(L, i, -1)); }

// The location at list place i of argument `at` of the spawner, null for a
// place it does not have.
template <class Location>
Location* LocationArg(CSpawner* spawner, lua_State* L, int at) {
    const int i = LuaParam::GetInt(L, at, -1);
    // The sign is tested before the cast, because -1 as a uint32_t would be 4294967295. With three
    // locations, places 0 to 2 pass and 3 gives null.
    if (spawner == nullptr || i < 0 || static_cast<uint32_t>(i) >= spawner->m_aLocations.GetSize()) return nullptr;
    // The downcast is unchecked, so the caller must name the location type that the spawner's list
    // really holds. The callers here ask for the mission type on a spawner that came from
    // GetMissionSpawner.
    return static_cast<Location*>(spawner->m_aLocations[static_cast<uint32_t>(i)]);
}

// Periods of the day in minutes after midnight; an hour or minute past the
// day's end is refused, not folded into another time.
bool ReadPeriod(lua_State* L, int* start, int* duration) {
    // Arguments start at 1 because argument 0 is the spawner's or docker's handle. The values 22,
    // 30 and 240 give a start of 1350 and a duration of 240; the end, 1590, lies past midnight and
    // is not refused here. The fallbacks describe the whole day, 0 and 1440.
    const int hour = LuaParam::GetInt(L, 1, 0);
    const int minute = LuaParam::GetInt(L, 2, 0);
    *duration = LuaParam::GetInt(L, 3, 1440);
    // On refusal the duration has already been written but the start has not, so a caller must use
    // neither unless the result is true.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || *duration < 0 || *duration > 1440) return false;
    *start = hour * 60 + minute;
    return true;
}

// Only a number the dock manager handed out names a docker.
CDocker* DockerArg(lua_State* L) {
    int handle = 0;
    // Anything but a number ends here with null, instead of being replaced by a default that would
    // then be looked up as a handle.
    return LuaParam::GetIntIfNumber(L, 0, handle) ? CDockManager::GetDockerByHandle(handle) : nullptr;
}

// A docker's percentages and minutes are bytes: a number past them is
// held at the nearest end rather than wrapped.
int8_t ByteArg(lua_State* L, int i) {
    const int n = LuaParam::GetInt(L, i, 0);
    // 200 becomes 127 and -300 becomes -128, where a bare cast would turn 200 into -56.
    return static_cast<int8_t>(n < -128 ? -128 : n > 127 ? 127 : n);
}

// Sets or clears a docker's flag from argument 1.
int SetDockerFlag(lua_State* L, uint8_t flag) {
    if (CDocker* docker = DockerArg(L)) docker->SetFlag(flag, LuaParam::GetBool(L, 1));
    return 0;
}

}  // namespace

int cmdAreaAddMissionSpawner(lua_State* L) {
    // Only the low byte of each count is kept, so 300 becomes 44. A count of -1 is 255 after the
    // mask and -1 again after the cast to int8_t below.
    const int total = LuaParam::GetInt(L, 0) & 0xFF;
    const int alive = LuaParam::GetInt(L, 1) & 0xFF;
    const int trigger = LuaParam::GetInt(L, 2, -1);
    const int s0 = LuaParam::GetInt(L, 3, 1);
    const int delay = LuaParam::GetInt(L, 4, 0);
    const int interval = LuaParam::GetInt(L, 5, 0);
    // The trigger is optional. The spawner is given its name hash, not its pointer, and a hash of
    // 0 covers both no trigger asked for and an index that finds none.
    const Trigger* t = trigger != -1 ? g_TriggerManager.GetTrigger(trigger) : nullptr;
    auto* spawner = new CMissionSpawner(static_cast<int8_t>(total), static_cast<int8_t>(alive),
                                        ScriptManager::GetCurrentScriptId(), t != nullptr ? t->m_nNameHash : 0u,
                                        s0, delay, interval);
    // From here on the spawner is reached through the manager: the pointer is handed over and the
    // script gets only the number that the manager answers with.
    LuaParam::PushInt(L, CSpawnManager::AddMissionSpawner(spawner));
    return 1;
}

int cmdAreaAddAmbientSpawner(lua_State* L) {
    const int s0 = LuaParam::GetInt(L, 0, 1);
    (void)LuaParam::GetInt(L, 1, 1);  // read and not kept
    const int delay = LuaParam::GetInt(L, 2, 0);
    const int interval = LuaParam::GetInt(L, 3, 0);
    // The second constructor argument is always 0 here; the script's own argument 1 does not reach
    // the spawner.
    auto* spawner = new CAmbientSpawner(s0, 0, delay, interval, ScriptManager::GetCurrentScriptId());
    LuaParam::PushInt(L, CSpawnManager::AddAmbientSpawner(spawner));
    return 1;
}

int cmdAreaAddAmbientSpawnPeriod(lua_State* L) {
    CAmbientSpawner* spawner = CSpawnManager::GetAmbientSpawner(LuaParam::GetInt(L, 0, -1));
    int start = 0, duration = 0;
    if (spawner != nullptr && ReadPeriod(L, &start, &duration)) spawner->AddSpawnPeriod(start, duration);
    return 0;
}

int cmdAreaSetAmbientSpawnerExclusive(lua_State* L) {
    if (CAmbientSpawner* spawner = CSpawnManager::GetAmbientSpawner(LuaParam::GetInt(L, 0, -1)))
        spawner->SetExclusive(LuaParam::GetBool(L, 1));
    return 0;
}

int cmdAreaAddSpawnLocation(lua_State* L) {
    CSpawner* spawner = SpawnerArg(L, 0);
    CSpawnLocation* location =
        spawner != nullptr ? spawner->AddSpawnLocation(LuaParam::GetInt(L, 1, -1), LuaParam::GetInt(L, 2, -1)) : nullptr;
    // The place is the list's size after the add, less one, so the first location is 0 and the
    // second 1; this relies on new locations going to the end. The script gets -1 when the spawner
    // is not found or the add gives no location, and LocationArg refuses that value later.
    LuaParam::PushInt(L, location != nullptr ? static_cast<int>(spawner->m_aLocations.GetSize()) - 1 : -1);
    return 1;
}

int cmdAreaAddPedModelIdToSpawnLocation(lua_State* L) {
    CMissionSpawner* spawner = CSpawnManager::GetMissionSpawner(LuaParam::GetInt(L, 0, -1));
    const int model = LuaParam::GetInt(L, 2, -1);
    // The model number comes straight from the script, so it must name a ped model before it is
    // stored. A refused number is dropped without a word to the script, as the command returns no
    // result.
    if (auto* location = LocationArg<CMissionSpawnLocation>(spawner, L, 1); location != nullptr && CModelInfo::IsPedModel(model))
        location->AddPedModelId(model);
    return 0;
}

int cmdAreaAddPedTypeToSpawnLocation(lua_State* L) {
    CMissionSpawner* spawner = CSpawnManager::GetMissionSpawner(LuaParam::GetInt(L, 0, -1));
    const int type = LuaParam::GetInt(L, 2, -1);
    // The range is checked before the cast, so only values from 0 to kCount - 1 become a
    // PedTypeEnum value.
    if (auto* location = LocationArg<CMissionSpawnLocation>(spawner, L, 1);
        location != nullptr && type >= 0 && type < PedTypeEnum::kCount)
        location->AddPedType(static_cast<PedTypeEnum::Value>(type));
    return 0;
}

int cmdAreaRemoveSpawner(lua_State* L) {
    CSpawnManager::RemoveSpawner(LuaParam::GetInt(L, 0, -1));
    return 0;
}

int cmdAreaMissionSpawnerExhausted(lua_State* L) {
    const CMissionSpawner* spawner = CSpawnManager::GetMissionSpawner(LuaParam::GetInt(L, 0, -1));
    // A spawner that cannot be found counts as exhausted, so a script that loops until the spawner
    // is done does not wait forever on one that was removed.
    LuaParam::PushBool(L, spawner == nullptr || spawner->Exhausted());
    return 1;
}

int cmdAreaMissionSpawnerSetAttackTarget(lua_State* L) {
    CMissionSpawner* spawner = CSpawnManager::GetMissionSpawner(LuaParam::GetInt(L, 0, -1));
    CPed* ped = GetPed(L, 1, nullptr);
    if (spawner != nullptr && ped != nullptr) spawner->SetAttackTarget(ped, LuaParam::GetBool(L, 2, false));
    return 0;
}

int cmdAreaMissionSpawnerSetActivated(lua_State* L) {
    if (CMissionSpawner* spawner = CSpawnManager::GetMissionSpawner(LuaParam::GetInt(L, 0, -1)))
        spawner->SetActivated(LuaParam::GetBool(L, 1));
    return 0;
}

// A function becomes the spawner's callback, which then takes each new ped
// instead of the attack on the player; nil or anything else is no callback.
int cmdAreaMissionSpawnerSetCallback(lua_State* L) {
    CMissionSpawner* spawner = CSpawnManager::GetMissionSpawner(LuaParam::GetInt(L, 0, -1));
    if (spawner == nullptr) return 0;
    if (LuaParam::IsFunction(L, 1))
        LuaParam::GetFunction(L, 1, spawner->m_Callback);
    else
        spawner->m_Callback.Release();
    return 0;
}

int cmdAreaMissionSpawnerSetExhausted(lua_State* L) {
    // The command takes no flag beside the handle, so a script cannot use it to take the exhausted
    // state back.
    if (CMissionSpawner* spawner = CSpawnManager::GetMissionSpawner(LuaParam::GetInt(L, 0, -1))) spawner->SetExhausted();
    return 0;
}

int cmdAreaSpawnerSetSexGeneration(lua_State* L) {
    if (CSpawner* spawner = SpawnerArg(L, 0)) spawner->SetSexGeneration(LuaParam::GetBool(L, 1), LuaParam::GetBool(L, 2));
    return 0;
}

int cmdAreaClearSpawners(lua_State*) {
    // Having no current script is an expected case here, hence the lookup that does not assert. A
    // running script clears only the spawners under its own id; without one, all spawners go.
    if (ScriptManager::GetCurrentScriptNoAssert() != nullptr)
        CSpawnManager::OnScriptDeletion(ScriptManager::GetCurrentScriptId());
    else
        CSpawnManager::ClearSpawners();
    return 0;
}

int cmdSpawnerSetOverrideActiveSetting(lua_State* L) {
    if (CAmbientSpawner* spawner = CSpawnManager::GetAmbientSpawner(LuaParam::GetInt(L, 0, -1)))
        spawner->SetOverrideActive(LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdSpawnerClearOverrideActiveSetting(lua_State* L) {
    if (CAmbientSpawner* spawner = CSpawnManager::GetAmbientSpawner(LuaParam::GetInt(L, 0, -1)))
        spawner->ClearOverrideActive();
    return 0;
}

int cmdSpawnerSetActiveWithinRadius(lua_State* L) {
    // No spawner handle is taken: arguments 0 to 2 are the centre, 3 the radius and 4 the setting,
    // and the manager picks the ambient spawners by position.
    const CVector centre(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f));
    CSpawnManager::SetAmbientActiveWithinRadius(centre, LuaParam::GetFloat(L, 3, 0.0f), LuaParam::GetBool(L, 4, false));
    return 0;
}

// ----- Dockers

int cmdAreaAddDocker(lua_State* L) {
    CDocker* docker = CDockManager::AddDocker(LuaParam::GetInt(L, 0, 1), LuaParam::GetInt(L, 1, 1),
                                              ScriptManager::GetCurrentScriptId());
    // Adding may fail, and the script then gets nil. DockerArg accepts only numbers, so a script
    // that passes that nil on to the other docker commands changes nothing.
    if (docker != nullptr)
        LuaParam::PushInt(L, CDockManager::GetDockerHandle(docker));
    else
        LuaParam::PushNil(L);
    return 1;
}

int cmdAreaAddDockLocation(lua_State* L) {
    if (CDocker* docker = DockerArg(L)) docker->AddDockLocation(LuaParam::GetInt(L, 1, -1), LuaParam::GetInt(L, 2, -1));
    return 0;
}

int cmdAreaAddDockPeriod(lua_State* L) {
    CDocker* docker = DockerArg(L);
    int start = 0, duration = 0;
    if (docker != nullptr && ReadPeriod(L, &start, &duration)) docker->AddActivePeriod(start, duration);
    return 0;
}

int cmdAreaSetDockerChanceToDock(lua_State* L) {
    if (CDocker* docker = DockerArg(L)) docker->m_nChanceToDock = ByteArg(L, 1);
    return 0;
}

int cmdAreaSetDockerMinsToRunBeforeEnd(lua_State* L) {
    if (CDocker* docker = DockerArg(L)) docker->m_nMinsToHurry = ByteArg(L, 1);
    return 0;
}

int cmdAreaSetDockerRunPercentage(lua_State* L) {
    if (CDocker* docker = DockerArg(L)) docker->m_nRunPercentage = ByteArg(L, 1);
    return 0;
}

int cmdAreaSetDockerKidReception(lua_State* L) { return SetDockerFlag(L, CDocker::kKidsOnly); }
int cmdAreaSetDockerPatrolPedReception(lua_State* L) { return SetDockerFlag(L, CDocker::kPatrolPeds); }

int cmdAreaSetDockerSexReception(lua_State* L) {
    if (CDocker* docker = DockerArg(L)) {
        // The sexes are two separate flags, so a docker can have both, one or neither. Argument 1
        // sets the female flag and argument 2 the male one, and each call writes both.
        docker->SetFlag(CDocker::kFemale, LuaParam::GetBool(L, 1));
        docker->SetFlag(CDocker::kMale, LuaParam::GetBool(L, 2));
    }
    return 0;
}

// Within a script only that script's dockers go; otherwise all of them.
int cmdAreaClearDockers(lua_State*) {
    const int script = ScriptManager::GetCurrentScriptId();
    // An id of -2 is taken to mean that no script is running; with any other id, only the dockers
    // added under it are removed.
    if (script != -2)
        CDockManager::OnScriptDeletion(script);
    else
        CDockManager::ClearDockers();
    return 0;
}

int cmdDockerSetOverrideActiveSetting(lua_State* L) {
    if (CDocker* docker = DockerArg(L)) docker->SetOverrideActive(LuaParam::GetBool(L, 1));
    return 0;
}

int cmdDockerClearOverrideActiveSetting(lua_State* L) {
    if (CDocker* docker = DockerArg(L)) docker->ClearOverrideActive();
    return 0;
}

int cmdDockerSetUseFacingCheck(lua_State* L) { return SetDockerFlag(L, CDocker::kFacingCheck); }
int cmdDockerSetUseHeightCheck(lua_State* L) { return SetDockerFlag(L, CDocker::kHeightCheck); }

int cmdDockerSetMinimumRange(lua_State* L) {
    // The present range is the fallback, so a call without a usable number leaves it as it was.
    // The maximum below works the same way.
    if (CDocker* docker = DockerArg(L)) docker->m_fMinRange = LuaParam::GetFloat(L, 1, docker->m_fMinRange);
    return 0;
}

int cmdDockerSetMaximumRange(lua_State* L) {
    if (CDocker* docker = DockerArg(L)) docker->m_fMaxRange = LuaParam::GetFloat(L, 1, docker->m_fMaxRange);
    return 0;
}
