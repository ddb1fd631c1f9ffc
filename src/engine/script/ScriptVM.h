#pragma once
// The script runtime's adapter over the Lua library: the only code that sees
// the library's headers. A state opened here is sandboxed (base, table, maths,
// the debug library's traceback and getinfo, and our own "string" table;
// nothing that reads files, runs text, reaches the system or another
// function's locals and upvalues), allocates through LuaRealloc and loads
// only chunks compiled for this build or the console's 5.0 chunks, every one
// through the chunk verifier.
#include <cstddef>
#include <cstdint>

struct lua_State;

namespace ScriptVM {

using CFunction = int (*)(lua_State*);

// The registry's "no reference" (also what a reference to nil gives).
constexpr int kNoRef = -1;
// Collector threshold that keeps automatic collection off.
constexpr unsigned kGcOff = 1000000000u;
// The largest piece "format" writes for one number.
constexpr size_t kFormatPiece = 512;

enum class ResumeResult { Yielded, Returned, Failed };
enum class Type { None, Nil, Boolean, LightUserData, Number, String, Table, Function, UserData, Thread };

// A new sandboxed state; null when no memory can be had.
lua_State* Open();
void Close(lua_State* L);

// The library's chunk header as this build writes it.
const uint8_t* ChunkHeader(size_t* size);
// Loads a compiled chunk and leaves its function on the stack (0); otherwise
// leaves an error message naming chunkName and returns non-zero. Text, an
// empty buffer, a chunk of another build or machine, or one the verifier
// refuses is refused.
int LoadChunk(lua_State* L, const uint8_t* data, size_t size, const char* chunkName);

// 5.0's threshold in kilobytes: 0, or one at or below the memory in use, runs
// a full collection; kGcOff and above keep automatic collection off, anything
// else leaves it to the library's own rule.
void SetGcThreshold(lua_State* L, unsigned kilobytes);
int MemoryInUseKb(lua_State* L);

// Stack.
int GetTop(lua_State* L);
void SetTop(lua_State* L, int top);
void Pop(lua_State* L, int n);
void PushValue(lua_State* L, int index);
void Remove(lua_State* L, int index);
void Insert(lua_State* L, int index);
// Moves n values from the top of from to the top of to (threads of one state).
void XMove(lua_State* from, lua_State* to, int n);
Type TypeAt(lua_State* L, int index);
bool IsNumber(lua_State* L, int index);   // numbers and strings that convert
bool ToBoolean(lua_State* L, int index);  // Lua truth
double ToNumber(lua_State* L, int index);  // 0 for others
const char* ToString(lua_State* L, int index);  // converts numbers; null for others
void* ToUserData(lua_State* L, int index);
lua_State* ToThread(lua_State* L, int index);
void PushNil(lua_State* L);
void PushNumber(lua_State* L, double value);
void PushBool(lua_State* L, bool value);
void PushString(lua_State* L, const char* value);
void PushLightUserData(lua_State* L, void* value);
void PushFunction(lua_State* L, CFunction function);
void NewTable(lua_State* L);
// Stores the top value in element n of the table at index (raw) and pops it.
void RawSetI(lua_State* L, int index, int n);

// Globals.
void GetGlobal(lua_State* L, const char* name);
void SetGlobalFunction(lua_State* L, const char* name, CFunction function);
void SetGlobalBool(lua_State* L, const char* name, bool value);
// An empty global table whose every read calls index(table, key).
void SetIndexTable(lua_State* L, const char* name, CFunction index);
void SetPanic(lua_State* L, CFunction panic);

// Calls and threads.
int PCall(lua_State* L, int arguments, int results, int handlerIndex);
lua_State* NewThread(lua_State* L);  // pushed on L
ResumeResult Resume(lua_State* thread);
// Suspended in a yield (as opposed to new, running or dead).
bool IsSuspended(lua_State* thread);
// A thread with no call level and an empty stack has returned.
bool HasReturned(lua_State* thread);
int Yield(lua_State* L, int results);
// Raises an error with the message (never returns).
[[noreturn]] void Error(lua_State* L, const char* message);
// Raises the value on top as the error (never returns).
[[noreturn]] void RaiseTop(lua_State* L);

// Registry references: Ref pops the top value and returns its reference
// (kNoRef for nil); all threads of one state share the registry.
int Ref(lua_State* L);
void Unref(lua_State* L, int reference);
void PushRef(lua_State* L, int reference);

}  // namespace ScriptVM
