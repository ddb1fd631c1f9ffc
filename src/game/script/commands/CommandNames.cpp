/*
 * Screens strings that scripts hand over as archive entries, tree files or node paths. Each getter
 * fetches the argument, applies its check and returns the same pointer, uncopied, or null, so a
 * caller has one test to make before acting. Entry names may hold no slash, tree files may hold
 * inner ones, and node paths are checked for length alone.
 */
#include "game/script/commands/CommandNames.h"

#include <cstdio>
#include <cstring>

#include "engine/script/LuaParam.h"

bool IsArchiveEntryName(const char* name, std::size_t maxLength) {
    if (name == nullptr || name[0] == '\0') return false;
    const std::size_t length = std::strlen(name);
    if (length > maxLength) return false;
    if (std::strpbrk(name, "/\\:") != nullptr) return false;
    // Two dots are refused anywhere, so "a..b" fails as well as "../a".
    return std::strstr(name, "..") == nullptr;
}

const char* GetArchiveEntryName(lua_State* L, int i, const char* command, std::size_t maxLength) {
    const char* name = LuaParam::GetString(L, i);
    if (IsArchiveEntryName(name, maxLength)) return name;
    if (name == nullptr) {
        std::printf("Scripts: %s was given no name; nothing done\n", command);
    } else {
        // The precision caps the echoed text: with a limit of 63, a 70-character name prints its
        // first 63 characters and then "...".
        std::printf("Scripts: %s refuses \"%.*s%s\": not a name inside the game's archives\n", command,
                    static_cast<int>(maxLength), name, std::strlen(name) > maxLength ? "..." : "");
    }
    return nullptr;
}

bool IsActionTreeFileName(const char* name, std::size_t maxLength) {
    if (name == nullptr || name[0] == '\0' || name[0] == '/') return false;
    if (std::strlen(name) > maxLength) return false;
    if (std::strpbrk(name, "\\:") != nullptr) return false;
    return std::strstr(name, "..") == nullptr;
}

const char* GetActionTreeFileName(lua_State* L, int i, const char* command, std::size_t maxLength) {
    const char* name = LuaParam::GetString(L, i);
    if (IsActionTreeFileName(name, maxLength)) return name;
    if (name == nullptr) {
        std::printf("Scripts: %s was given no tree file; nothing done\n", command);
    } else {
        std::printf("Scripts: %s refuses the tree file \"%.*s%s\": not a name inside the game's archives\n", command,
                    static_cast<int>(maxLength), name, std::strlen(name) > maxLength ? "..." : "");
    }
    return nullptr;
}

const char* GetActionTreePath(lua_State* L, int i, const char* command, std::size_t maxLength) {
    const char* path = LuaParam::GetString(L, i);
    // An absent path and an empty one both pass through silently; only length is refused.
    if (path == nullptr || std::strlen(path) <= maxLength) return path;
    std::printf("Scripts: %s refuses the node path \"%.*s...\": longer than %zu characters\n", command,
                static_cast<int>(maxLength), path, maxLength);
    return nullptr;
}
