/*
 * Opens Lua states with a reduced set of libraries, loads compiled chunks into them and wraps the
 * Lua API for the rest of the engine. LoadChunk sorts data by its header: a 5.0 chunk is read,
 * translated and then verified, while a 5.1 chunk of this build goes straight to the verifier.
 * Translated code that needs help calls Lua50Support, which LoadLua50 places in an upvalue of the
 * main function. The thin wrappers keep Lua's own stack effects, so callers must balance pushes
 * and pops themselves.
 */
#include "engine/script/ScriptVM.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "base/Random.h"
#include "engine/script/ChunkVerifier.h"
#include "engine/script/Lua50Translator.h"
#include "engine/script/Lua51Code.h"
#include "engine/script/LuaRealloc.h"
#include "engine/script/ScriptStringLib.h"

namespace ScriptVM {

namespace {

static_assert(LUA_REFNIL == kNoRef, "a reference to nil reads as no reference");
static_assert(sizeof(lua_Number) == sizeof(double) && lua_Number(0.5) != 0, "chunks carry doubles");

// Follows Lua's allocator contract: size 0 frees and returns null, and a shrink must not fail,
// which LuaRealloc meets by keeping the old block if no smaller one can be had.
void* Allocate(void*, void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        LuaFree(block, oldSize);
        return nullptr;
    }
    return LuaRealloc(block, oldSize, newSize);
}

// 5.0's collectgarbage([limit]): the threshold in kilobytes, 0 when absent;
// "count" and "collect" of the newer form are understood as well.
int CollectGarbage(lua_State* L) {
    // The type test comes before the number reading, so a threshold given as the string "100" is
    // taken for an option and refused.
    if (lua_type(L, 1) == LUA_TSTRING) {
        const char* option = lua_tostring(L, 1);
        if (std::strcmp(option, "count") == 0) {
            // LUA_GCCOUNT gives whole kilobytes and LUA_GCCOUNTB the bytes left over: 300 KB and
            // 512 bytes read as 300.5.
            lua_pushnumber(L, lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0);
            return 1;
        }
        if (std::strcmp(option, "collect") != 0) return luaL_argerror(L, 1, "a threshold in kilobytes expected");
        lua_gc(L, LUA_GCCOLLECT, 0);
        return 0;
    }
    const lua_Number limit = luaL_optnumber(L, 1, 0);
    // NaN would fail both range tests below and reach the conversion to unsigned, which is
    // undefined for it.
    luaL_argcheck(L, !std::isnan(limit), 1, "a threshold in kilobytes expected");
    // Clamped before converting, since a double outside unsigned's range has no defined result.
    // Negative limits act as 0, and 512.7 becomes 512.
    SetGcThreshold(L, limit <= 0 ? 0u : limit >= lua_Number(kGcOff) ? kGcOff : unsigned(limit));
    return 0;
}

// 5.0's table.getn and table.setn, kept through the field "n".
int TableGetN(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_getfield(L, 1, "n");
    // Only a true number in "n" counts; a numeric string there is dropped and the table's own
    // length is used.
    if (lua_type(L, -1) == LUA_TNUMBER) return 1;
    lua_pop(L, 1);
    lua_pushinteger(L, lua_Integer(lua_objlen(L, 1)));
    return 1;
}

// Records the count without touching the elements: after setn(t, 5) on a list of three, getn gives
// 5. The table itself is the result.
int TableSetN(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    const lua_Number n = luaL_checknumber(L, 2);
    lua_pushnumber(L, n);
    lua_setfield(L, 1, "n");
    lua_settop(L, 1);
    return 1;
}

// math.random on the game's own sequence, so headless runs repeat. As the
// library's own, the bounds are ints and the pick is made in numbers, so an
// interval wider than an int (as from its least to its greatest) is served.
int MathRandom(lua_State* L) {
    // Drawn before the arguments are checked, so a call that then fails has still used up a
    // number.
    const lua_Number r = lua_Number(base::Random() - 1) / lua_Number(0x7FFFFFFE);  // [0, 1)
    switch (lua_gettop(L)) {
        case 0:
            lua_pushnumber(L, r);
            return 1;
        case 1: {
            const lua_Number upper = luaL_checkint(L, 1);
            luaL_argcheck(L, upper >= 1, 1, "interval is empty");
            // With r = 0.5 and upper = 6, floor(3) + 1 gives 4; r stays below 1, so the result
            // cannot pass upper.
            lua_pushnumber(L, std::floor(r * upper) + 1);
            return 1;
        }
        case 2: {
            const lua_Number lower = luaL_checkint(L, 1);
            const lua_Number upper = luaL_checkint(L, 2);
            luaL_argcheck(L, lower <= upper, 2, "interval is empty");
            lua_pushnumber(L, std::floor(r * (upper - lower + 1)) + lower);
            return 1;
        }
        default:
            return luaL_error(L, "wrong number of arguments");
    }
}

int MathRandomSeed(lua_State* L) {
    base::SeedRandom(uint32_t(luaL_checkint(L, 1)));
    return 0;
}

// The call is unprotected, so an error in a library's opener travels up to the lua_cpcall in Open.
void OpenLibrary(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// A null table name means the globals; a named table that does not exist is skipped. The stack
// ends as it began on each path.
void ClearField(lua_State* L, const char* table, const char* name) {
    if (table != nullptr) {
        lua_getglobal(L, table);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return;
        }
    } else {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    }
    lua_pushnil(L);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// The table must already exist, as storing a field in nil raises an error; OpenProtected therefore
// opens the libraries first.
void SetField(lua_State* L, const char* table, const char* name, lua_CFunction function) {
    lua_getglobal(L, table);
    lua_pushcfunction(L, function);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// Runs under lua_cpcall, so running out of memory here makes Open fail instead of reaching the
// panic function. The io, os and package libraries are not opened. Removals and replacements
// follow the openers, which would otherwise put the standard functions back.
int OpenProtected(lua_State* L) {
    OpenLibrary(L, luaopen_base, "");
    OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(L, OpenScriptStringLibrary, "string");
    OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);
    OpenLibrary(L, luaopen_debug, LUA_DBLIBNAME);
    // Nothing may read files or run text: chunks come only from the disc's
    // archives, compiled.
    for (const char* name : {"dofile", "loadfile", "load", "loadstring"}) ClearField(L, nullptr, name);
    // Of the debug library only what reads no other function's locals,
    // upvalues, hooks, registry or metatables: the rest would let a script
    // rewrite a running loop's registers or reach the support function.
    lua_getglobal(L, LUA_DBLIBNAME);
    lua_newtable(L);
    for (const char* name : {"traceback", "getinfo"}) {
        // The two -2 indices name different tables: the full debug table here, and the new one on
        // the next line, once the field's value lies on top.
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_setglobal(L, LUA_DBLIBNAME);
    lua_pop(L, 1);
    lua_pushcfunction(L, CollectGarbage);
    lua_setglobal(L, "collectgarbage");
    SetField(L, LUA_TABLIBNAME, "getn", TableGetN);
    SetField(L, LUA_TABLIBNAME, "setn", TableSetN);
    SetField(L, LUA_MATHLIBNAME, "random", MathRandom);
    SetField(L, LUA_MATHLIBNAME, "randomseed", MathRandomSeed);
    return 0;
}

struct ChunkReader {
    const uint8_t* data;
    size_t size;
};

const char* ReadChunk(lua_State*, void* context, size_t* size) {
    auto* reader = static_cast<ChunkReader*>(context);
    *size = reader->size;
    // The size doubles as a served mark: lua_load asks again until it gets null, so the first call
    // hands over the whole chunk and the second ends it.
    reader->size = 0;
    return *size != 0 ? reinterpret_cast<const char*>(reader->data) : nullptr;
}

// The table iterator translated 5.0 loops use; a script replacing the
// global "next" does not change it.
int Lua50Next(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    // Pads a missing key with nil, which starts the traversal. lua_next pushes nothing at the end,
    // so a nil is returned to stop the loop.
    lua_settop(L, 2);
    if (lua_next(L, 1) != 0) return 2;
    lua_pushnil(L);
    return 1;
}

// 5.0's step of a numeric loop whose body assigns its variable: the checks
// 5.0 makes each time round, then the next index, or nil when it is done.
int Lua50ForStep(lua_State* L) {
    // Slot 1 holds the mode. The index must be a number by type, while the limit and step may also
    // be numeric strings.
    if (lua_type(L, 2) != LUA_TNUMBER) return luaL_error(L, "'for' initial value must be a number");
    if (!lua_isnumber(L, 3)) return luaL_error(L, "'for' limit must be a number");
    if (!lua_isnumber(L, 4)) return luaL_error(L, "'for' step must be a number");
    const lua_Number step = lua_tonumber(L, 4);
    const lua_Number index = lua_tonumber(L, 2) + step;
    const lua_Number limit = lua_tonumber(L, 3);
    // From index 1 with limit 3 and step 1 this returns 2; from 3 it computes 4 and returns nil. A
    // step of 0 takes the downward test and goes on while index >= limit.
    if (step > 0 ? index <= limit : index >= limit) {
        lua_pushnumber(L, index);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// What translated 5.0 code cannot do in 5.1 instructions: prepare a generic
// loop over a table, store a list that 5.1's batches cannot start, and step
// a loop the way 5.0 did. A script can reach it (a function it calls may
// look its caller up), so every argument is checked.
int Lua50Support(lua_State* L) {
    const lua_Number mode = luaL_checknumber(L, 1);
    if (mode == lua_Number(Lua50::kSupportForPrep)) {
        // Forces x and y into slots 2 and 3, padding with nil. Returning 2 takes the top two
        // values: the iterator and table if they were pushed, else x and y.
        lua_settop(L, 3);
        if (lua_istable(L, 2)) {
            lua_pushcfunction(L, Lua50Next);
            lua_pushvalue(L, 2);
        }
        return 2;
    }
    if (mode == lua_Number(Lua50::kSupportForStep)) return Lua50ForStep(L);
    luaL_argcheck(L, mode == lua_Number(Lua50::kSupportSetList), 1, "unknown mode");
    luaL_checktype(L, 2, LUA_TTABLE);
    const lua_Number base = luaL_checknumber(L, 3);
    const lua_Number items = luaL_checknumber(L, 4);
    // Four slots precede the values and one must remain for f, hence the 5. Tested as a number
    // before the int conversion, in a form that refuses NaN too.
    if (!(items >= 0 && items <= lua_Number(lua_gettop(L) - 5))) return luaL_error(L, "bad list store");
    const int function = 5 + int(items);
    // With two items, the values are in 5 and 6, f in 7 and its arguments from 8. The results
    // replace f from slot 7 on, so values and results form one run.
    lua_call(L, lua_gettop(L) - function, LUA_MULTRET);
    const int last = lua_gettop(L);
    for (int k = 5; k <= last; ++k) {
        // With base 50, slot 5 goes to t[51], slot 6 to t[52] and f's first result in slot 7 to
        // t[53].
        lua_pushnumber(L, base + (k - 4));
        lua_pushvalue(L, k);
        lua_rawset(L, 2);
    }
    return 0;
}

// Every chunk passes the verifier before the library loads it.
int LoadVerified(lua_State* L, const uint8_t* data, size_t size, const char* chunkName) {
    std::string error;
    if (!Lua51::VerifyChunk(data, size, error)) {
        lua_pushfstring(L, "%s: %s", chunkName, error.c_str());
        return LUA_ERRSYNTAX;
    }
    ChunkReader reader{data, size};
    return lua_load(L, ReadChunk, &reader, chunkName);
}

int LoadLua50(lua_State* L, const uint8_t* data, size_t size, const char* chunkName) {
    Lua50::Function main;
    Lua50::Translation translation;
    std::string error;
    // Translate runs only on a chunk that Read accepted; whichever of them refuses supplies the
    // error text.
    if (!Lua50::Read(data, size, main, error) || !Lua50::Translate(main, translation, error)) {
        lua_pushfstring(L, "%s: %s", chunkName, error.c_str());
        return LUA_ERRSYNTAX;
    }
    const int status = LoadVerified(L, translation.chunk.data(), translation.chunk.size(), chunkName);
    if (status == 0 && translation.supportUpvalue > 0) {
        lua_pushcfunction(L, Lua50Support);
        // lua_setupvalue pops the value only when the upvalue exists. Popping it here otherwise
        // keeps the loaded function on top, where the caller expects it.
        if (lua_setupvalue(L, -2, translation.supportUpvalue) == nullptr) lua_pop(L, 1);
    }
    return status;
}

}  // namespace

const uint8_t* ChunkHeader(size_t* size) {
    *size = sizeof Lua51::kHeader51;
    return Lua51::kHeader51;
}

// Gives null if the state cannot be created or its libraries cannot be opened; in the second case
// the half-built state is closed first.
lua_State* Open() {
    lua_State* L = lua_newstate(Allocate, nullptr);
    if (L == nullptr) return nullptr;
    if (lua_cpcall(L, OpenProtected, nullptr) != 0) {
        lua_close(L);
        return nullptr;
    }
    return L;
}

void Close(lua_State* L) {
    if (L != nullptr) lua_close(L);
}

int LoadChunk(lua_State* L, const uint8_t* data, size_t size, const char* chunkName) {
    size_t headerSize = 0;
    const uint8_t* header = ChunkHeader(&headerSize);
    const char* refused = nullptr;
    // The order matters: each test reads only bytes that the earlier ones proved present. The 5.0
    // version byte is looked at before the full header comparison, which a 5.0 chunk could not
    // pass.
    if (data == nullptr || size == 0) {
        refused = "empty or missing";
    } else if (data[0] != header[0]) {
        refused = "text, not a compiled chunk";
    } else if (size < headerSize || std::memcmp(data, header, 4) != 0) {
        refused = "truncated or not a chunk";
    } else if (data[4] == 0x50) {
        return LoadLua50(L, data, size, chunkName);
    } else if (std::memcmp(data, header, headerSize) != 0) {
        refused = "compiled for another build or machine";
    }
    if (refused != nullptr) {
        lua_pushfstring(L, "%s: %s", chunkName, refused);
        return LUA_ERRSYNTAX;
    }
    return LoadVerified(L, data, size, chunkName);
}

// The threshold is compared once and not kept: with 800 KB in use, 500 causes a full collection
// now and 1000 does not. Automatic collection is then stopped for kGcOff or above, and restarted
// for lower values.
void SetGcThreshold(lua_State* L, unsigned kilobytes) {
    if (kilobytes == 0 || unsigned(lua_gc(L, LUA_GCCOUNT, 0)) >= kilobytes) lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, kilobytes >= kGcOff ? LUA_GCSTOP : LUA_GCRESTART, 0);
}

int MemoryInUseKb(lua_State* L) { return lua_gc(L, LUA_GCCOUNT, 0); }

int GetTop(lua_State* L) { return lua_gettop(L); }
void SetTop(lua_State* L, int top) { lua_settop(L, top); }
void Pop(lua_State* L, int n) { lua_pop(L, n); }
void PushValue(lua_State* L, int index) { lua_pushvalue(L, index); }
void Remove(lua_State* L, int index) { lua_remove(L, index); }
void Insert(lua_State* L, int index) { lua_insert(L, index); }
void XMove(lua_State* from, lua_State* to, int n) { lua_xmove(from, to, n); }

// None stands for a slot beyond the top, which keeps a missing argument distinct from an explicit
// nil.
Type TypeAt(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNIL: return Type::Nil;
        case LUA_TBOOLEAN: return Type::Boolean;
        case LUA_TLIGHTUSERDATA: return Type::LightUserData;
        case LUA_TNUMBER: return Type::Number;
        case LUA_TSTRING: return Type::String;
        case LUA_TTABLE: return Type::Table;
        case LUA_TFUNCTION: return Type::Function;
        case LUA_TUSERDATA: return Type::UserData;
        case LUA_TTHREAD: return Type::Thread;
        default: return Type::None;
    }
}

bool IsNumber(lua_State* L, int index) { return lua_isnumber(L, index) != 0; }
bool ToBoolean(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
double ToNumber(lua_State* L, int index) { return lua_tonumber(L, index); }
// Lua turns a number into a string in its stack slot, so a later TypeAt reports String. Do not use
// it on a key during a lua_next traversal.
const char* ToString(lua_State* L, int index) { return lua_tostring(L, index); }
void* ToUserData(lua_State* L, int index) { return lua_touserdata(L, index); }
lua_State* ToThread(lua_State* L, int index) { return lua_tothread(L, index); }
void PushNil(lua_State* L) { lua_pushnil(L); }
void PushNumber(lua_State* L, double value) { lua_pushnumber(L, value); }
void PushBool(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
void PushString(lua_State* L, const char* value) { lua_pushstring(L, value); }
void PushLightUserData(lua_State* L, void* value) { lua_pushlightuserdata(L, value); }
void PushFunction(lua_State* L, CFunction function) { lua_pushcfunction(L, function); }
void NewTable(lua_State* L) { lua_newtable(L); }
void RawSetI(lua_State* L, int index, int n) { lua_rawseti(L, index, n); }

void GetGlobal(lua_State* L, const char* name) { lua_getglobal(L, name); }

void SetGlobalFunction(lua_State* L, const char* name, CFunction function) {
    lua_pushcfunction(L, function);
    lua_setglobal(L, name);
}

void SetGlobalBool(lua_State* L, const char* name, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    lua_setglobal(L, name);
}

// Makes a global table whose missing keys are answered by calling index with the table and the
// key. Scripts can still assign fields, and reads of those no longer reach index.
void SetIndexTable(lua_State* L, const char* name, CFunction index) {
    lua_newtable(L);
    lua_newtable(L);
    lua_pushcfunction(L, index);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, name);
}

void SetPanic(lua_State* L, CFunction panic) { lua_atpanic(L, panic); }

// The handler index names a stack slot below the function; 0 means no handler, leaving the error
// value as raised.
int PCall(lua_State* L, int arguments, int results, int handlerIndex) {
    return lua_pcall(L, arguments, results, handlerIndex);
}

// The thread is left on L's stack and is garbage collected like other values, so keep it there or
// hold it with Ref while it is in use.
lua_State* NewThread(lua_State* L) { return lua_newthread(L); }

// Passes no arguments: the first call expects just the function on the thread's stack. After
// Failed, the error value is on top of that stack and the thread cannot be resumed.
ResumeResult Resume(lua_State* thread) {
    const int status = lua_resume(thread, 0);
    if (status == LUA_YIELD) return ResumeResult::Yielded;
    if (status == 0) return ResumeResult::Returned;
    return ResumeResult::Failed;
}

bool IsSuspended(lua_State* thread) { return lua_status(thread) == LUA_YIELD; }

bool HasReturned(lua_State* thread) {
    lua_Debug ar;
    // Status 0 also belongs to a thread that is running or not yet started. No active call rules
    // out the first, and an empty stack rules out a waiting function. Leftover results therefore
    // make this false until popped, while a new thread with nothing pushed reads as returned.
    return lua_status(thread) == 0 && lua_getstack(thread, 0, &ar) == 0 && lua_gettop(thread) == 0;
}

// Meant for a C function's return statement, as in "return Yield(L, n)"; the top n values go to
// whoever resumed the thread.
int Yield(lua_State* L, int results) { return lua_yield(L, results); }

void Error(lua_State* L, const char* message) {
    // Passed through "%s" so that percent signs in the message are not read as formats. luaL_error
    // also puts the caller's position in front where Lua knows it.
    luaL_error(L, "%s", message);
    __builtin_unreachable();
}

// Raises the value on top as it is, of whatever type, with no position added.
void RaiseTop(lua_State* L) {
    lua_error(L);
    __builtin_unreachable();
}

// Pops the value and keeps it from collection until Unref. A nil yields kNoRef, which Unref
// ignores, so the result can be released without a check.
int Ref(lua_State* L) { return luaL_ref(L, LUA_REGISTRYINDEX); }
void Unref(lua_State* L, int reference) {
    if (reference != kNoRef) luaL_unref(L, LUA_REGISTRYINDEX, reference);
}
void PushRef(lua_State* L, int reference) { lua_rawgeti(L, LUA_REGISTRYINDEX, reference); }

}  // namespace ScriptVM
