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

// Longest tree file name or node path a command passes on (longer ones are
// refused, not cut).
inline constexpr std::size_t kMaxActionTreeNameLength = 254;

// A tree file inside the archive: a non-empty relative name whose folders
// are separated by '/', without '\\', ':', "..", a leading '/' or more than
// maxLength characters.
bool IsActionTreeFileName(const char* name, std::size_t maxLength = kMaxActionTreeNameLength);
// Argument i as such a tree file name, or null after a message.
const char* GetActionTreeFileName(lua_State* L, int i, const char* command,
                                  std::size_t maxLength = kMaxActionTreeNameLength);
// Argument i as a node path of at most maxLength characters, or null after
// a message (an absent argument is null without one).
const char* GetActionTreePath(lua_State* L, int i, const char* command,
                              std::size_t maxLength = kMaxActionTreeNameLength);
