// A script's frame over 24 peds through the registered command tables:
// where each ped is (PedGetPosXYZ), whether it stands in a box
// (PedIsInAreaXYZ), whether it faces a point (PedIsFacingXYZ), its health
// (PedGetHealth) and a repeated PedMoveToXYZ its full objective queue turns
// away. Beside it the same loop calling bare functions that resolve the same
// handles through the ped pool and make the same tests. The commands are
// meant to cost at most 1.5 times the bare loop.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cmath>

#include "LuaLoopBench.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/MoveObjectives.h"
#include "game/core/Pools.h"
#include "game/peds/CivilianPed.h"
#include "game/placement/IplStore.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/CommandTables.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"

namespace {

constexpr int kBenchPeds = 24;
constexpr int kBenchFrames = 500;

// kBenchFrames frames; every ped is asked the same five things each frame,
// the box and the faced point moving so that answers change.
const char* const kPedFrameLoop = R"(
local n = 0
for frame = 1, 500 do
    local bx = 40 + 30 * math.cos(frame * 0.21)
    local by = 40 + 30 * math.sin(frame * 0.21)
    for i = 1, 24 do
        local ped = benchPeds[i]
        local x, y, z = PedGetPosXYZ(ped)
        if PedIsInAreaXYZ(ped, bx, by, 0, 15, 0) then n = n + 1 end
        if PedIsFacingXYZ(ped, 90, bx, by, 0) then n = n + 1 end
        n = n + PedGetHealth(ped)
        PedMoveToXYZ(ped, 0, x + 5, y, z)
    end
end
return n
)";

// 24 peds on an 80 m square, each facing its own way, each objective queue
// full so that a further move order adds nothing.
const unsigned* BenchPedHandles() {
    static unsigned handles[kBenchPeds] = {};
    static bool made = false;
    if (made) return handles;
    made = true;
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CWorld::Initialise();
    CIplStore::Initialise();
    for (int i = 0; i < kBenchPeds; ++i) {
        auto* ped = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
        ped->SetPosition(CVector(float((i * 37) % 80), float((i * 53) % 80), 0.0f));
        ped->SetPedHeading(float(i) * 0.7f);
        ped->m_fHealth = float(50 + i);
        for (;;) {
            auto* move = new MoveToPosObjective(ped, CVector(float(i), 0.0f, 0.0f), 0.3f, 1.0f, false, false);
            move->AddRef();
            const bool kept = ped->m_ObjectiveQueue.AddObjective(move);
            move->Release();
            if (!kept) break;
        }
        handles[i] = GetPedID(ped);
    }
    return handles;
}

void RunPedFrameLoop(benchmark::State& state, lua_State* L) {
    const unsigned* handles = BenchPedHandles();
    lua_newtable(L);
    for (int i = 0; i < kBenchPeds; ++i) {
        lua_pushnumber(L, double(handles[i]));
        lua_rawseti(L, -2, i + 1);
    }
    lua_setglobal(L, "benchPeds");
    const double answers = RunLuaChunkLoop(state, L, kPedFrameLoop);
    // The same sum from both loops shows they answered alike.
    state.counters["answers"] = answers;
    state.SetItemsProcessed(state.iterations() * kBenchFrames * kBenchPeds * 5);
}

void BM_PedCommandsLoop(benchmark::State& state) {
    lua_State* L = ScriptVM::Open();
    for (const ScriptCommandTable& table : gScriptCommandTables)
        for (const SCRIPT_COMMAND* row = table.m_pRows; row->m_pFunction != nullptr; ++row)
            ScriptVM::SetGlobalFunction(L, row->m_pName, row->m_pFunction);
    RunPedFrameLoop(state, L);
    ScriptVM::Close(L);
}
BENCHMARK(BM_PedCommandsLoop)->Unit(benchmark::kMillisecond);

// The handle's slot in the ped pool, kept only while its creation count
// still matches.
CPed* BareResolvePed(lua_State* L) {
    const auto handle = static_cast<unsigned>(lua_tonumber(L, 1));
    CPed* ped = CPools::ms_pPedPool->GetSlot(static_cast<int>(handle & 0xFFu));
    return ped != nullptr && ped->GetUniqueId() == handle ? ped : nullptr;
}

int BarePedGetPosXYZ(lua_State* L) {
    const CPed* ped = BareResolvePed(L);
    CVector at;
    if (ped != nullptr) at = ped->IsInVehicle() ? ped->GetMyVehicle()->GetPosition() : ped->GetPosition();
    lua_pushnumber(L, at.x);
    lua_pushnumber(L, at.y);
    lua_pushnumber(L, at.z);
    return 3;
}

int BarePedIsInAreaXYZ(lua_State* L) {
    const CPed* ped = BareResolvePed(L);
    const float x = float(lua_tonumber(L, 2)), y = float(lua_tonumber(L, 3)), z = float(lua_tonumber(L, 4));
    const float r = float(lua_tonumber(L, 5));
    bool inside = false;
    if (ped != nullptr) {
        const CVector& p = ped->GetPosition();
        inside = std::fabs(p.x - x) <= r && std::fabs(p.y - y) <= r && std::fabs(p.z - z) <= r;
    }
    lua_pushboolean(L, inside);
    return 1;
}

int BarePedIsFacingXYZ(lua_State* L) {
    const CPed* ped = BareResolvePed(L);
    const float angle = float(lua_tonumber(L, 2));
    bool facing = false;
    if (ped != nullptr) {
        const CVector forward = ped->GetForwardVector();
        const float tx = float(lua_tonumber(L, 3)) - ped->GetPosition().x;
        const float ty = float(lua_tonumber(L, 4)) - ped->GetPosition().y;
        const float lengths = std::sqrt((forward.x * forward.x + forward.y * forward.y) * (tx * tx + ty * ty));
        facing = lengths > 0.0f &&
                 (forward.x * tx + forward.y * ty) / lengths > std::cos(angle * 0.5f * 3.14159265f / 180.0f);
    }
    lua_pushboolean(L, facing);
    return 1;
}

int BarePedGetHealth(lua_State* L) {
    const CPed* ped = BareResolvePed(L);
    lua_pushnumber(L, ped != nullptr ? ped->m_fHealth : 0.0f);
    return 1;
}

// A full queue takes no more orders; nothing is made.
int BarePedMoveToXYZ(lua_State* L) {
    CPed* ped = BareResolvePed(L);
    if (ped != nullptr && ped->m_ObjectiveQueue.GetNumObjectives() < ObjectiveQueue::kMaxObjectives) {
        benchmark::DoNotOptimize(ped);
    }
    return 0;
}

void BM_BarePedQueryLoop(benchmark::State& state) {
    lua_State* L = ScriptVM::Open();
    lua_register(L, "PedGetPosXYZ", BarePedGetPosXYZ);
    lua_register(L, "PedIsInAreaXYZ", BarePedIsInAreaXYZ);
    lua_register(L, "PedIsFacingXYZ", BarePedIsFacingXYZ);
    lua_register(L, "PedGetHealth", BarePedGetHealth);
    lua_register(L, "PedMoveToXYZ", BarePedMoveToXYZ);
    RunPedFrameLoop(state, L);
    ScriptVM::Close(L);
}
BENCHMARK(BM_BarePedQueryLoop)->Unit(benchmark::kMillisecond);

}  // namespace
