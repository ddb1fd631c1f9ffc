/*
 * Lets scripts allow or disallow special entities by the hash of a name, and has the persistent
 * entities bring them into memory.
 */
#include "game/script/commands/SpecialEntityCommands.h"

#include "base/Hash.h"
#include "engine/script/LuaParam.h"
#include "game/script/PersistentEntities.h"

int cmdAreaLoadSpecialEntities(lua_State* L) {
    const char* name = LuaParam::GetString(L, 0);
    if (name == nullptr) return 0;
    const unsigned int key = HashUCstring(name);
    if (LuaParam::GetBool(L, 1, false))
        g_PersistentEntities.AllowSpecialEntities(key);
    else
        g_PersistentEntities.DontAllowSpecialEntities(key);
    return 0;
}

int cmdAreaEnsureSpecialEntitiesAreCreated(lua_State*) {
    g_PersistentEntities.EnsureSpecialEntitiesInMemory();
    return 0;
}

int cmdAreaEnsureSpecialEntitiesAreCreatedWithOverride(lua_State* L) {
    const auto kind = static_cast<SpecialEntityTypeEnum::Enum>(LuaParam::GetInt(L, 1, 0));
    // The override must be in place before the reload and is reset straight after it, or it would
    // still hold for later reloads.
    g_PersistentEntities.EntityOverride(LuaParam::GetString(L, 0), kind);
    g_PersistentEntities.EnsureSpecialEntitiesInMemory();
    g_PersistentEntities.EntityOverride(nullptr, SpecialEntityTypeEnum::Never);
    return 0;
}
