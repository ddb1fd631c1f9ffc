#pragma once
// Script strings that become names of files, trees or scripts: they name
// entries of the game's archives only, never host paths.
#include <cstddef>

struct lua_State;

// Longest name a command passes on; longer ones are refused, not cut.
inline constexpr std::size_t kMaxCommandNameLength = 63;

// True for a non-empty name without '/', '\\', "..", a drive prefix or more
// than maxLength characters.
bool IsArchiveEntryName(const char* name, std::size_t maxLength = kMaxCommandNameLength);

// Argument i as such a name, or null after a message naming the command and
// the refused text.
const char* GetArchiveEntryName(lua_State* L, int i, const char* command,
                                std::size_t maxLength = kMaxCommandNameLength);
