#pragma once
// How the sound and music commands read their arguments: sound ids as the
// hash of a name, distance curves by name, and names that must be short,
// names (banks, speech events) before they are looked up.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/script/LuaParam.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/VolumeTable.h"
#include "game/script/commands/CommandNames.h"

namespace soundargs {

// The curve the commands use when none is named ("small").
inline constexpr int kDefaultCurve = vt_emittersmall;

// The id of the sound named by argument i; 0 when it names none.
inline uint32_t SoundId(lua_State* L, int i) {
    return LuaParam::IsString(L, i) ? cSfxAudioManager::GetSfxID(LuaParam::GetString(L, i)) : 0;
}

// The curve named by argument i; an unknown or absent name gives 0.
inline int Curve(lua_State* L, int i) {
    return LuaParam::IsString(L, i) ? VolumeTable::GetFromString(LuaParam::GetString(L, i)) : 0;
}

// The curve of argument i when the command was given exactly `count`
// arguments, else the default.
inline int CurveWhenCount(lua_State* L, int i, int count) {
    return LuaParam::GetParamCount(L) == count ? Curve(L, i) : kDefaultCurve;
}

// Argument i as a name to look up in a table (a bank, a speech event), or
// null: no name, or one longer than any the tables hold, which is refused
// with a message naming the command rather than cut.
inline const char* LookupName(lua_State* L, int i, const char* command) {
    if (!LuaParam::IsString(L, i)) return nullptr;
    const char* name = LuaParam::GetString(L, i);
    if (std::strlen(name) <= kMaxCommandNameLength) return name;
    std::printf("Scripts: %s refuses \"%.*s...\": longer than %zu characters\n", command,
                static_cast<int>(kMaxCommandNameLength), name, kMaxCommandNameLength);
    return nullptr;
}

}  // namespace soundargs
