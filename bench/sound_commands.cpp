// A script loop of sound commands (SoundPlay3D, SoundLoopPlay3D and
// SoundLoopStop3D) through the registered command tables, beside the same
// loop calling bare functions that make the same façade and loop-queue calls
// with the same names hashed, straight through the library. The commands are
// meant to cost at most 1.3 times the bare loop.
//
// The effect and fire rows (EffectCreate/EffectKill, FireGetHealth) belong in
// kEffectAndFireRound once their commands are in the tables, with their bare
// calls beside them in RegisterBareEffectAndFire.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <string>

#include "engine/script/ScriptVM.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/audio/VolumeTable.h"
#include "game/script/commands/CommandTables.h"

namespace {

// The effect and fire calls of one round (empty until their rows are built).
const char* const kEffectAndFireRound = "";

// 2,000 rounds along a line of points.
std::string SoundLoopText() {
    return std::string(R"(
local n = 0
for i = 1, 2000 do
    local x = 10 + (i % 40)
    SoundPlay3D(x, 5, 0, "BenchChime")
    SoundLoopPlay3D(x, 5, 0, "BenchHum", "medium")
    SoundLoopStop3D("BenchHum")
)") + kEffectAndFireRound + R"(
    n = n + 1
end
return n
)";
}

void RunSoundLoop(benchmark::State& state, lua_State* L) {
    static cSfxAudioManager screamer;
    gpScreamer = &screamer;
    SoundLoopQueue::Clear();
    const std::string text = SoundLoopText();
    if (luaL_loadstring(L, text.c_str()) != 0) {
        state.SkipWithError("the loop did not compile");
        return;
    }
    const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        if (lua_pcall(L, 0, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_settop(L, 0);
    }
    state.SetItemsProcessed(state.iterations() * 6000);
    gpScreamer = nullptr;
}

void BM_SoundCommandsLoop(benchmark::State& state) {
    lua_State* L = ScriptVM::Open();
    for (const ScriptCommandTable& table : gScriptCommandTables)
        for (const SCRIPT_COMMAND* row = table.m_pRows; row->m_pFunction != nullptr; ++row)
            ScriptVM::SetGlobalFunction(L, row->m_pName, row->m_pFunction);
    RunSoundLoop(state, L);
    ScriptVM::Close(L);
}
BENCHMARK(BM_SoundCommandsLoop)->Unit(benchmark::kMillisecond);

CVector BarePoint(lua_State* L) {
    return CVector(float(lua_tonumber(L, 1)), float(lua_tonumber(L, 2)), float(lua_tonumber(L, 3)));
}

int BareSoundPlay3D(lua_State* L) {
    const CVector at = BarePoint(L);
    gpScreamer->PlaySound(cSfxAudioManager::GetSfxID(lua_tostring(L, 4)), &at, vt_emittersmall, nullptr, 0, 120, 0,
                          0, nullptr, nullptr, 6, true, 1.0f, 0, 0);
    return 0;
}

int BareSoundLoopPlay3D(lua_State* L) {
    const CVector at = BarePoint(L);
    SoundLoopQueue::AddSoundLoopItem(cSfxAudioManager::GetSfxID(lua_tostring(L, 4)), &at,
                                     VolumeTable::GetFromString(lua_tostring(L, 5)), nullptr);
    return 0;
}

int BareSoundLoopStop3D(lua_State* L) {
    SoundLoopQueue::RemoveSoundLoopItem(nullptr, nullptr, cSfxAudioManager::GetSfxID(lua_tostring(L, 1)));
    return 0;
}

// The bare effect and fire calls (none until their rows are built).
void RegisterBareEffectAndFire(lua_State* L) { (void)L; }

void BM_BareSoundLoop(benchmark::State& state) {
    lua_State* L = ScriptVM::Open();
    lua_register(L, "SoundPlay3D", BareSoundPlay3D);
    lua_register(L, "SoundLoopPlay3D", BareSoundLoopPlay3D);
    lua_register(L, "SoundLoopStop3D", BareSoundLoopStop3D);
    RegisterBareEffectAndFire(L);
    RunSoundLoop(state, L);
    ScriptVM::Close(L);
}
BENCHMARK(BM_BareSoundLoop)->Unit(benchmark::kMillisecond);

}  // namespace
