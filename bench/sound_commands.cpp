// A script loop of sound, effect and fire commands (SoundPlay3D,
// SoundLoopPlay3D and SoundLoopStop3D, EffectCreate and EffectKill,
// FireGetHealth) through the registered command tables, beside the same loop
// calling bare functions that make the same façade and manager calls with
// the same names, straight through the library. The commands are meant to
// cost at most 1.3 times the bare loop.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <string>

#include "LuaLoopBench.h"
#include "engine/script/ScriptVM.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/audio/VolumeTable.h"
#include "game/effects/FireManager.h"
#include "game/effects/ScriptEffectManager.h"
#include "game/script/commands/CommandTables.h"

namespace {

// 2,000 rounds along a line of points.
std::string SoundLoopText() {
    // Each round makes six calls, the kill taking the create's result directly. x runs from 10 to
    // 49 and the fire id from 0 to 9; the sum in n uses what FireGetHealth returns.
    return std::string(R"(
local n = 0
for i = 1, 2000 do
    local x = 10 + (i % 40)
    SoundPlay3D(x, 5, 0, "BenchChime")
    SoundLoopPlay3D(x, 5, 0, "BenchHum", "medium")
    SoundLoopStop3D("BenchHum")
    EffectKill(EffectCreate("BenchSmoke", x, 5, 0))
    n = n + FireGetHealth(i % 10)
end
return n
)");
}

// Both benchmarks run through here, so they share one script, one static audio manager and a loop
// queue emptied beforehand. The bare functions call through gpScreamer, so it must be set before
// the chunk runs.
void RunSoundLoop(benchmark::State& state, lua_State* L) {
    static cSfxAudioManager screamer;
    gpScreamer = &screamer;
    SoundLoopQueue::Clear();
    const std::string text = SoundLoopText();
    RunLuaChunkLoop(state, L, text.c_str());
    // 2,000 rounds of six calls make 12,000 items an iteration, so the reported rate is per
    // command.
    state.SetItemsProcessed(state.iterations() * 12000);
    gpScreamer = nullptr;
}

void BM_SoundCommandsLoop(benchmark::State& state) {
    lua_State* L = ScriptVM::Open();
    // A row with a null function ends each table; the walk has no other bound.
    for (const ScriptCommandTable& table : gScriptCommandTables)
        for (const SCRIPT_COMMAND* row = table.m_pRows; row->m_pFunction != nullptr; ++row)
            ScriptVM::SetGlobalFunction(L, row->m_pName, row->m_pFunction);
    RunSoundLoop(state, L);
    ScriptVM::Close(L);
}
BENCHMARK(BM_SoundCommandsLoop)->Unit(benchmark::kMillisecond);

// Reads arguments 1 to 3; Lua gives 0 for one that isn't a number.
CVector BarePoint(lua_State* L) {
    return CVector(float(lua_tonumber(L, 1)), float(lua_tonumber(L, 2)), float(lua_tonumber(L, 3)));
}

int BareSoundPlay3D(lua_State* L) {
    const CVector at = BarePoint(L);
    // The script passes no volume table here, so it is fixed, unlike the loop's, which is looked
    // up from argument 5.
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
    // With both pointers null, the sound id alone says which loop to remove.
    SoundLoopQueue::RemoveSoundLoopItem(nullptr, nullptr, cSfxAudioManager::GetSfxID(lua_tostring(L, 1)));
    return 0;
}

// The name comes first here, which shifts the point to arguments 2 to 4, out of BarePoint's reach.
// lua_tostring gives null for a missing name, hence the empty string.
int BareEffectCreate(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    const CVector at(float(lua_tonumber(L, 2)), float(lua_tonumber(L, 3)), float(lua_tonumber(L, 4)));
    lua_pushnumber(L, ScriptEffectManager::CreateScriptEffect(name != nullptr ? name : "", at));
    return 1;
}

int BareEffectKill(lua_State* L) {
    ScriptEffectManager::KillEffect(int(lua_tonumber(L, 1)));
    return 0;
}

int BareFireGetHealth(lua_State* L) {
    const int id = int(lua_tonumber(L, 1));
    // The range test comes before the look-up, so an id outside the fires yields 0.
    lua_pushnumber(L, id >= 0 && id < CFireManager::kNumFires ? int(CFireManager::GetHealth(id)) : 0);
    return 1;
}

void RegisterBareEffectAndFire(lua_State* L) {
    lua_register(L, "EffectCreate", BareEffectCreate);
    lua_register(L, "EffectKill", BareEffectKill);
    lua_register(L, "FireGetHealth", BareFireGetHealth);
}

// A Lua state of its own keeps these globals apart from the registered commands of the same names.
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
