// A script loop of world searches (ObjectFindInArea over a full object pool,
// VehicleFindInAreaXYZ over a full vehicle pool, PickupFindInArea over a
// full pickup table) through the registered command
// tables, beside the same loop calling bare functions that make the same
// distance tests and push the same handles straight through the library.
// The commands are meant to cost at most 1.5 times the bare loop.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cmath>

#include "LuaLoopBench.h"
#include "engine/script/ScriptVM.h"
#include "game/core/Pools.h"
#include "game/physics/Object.h"
#include "game/placement/IplStore.h"
#include "game/progress/Pickups.h"
#include "game/script/commands/CommandTables.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"

namespace {

constexpr int kSearchObjectModel = 9131;
constexpr int kSearchPickupModel = 9132;

// 2,000 rounds; each search centre walks a ring so that some finds are
// empty and some hold several handles.
const char* const kSearchLoop = R"(
local n = 0
for i = 1, 2000 do
    local x = 100 + 60 * math.cos(i * 0.37)
    local y = 100 + 60 * math.sin(i * 0.37)
    local found, a, b, c = ObjectFindInArea(x, y, 0, 12)
    if found then n = n + 1 end
    if PickupFindInArea(9132, x, y, 0, 12) then n = n + 1 end
    if VehicleFindInAreaXYZ(x, y, 0, 12) then n = n + 1 end
end
return n
)";

// Objects, vehicles and pickups on a 200 m square grid, every slot in use.
void FillPools() {
    static bool filled = false;
    if (filled) return;
    filled = true;
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CWorld::Initialise();
    CIplStore::Initialise();
    CModelInfo::Initialise();
    CModelInfo::AddSimpleModel(kSearchObjectModel, "search_post");
    const int objects = CPools::ms_pObjectPool->GetSize();
    for (int i = 0; i < objects; ++i) {
        auto* object = new CObject(kSearchObjectModel, false);
        if (object == nullptr) break;
        object->m_nObjectKind = OBJECT_KIND_MISSION;
        object->SetPosition(float((i * 37) % 200), float((i * 53) % 200), 0.0f);
        CWorld::Add(object);
    }
    const int vehicles = CPools::ms_pVehiclePool->GetSize();
    for (int i = 0; i < vehicles; ++i) {
        auto* car = new CAutomobile;
        if (car == nullptr) break;
        car->SetPosition(float((i * 43) % 200), float((i * 31) % 200), 0.0f);
    }
    CPickups::Init();
    for (int i = 0; i < CPickups::kNumPickups; ++i) {
        const int model = i % 3 == 0 ? kSearchPickupModel : kSearchPickupModel + 1;
        CPickups::GenerateNewOne(CVector(float((i * 41) % 200), float((i * 29) % 200), 0.0f), model, false, nullptr,
                                 nullptr, 0);
    }
}

void RunSearchLoop(benchmark::State& state, lua_State* L) {
    FillPools();
    RunLuaChunkLoop(state, L, kSearchLoop);
    state.SetItemsProcessed(state.iterations() * 6000);
}

void BM_WorldCommandsLoop(benchmark::State& state) {
    lua_State* L = ScriptVM::Open();
    for (const ScriptCommandTable& table : gScriptCommandTables)
        for (const SCRIPT_COMMAND* row = table.m_pRows; row->m_pFunction != nullptr; ++row)
            ScriptVM::SetGlobalFunction(L, row->m_pName, row->m_pFunction);
    RunSearchLoop(state, L);
    ScriptVM::Close(L);
}
BENCHMARK(BM_WorldCommandsLoop)->Unit(benchmark::kMillisecond);

// The same box test over the pool's live slots, the same handles pushed.
int BareObjectFindInArea(lua_State* L) {
    const float x = float(lua_tonumber(L, 1)), y = float(lua_tonumber(L, 2)), z = float(lua_tonumber(L, 3));
    const float r = float(lua_tonumber(L, 4));
    lua_pushboolean(L, 0);
    int pushed = 0;
    const CBasePool::Slots slots = CPools::ms_pObjectPool->GetSlots();
    for (int i = 0; i < slots.size; ++i) {
        const auto* object = static_cast<const CObject*>(slots.Get(i));
        if (object == nullptr) continue;
        const CVector& p = object->GetPosition();
        if (std::fabs(p.x - x) > r || std::fabs(p.y - y) > r || std::fabs(p.z - z) > r) continue;
        lua_pushnumber(L, double(float(i * 256 + (slots.flags[i] & CBasePool::kCounterMask))));
        ++pushed;
    }
    if (pushed > 0) {
        lua_pushboolean(L, 1);
        lua_replace(L, -(pushed + 2));
    }
    return 1 + pushed;
}

// The same distance test over the pool's live slots, the same table of
// handles, nil when none.
int BareVehicleFindInAreaXYZ(lua_State* L) {
    const CVector centre(float(lua_tonumber(L, 1)), float(lua_tonumber(L, 2)), float(lua_tonumber(L, 3)));
    const float r = float(lua_tonumber(L, 4));
    auto* pool = CPools::ms_pVehiclePool;
    int found = 0;
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        CVehicle* vehicle = pool->GetSlot(i);
        if (vehicle == nullptr || !((vehicle->GetPosition() - centre).Magnitude() < r)) continue;
        if (found == 0) lua_newtable(L);
        lua_pushnumber(L, double(pool->GetIndex(vehicle)));
        lua_rawseti(L, -2, ++found);
    }
    if (found == 0) lua_pushnil(L);
    return 1;
}

// The same flat distance and height tests over the table, then the model.
int BarePickupFindInArea(lua_State* L) {
    const int model = int(std::lround(lua_tonumber(L, 1)));
    const float x = float(lua_tonumber(L, 2)), y = float(lua_tonumber(L, 3)), z = float(lua_tonumber(L, 4));
    const float r = float(lua_tonumber(L, 5));
    bool found = false;
    for (int i = 0; i < CPickups::kNumPickups && !found; ++i) {
        const CPickup& p = CPickups::aPickUps[i];
        const float dx = p.m_vecPos.x - x, dy = p.m_vecPos.y - y;
        found = dx * dx + dy * dy <= r * r && std::fabs(p.m_vecPos.z - z) <= 2.0f && p.Has(CPickup::kInUse) &&
                p.m_bPresent && p.m_nModel == model;
    }
    lua_pushboolean(L, found);
    return 1;
}

void BM_BareWorldSearchLoop(benchmark::State& state) {
    lua_State* L = ScriptVM::Open();
    lua_register(L, "ObjectFindInArea", BareObjectFindInArea);
    lua_register(L, "PickupFindInArea", BarePickupFindInArea);
    lua_register(L, "VehicleFindInAreaXYZ", BareVehicleFindInAreaXYZ);
    RunSearchLoop(state, L);
    ScriptVM::Close(L);
}
BENCHMARK(BM_BareWorldSearchLoop)->Unit(benchmark::kMillisecond);

}  // namespace
