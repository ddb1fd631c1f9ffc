/*
 * Builds the scripts' "string" table from two C functions. Format applies its template once per
 * number and joins the pieces, so ("%.1f,", 1, 2) gives "1.0,2.0,". The template reaches snprintf
 * only after IsNumberFormat has accepted it, because a conversion of another type would misread
 * the double passed.
 */
#include "engine/script/ScriptStringLib.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstdio>
#include <cstring>

#include "engine/script/ScriptVM.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// At most two digits from p on; false for more.
bool SkipDigits(const char*& p) {
    // No digits at all is accepted too, so "%f" and "%.f" both pass.
    int n = 0;
    while (IsDigit(*p)) {
        ++p;
        if (++n > 2) return false;
    }
    return true;
}

// Positions are 1-based and inclusive: "ll" in "hello" gives 3, 4, and an empty sought string
// gives 1, 0.
int Find(lua_State* L) {
    const char* text = luaL_checkstring(L, 1);
    const char* sought = luaL_checkstring(L, 2);
    const char* at = std::strstr(text, sought);
    if (at == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    const lua_Number offset = lua_Number(at - text);
    lua_pushnumber(L, offset + 1);
    lua_pushnumber(L, offset + lua_Number(std::strlen(sought)));
    return 2;
}

int Format(lua_State* L) {
    const char* format = luaL_checkstring(L, 1);
    const int count = lua_gettop(L);
    // Without numbers the loop below never uses the format, so it goes unchecked and the result is
    // an empty string.
    if (count > 1 && !IsNumberFormat(format)) {
        return luaL_argerror(L, 1, "one number conversion (e, E, f, g or G) expected");
    }
    luaL_Buffer result;
    luaL_buffinit(L, &result);
    for (int i = 2; i <= count; ++i) {
        const lua_Number value = luaL_checknumber(L, i);
        char piece[ScriptVM::kFormatPiece];
        // The format was checked to take exactly one double.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        const int written = std::snprintf(piece, sizeof(piece), format, double(value));
#pragma GCC diagnostic pop
        // snprintf returns the length before any cut, which may exceed the buffer, so the stored
        // text is measured instead.
        if (written > 0) luaL_addlstring(&result, piece, std::strlen(piece));
    }
    luaL_pushresult(&result);
    return 1;
}

const luaL_Reg kFunctions[] = {{"find", Find}, {"format", Format}, {nullptr, nullptr}};

}  // namespace

bool IsNumberFormat(const char* format) {
    int conversions = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
        if (!SkipDigits(p)) return false;
        if (*p == '.') {
            ++p;
            if (!SkipDigits(p)) return false;
        }
        // strchr also matches the terminator, so the end of the text is tested first. "%5.2f m"
        // passes; "%d" and "%*f" stop here.
        if (*p == '\0' || std::strchr("eEfgG", *p) == nullptr) return false;
        ++conversions;
    }
    return conversions == 1;
}

int OpenScriptStringLibrary(lua_State* L) {
    luaL_register(L, "string", kFunctions);
    return 1;
}
