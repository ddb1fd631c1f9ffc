#pragma once
// Times one Lua chunk run again and again: the script side of the command
// benches, whose chunk returns a number the compiler must not drop.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

// Returns the chunk's last answer (0 when it did not compile or failed).
inline double RunLuaChunkLoop(benchmark::State& state, lua_State* L, const char* text) {
    if (luaL_loadstring(L, text) != 0) {
        state.SkipWithError("the loop did not compile");
        return 0.0;
    }
    const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    double answer = 0.0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        if (lua_pcall(L, 0, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        answer = lua_tonumber(L, -1);
        benchmark::DoNotOptimize(answer);
        lua_settop(L, 0);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, loop);
    return answer;
}
