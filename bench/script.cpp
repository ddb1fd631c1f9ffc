// One frame of 8 scripts of 64 threads each (the namespace and 63 workers),
// every worker reading arguments, calling a command and waiting a frame,
// through ScriptManager::Update; beside it the same coroutines (in the same
// namespaces) resumed by a bare lua_resume loop on the library's default
// allocator.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "engine/script/LuaParam.h"
#include "engine/script/LuaRealloc.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "writers/formats/SampleScripts.h"

namespace {

// Times one Lua workload under the game's script manager and under a hand-written resume loop. For
// the manager, the texts are compiled into an in-memory map that Source serves as its archive, so
// the map is filled and Source installed before Init. The other benchmark builds its namespaces
// with raw Lua calls and resumes the coroutines in turn. Both use the same worker text, with
// BenchCommand bound to a different C function in each.
constexpr int kScripts = 8;
constexpr int kWorkers = 63;

// setfenv comes before the chunk runs, so the globals it defines land in its own space, while
// names missing there fall through to _G. ImportScript therefore has to hand back the chunk
// without running it.
const char* const kUtil = R"(
spaces = {}
function CreateNameSpace(name)
    local space = setmetatable({}, { __index = _G })
    spaces[name] = space
    local chunk = ImportScript(name)
    setfenv(chunk, space)
    chunk()
    return coroutine.create(function() end)
end
function ThreadNameSpace(name, f) return coroutine.create(spaces[name][f]) end
function KillNameSpace(name) spaces[name] = nil end
function NSCall(name, fname, flag, ...) return spaces[name][fname](...) end
)";

const char* const kWorker = R"(
total = 0
function work()
    while true do
        total = total + BenchCommand(3, 2.5, "name")
        Wait(0)
    end
end
)";

// A command as commands are: reads its arguments, pushes one result.
int BenchCommand(lua_State* L) {
    const int a = LuaParam::GetInt(L, 0);
    const float b = LuaParam::GetFloat(L, 1);
    const char* name = LuaParam::GetString(L, 2, "");
    // The worker's arguments give 3 * 2.5 + 1 = 8.5; the last term is 1 for a non-empty name.
    LuaParam::PushFloat(L, float(a) * b + float(name[0] != '\0'));
    return 1;
}

std::map<std::string, std::vector<uint8_t>>& Entries() {
    static std::map<std::string, std::vector<uint8_t>> entries;
    return entries;
}

// Returns the bytes copied, or 0 with the buffer untouched when the entry is unknown or larger
// than capacity.
uint32_t Source(const char* entry, uint8_t* buffer, uint32_t capacity) {
    const auto it = Entries().find(entry);
    if (it == Entries().end() || it->second.size() > capacity) return 0;
    std::memcpy(buffer, it->second.data(), it->second.size());
    return uint32_t(it->second.size());
}

std::string WorkerName(int index, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof(name), "w%d.%s", index, extension);
    return name;
}

std::vector<uint8_t> Compile(const char* text, const char* name) {
    std::vector<uint8_t> chunk;
    std::string error;
    tools::CompileLua(text, name, chunk, error);
    return chunk;
}

// The benchmark library may call this several times with growing iteration counts, so the setup
// can repeat: the memory manager is started once, map entries are overwritten, and the scripts are
// purged at the end.
void BM_ScriptManagerFrame(benchmark::State& state) {
    if (!IsMemoryMgrReady()) InitMemoryMgr();
    LuaReallocInit();
    Entries()["util.lur"] = Compile(kUtil, "util.lua");
    Entries()["main.lur"] = Compile("", "main.lua");
    for (int s = 0; s < kScripts; ++s) Entries()[WorkerName(s, "lur")] = Compile(kWorker, "worker");
    ScriptManager::SetArchiveSource(&Source);
    ScriptManager::Init();
    ScriptManager::RegisterFunction("BenchCommand", BenchCommand);
    CTimer::m_snTimeInMilliseconds = 1000;
    ScriptManager::Update();  // main.lua, with nothing to run, finishes
    for (int s = 0; s < kScripts; ++s) {
        LuaScript* script = ScriptManager::LoadScript(WorkerName(s, "lua").c_str(), false);
        for (int t = 0; script != nullptr && t < kWorkers; ++t) script->AddThread("work");
    }
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += 33;
        ScriptManager::Update();
    }
    // Counted before Purge, while the scripts are still loaded: 8 scripts of 63 workers make 504.
    state.counters["threads"] = double(ScriptManager::GetScriptCount() * kWorkers);
    ScriptManager::Purge();
    ScriptManager::SetArchiveSource(nullptr);
}
BENCHMARK(BM_ScriptManagerFrame);

int BareWait(lua_State* L) { return lua_yield(L, 0); }

int BareCommand(lua_State* L) {
    const double a = lua_tonumber(L, 1);
    const double b = lua_tonumber(L, 2);
    const char* name = lua_tostring(L, 3);
    lua_pushnumber(L, a * b + (name != nullptr && name[0] != '\0'));
    return 1;
}

void BM_BareResumeLoop(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "Wait", BareWait);
    lua_register(L, "BenchCommand", BareCommand);
    const std::vector<uint8_t> chunk = Compile(kWorker, "worker");
    std::vector<lua_State*> threads;
    for (int script = 0; script < kScripts; ++script) {
        // The same namespace as the scripts': own globals over the shared ones.
        luaL_loadbuffer(L, reinterpret_cast<const char*>(chunk.data()), chunk.size(), "worker");
        // Builds a table whose metatable falls back to the shared globals. luaL_ref takes a copy
        // for the workers to fetch later; the remaining one becomes the chunk's environment, so
        // lua_call defines total and work inside it.
        lua_newtable(L);
        lua_newtable(L);
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        const int space = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_setfenv(L, -2);
        lua_call(L, 0, 0);
        for (int i = 0; i < kWorkers; ++i) {
            lua_State* co = lua_newthread(L);
            // Keeps the coroutine reachable: threads holds bare pointers, which the garbage
            // collector cannot see.
            luaL_ref(L, LUA_REGISTRYINDEX);
            // Leaves work alone on the coroutine's stack, where the first lua_resume looks for the
            // function to start.
            lua_rawgeti(co, LUA_REGISTRYINDEX, space);
            lua_getfield(co, -1, "work");
            lua_remove(co, -2);
            threads.push_back(co);
        }
    }
    for (auto _ : state) {
        for (lua_State* co : threads) {
            // Goes into the globals the coroutines share, not a namespace. lua_setglobal pops the
            // value, so the stack is again as lua_resume needs it.
            lua_pushboolean(co, 1);
            lua_setglobal(co, "Alive");
            lua_resume(co, 0);
        }
    }
    state.counters["threads"] = double(threads.size());
    lua_close(L);
}
BENCHMARK(BM_BareResumeLoop);

}  // namespace
