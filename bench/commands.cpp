// A script loop of 100,000 command calls (the clock, a button, a distance, a
// ped by handle, a text number) through the registered command tables,
// beside the same loop calling bare functions that read and push the same
// values straight through the library.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cmath>
#include <cstring>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/script/ScriptVM.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/placement/IplStore.h"
#include "game/script/commands/CommandTables.h"
#include "game/script/commands/GeneralCommands.h"
#include "game/script/commands/TextCommands.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"

namespace {

// 20,000 rounds of five calls.
const char* const kLoop = R"(
local n = 0
for i = 1, 20000 do
    local t = GetTimer()
    if IsButtonPressed(30, 0) then n = n + 1 end
    n = n + DistanceBetweenCoords3d(1, 2, 3, 4, 6, 15)
    if PedIsValid(benchPed) then n = n + 1 end
    TextAddParamNum(t)
end
return n
)";

// The pools, matrix array, world and placement store are set up once, on the first call, before
// the ped is made. Later calls return the same ped, so both benchmarks share it and its handle.
CPed* StandPed() {
    static CPed* ped = nullptr;
    if (ped == nullptr) {
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        CIplStore::Initialise();
        ped = new CPed(static_cast<unsigned int>(-1), 1);
    }
    return ped;
}

// Runs the script against whatever functions the caller has registered in L, so the five names
// used by the script must be set as globals first.
void RunLoop(benchmark::State& state, lua_State* L) {
    lua_pushnumber(L, double(StandPed()->GetUniqueId()));
    lua_setglobal(L, "benchPed");
    if (luaL_loadstring(L, kLoop) != 0) {
        state.SkipWithError("the loop did not compile");
        return;
    }
    // Compiling once and keeping the chunk in the registry leaves only its execution inside the
    // timed loop. luaL_ref also pops the chunk, so each run starts from an empty stack.
    const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    CTimer::m_snTimeInMilliseconds = 1000;
    for (auto _ : state) {
        // The count persists between runs. Without this reset, a run could begin with the
        // parameter table already full, and BareTextAddParamNum would then return early without
        // storing anything.
        CMD_TEXT::s_iNumParameters = 0;
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        if (lua_pcall(L, 0, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        // Drops the result so the stack doesn't grow from one iteration to the next.
        lua_settop(L, 0);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_CommandTablesLoop(benchmark::State& state) {
    lua_State* L = ScriptVM::Open();
    // Each table ends with a row whose function is null, which stops the inner loop.
    for (const ScriptCommandTable& table : gScriptCommandTables)
        for (const SCRIPT_COMMAND* row = table.m_pRows; row->m_pFunction != nullptr; ++row)
            ScriptVM::SetGlobalFunction(L, row->m_pName, row->m_pFunction);
    RunLoop(state, L);
    ScriptVM::Close(L);
}
BENCHMARK(BM_CommandTablesLoop)->Unit(benchmark::kMillisecond);

int BareGetTimer(lua_State* L) {
    // Going through float rounds times above 16,777,216 ms: 16,777,217 would be pushed as
    // 16,777,216.
    lua_pushnumber(L, double(float(CTimer::m_snTimeInMilliseconds)));
    return 1;
}

// Both arguments are rounded to the nearest integer. A remapped button outside the input range is
// read as INPUT_NONE.
int BareIsButtonPressed(lua_State* L) {
    const int type = WiiRemapButtonDef(int(std::lround(lua_tonumber(L, 1))));
    const int pad = int(std::lround(lua_tonumber(L, 2)));
    const bool known = type >= UserInput::INPUT_NONE && type < UserInput::INPUT_COUNT;
    lua_pushboolean(L, Platform_GetUserInputState(known ? UserInput::Type(type) : UserInput::INPUT_NONE, pad) != 0.0f);
    return 1;
}

// The script's points differ by 3, 4 and 12, so this pushes the square root of 169, which is 13.
int BareDistance3d(lua_State* L) {
    const float dx = float(lua_tonumber(L, 1) - lua_tonumber(L, 4));
    const float dy = float(lua_tonumber(L, 2) - lua_tonumber(L, 5));
    const float dz = float(lua_tonumber(L, 3) - lua_tonumber(L, 6));
    lua_pushnumber(L, std::sqrt(dx * dx + dy * dy + dz * dz));
    return 1;
}

// The handle's low byte picks the pool slot: 0x0305 looks in slot 5. Comparing the whole id then
// rejects a handle whose slot now holds another ped.
int BarePedIsValid(lua_State* L) {
    bool valid = false;
    if (lua_isnumber(L, 1)) {
        const auto id = static_cast<unsigned>(std::lround(lua_tonumber(L, 1)));
        const CPed* ped = CPools::ms_pPedPool->GetSlot(int(id & 0xFFu));
        valid = ped != nullptr && ped->GetUniqueId() == id;
    }
    lua_pushboolean(L, valid);
    return 1;
}

// Once the table is full, further numbers are dropped without an error.
int BareTextAddParamNum(lua_State* L) {
    if (CMD_TEXT::s_iNumParameters >= CMD_TEXT::kMaxParameters) return 0;
    ScriptTextParameter& parameter = CMD_TEXT::s_Parameters[CMD_TEXT::s_iNumParameters++];
    parameter.m_nKind = ScriptTextParameter::kNumber;
    parameter.m_fNumber = float(lua_tonumber(L, 1));
    return 0;
}

// The registered names must match the script's calls exactly, since a missing global makes
// lua_pcall fail.
void BM_BareFunctionsLoop(benchmark::State& state) {
    lua_State* L = ScriptVM::Open();
    lua_register(L, "GetTimer", BareGetTimer);
    lua_register(L, "IsButtonPressed", BareIsButtonPressed);
    lua_register(L, "DistanceBetweenCoords3d", BareDistance3d);
    lua_register(L, "PedIsValid", BarePedIsValid);
    lua_register(L, "TextAddParamNum", BareTextAddParamNum);
    RunLoop(state, L);
    ScriptVM::Close(L);
}
BENCHMARK(BM_BareFunctionsLoop)->Unit(benchmark::kMillisecond);

}  // namespace
