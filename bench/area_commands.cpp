// A script loop of door and trigger queries over 300 door triggers and a
// full table of 400 door records: AreaIsDoorLocked by name, AreaIsDoorOpen
// by name hash, AreaIsDoorLockedToPeds and AreaTriggerIsValid by index and
// PAnimExists by trigger, through the registered command tables. Beside it
// the same loop calling bare functions that make the same look-ups in the
// trigger manager and the door table. The commands are meant to cost at
// most 1.5 times the bare loop.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "LuaLoopBench.h"
#include "base/Hash.h"
#include "engine/script/ScriptVM.h"
#include "formats/WorldData.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/Pools.h"
#include "game/script/commands/CommandTables.h"
#include "game/weapons/Doors.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"
#include "support/CacheDisc.h"

namespace {

constexpr int kBenchTriggers = 300;
constexpr int kBenchRecords = 400;
constexpr int kBenchRounds = 400;

// Each round asks about one trigger by name, one record by hash (every
// fourth a trigger's own), and one index, some past the triggers.
const char* const kDoorLoop = R"(
local n = 0
for round = 1, 400 do
    local i = (round * 7) % 300 + 1
    local j = (round * 13) % 400 + 1
    local k = (round * 11) % 340
    if AreaIsDoorLocked(benchNames[i]) then n = n + 1 end
    if AreaIsDoorOpen(benchHashes[j]) then n = n + 2 end
    if AreaIsDoorLockedToPeds(k) then n = n + 3 end
    if AreaTriggerIsValid(k) then n = n + 4 end
    if PAnimExists(k) then n = n + 5 end
end
return n
)";

std::string TriggerName(int i) {
    char name[24];
    std::snprintf(name, sizeof name, "BenchDoor%03d", i);
    return name;
}

std::string RecordName(int i) {
    char name[24];
    std::snprintf(name, sizeof name, "BenchHatch%03d", i);
    return name;
}

// 300 door triggers loaded as a world data file, the records of the 100
// that are locked or open and 300 of names that are no trigger, in all 400.
void StandBenchDoors() {
    static std::unique_ptr<CacheDisc> disc;
    if (disc != nullptr) return;
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CWorld::Initialise();
    formats::DatFile f;
    formats::DatTriggerGroup doors;
    doors.perimeter.height = 3.0f;
    doors.perimeter.depth = 1.0f;
    doors.perimeter.corners = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < kBenchTriggers; ++i) {
        formats::DatTrigger t;
        t.name = TriggerName(i);
        t.position = {float(i % 20) * 4.0f, float(i / 20) * 4.0f, 0.0f};
        doors.triggers.push_back(t);
    }
    f.groups.push_back(doors);
    disc = std::make_unique<CacheDisc>(formats::BuildWorldDataArchive({{"benchdoors.dat", formats::BuildDatText(f)}}));
    DATManager::Init();
    DATManager::LoadDat("benchdoors.dat", 2);
    Doors::Init();
    Doors& table = Doors::GetInstance();
    for (int i = 0; i < kBenchRecords - kBenchTriggers; ++i) {
        const uint32_t hash = HashUCstring(TriggerName(i * 3).c_str());
        table.SetLocked(hash, i % 2 == 0);
        table.SetOpened(hash, i % 3 == 0);
        table.SetLockedToPeds(hash, i % 5 == 0);
    }
    for (int i = 0; static_cast<int>(table.GetNumDoorData()) < kBenchRecords; ++i)
        table.SetOpened(HashUCstring(RecordName(i).c_str()), i % 2 == 1);
}

void RunDoorLoop(benchmark::State& state, lua_State* L) {
    StandBenchDoors();
    lua_newtable(L);
    for (int i = 0; i < kBenchTriggers; ++i) {
        lua_pushstring(L, TriggerName(i).c_str());
        lua_rawseti(L, -2, i + 1);
    }
    lua_setglobal(L, "benchNames");
    lua_newtable(L);
    for (int j = 0; j < kBenchRecords; ++j) {
        const std::string name = j % 4 == 0 ? TriggerName(j * 3 % kBenchTriggers) : RecordName(j);
        lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<uintptr_t>(HashUCstring(name.c_str()))));
        lua_rawseti(L, -2, j + 1);
    }
    lua_setglobal(L, "benchHashes");
    const double answers = RunLuaChunkLoop(state, L, kDoorLoop);
    // The same sum from both loops shows they answered alike.
    state.counters["answers"] = answers;
    state.SetItemsProcessed(state.iterations() * kBenchRounds * 5);
}

void BM_AreaCommandsLoop(benchmark::State& state) {
    lua_State* L = ScriptVM::Open();
    for (const ScriptCommandTable& table : gScriptCommandTables)
        for (const SCRIPT_COMMAND* row = table.m_pRows; row->m_pFunction != nullptr; ++row)
            ScriptVM::SetGlobalFunction(L, row->m_pName, row->m_pFunction);
    RunDoorLoop(state, L);
    ScriptVM::Close(L);
}
BENCHMARK(BM_AreaCommandsLoop)->Unit(benchmark::kMillisecond);

Trigger* BareTrigger(lua_State* L) { return g_TriggerManager.GetTrigger(static_cast<int>(lua_tonumber(L, 1))); }

int BareIsDoorLockedByName(lua_State* L) {
    const uint32_t hash = HashUCstring(lua_tostring(L, 1));
    const Trigger* t = g_TriggerManager.GetTrigger(g_TriggerManager.GetTriggerIndexFromHash(hash));
    lua_pushboolean(L, t != nullptr ? t->GetDoorLocked() : Doors::GetInstance().GetLocked(hash));
    return 1;
}

int BareIsDoorOpenByHash(lua_State* L) {
    const auto hash = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lua_touserdata(L, 1)));
    const Trigger* t = g_TriggerManager.GetTrigger(g_TriggerManager.GetTriggerIndexFromHash(hash));
    lua_pushboolean(L, t != nullptr ? t->GetDoorOpened() : Doors::GetInstance().GetOpened(hash));
    return 1;
}

int BareIsDoorLockedToPeds(lua_State* L) {
    const Trigger* t = BareTrigger(L);
    lua_pushboolean(L, t != nullptr && t->GetDoorLockedToPeds());
    return 1;
}

int BareTriggerIsValid(lua_State* L) {
    lua_pushboolean(L, BareTrigger(L) != nullptr);
    return 1;
}

int BarePropExists(lua_State* L) {
    lua_pushboolean(L, g_TriggerManager.GetProp(static_cast<int>(lua_tonumber(L, 1))) != nullptr);
    return 1;
}

void BM_BareDoorQueryLoop(benchmark::State& state) {
    lua_State* L = ScriptVM::Open();
    lua_register(L, "AreaIsDoorLocked", BareIsDoorLockedByName);
    lua_register(L, "AreaIsDoorOpen", BareIsDoorOpenByHash);
    lua_register(L, "AreaIsDoorLockedToPeds", BareIsDoorLockedToPeds);
    lua_register(L, "AreaTriggerIsValid", BareTriggerIsValid);
    lua_register(L, "PAnimExists", BarePropExists);
    RunDoorLoop(state, L);
    ScriptVM::Close(L);
}
BENCHMARK(BM_BareDoorQueryLoop)->Unit(benchmark::kMillisecond);

}  // namespace
