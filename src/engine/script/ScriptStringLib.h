#pragma once
// The scripts' own "string" table: "find" (a plain substring search) and
// "format" (one number per application of the format). Opened by ScriptVM
// under its own name, never as the library's string table.
struct lua_State;

int OpenScriptStringLibrary(lua_State* L);

// Whether a "format" format is literal text and "%%" around exactly one e, E,
// f, g or G conversion with flags, a width and a precision of at most two
// digits each.
bool IsNumberFormat(const char* format);
