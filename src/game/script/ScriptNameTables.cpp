#include "game/script/ScriptNameTables.h"

#include <cstdio>

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/POIManager.h"
#include "game/ai/PathManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/areas/PointListManager.h"
#include "game/areas/TriggerManager.h"

namespace {

// The key is argument 1 (after the table); a leading '_' is skipped.
const char* Key(lua_State* L) {
    const char* key = LuaParam::GetString(L, 1);
    if (key == nullptr) return "";
    return key[0] == '_' ? key + 1 : key;
}

// The first character is always dropped; the rest is copied (at most 127).
void KeyAfterFirst(lua_State* L, char (&out)[128]) {
    const char* key = LuaParam::GetString(L, 1);
    std::snprintf(out, sizeof(out), "%s", key != nullptr && key[0] != '\0' ? key + 1 : "");
}

// Names streamed in with the world's placements are stored with a leading
// '_' (the key has lost its own): a name not found as written is sought in
// that form too, so scripts reach placed paths, triggers and point lists by
// the names the level gives them.
template <typename Lookup>
int FindByName(const char* key, Lookup lookup) {
    const int index = lookup(key);
    if (index != -1 || key[0] == '\0') return index;
    char placed[260];
    std::snprintf(placed, sizeof(placed), "_%s", key);
    return lookup(placed);
}

int IndexPath(lua_State* L) {
    LuaParam::PushInt(L, FindByName(Key(L), [](const char* n) { return PathManager::GetPathIndex(n); }));
    return 1;
}

int IndexTrigger(lua_State* L) {
    LuaParam::PushInt(L, FindByName(Key(L), [](const char* n) { return g_TriggerManager.GetTriggerIndex(n); }));
    return 1;
}

int IndexPointList(lua_State* L) {
    LuaParam::PushInt(L, FindByName(Key(L), [](const char* n) { return g_PointListManager.GetPointListIndex(n); }));
    return 1;
}

int IndexModel(lua_State* L) {
    char name[128];
    KeyAfterFirst(L, name);
    LuaParam::PushInt(L, CModelInfo::GetModelIndex(name));
    return 1;
}

int IndexPoi(lua_State* L) {
    char name[128];
    KeyAfterFirst(L, name);
    LuaParam::PushInt(L, POIManager::GetPOIIndex(name));
    return 1;
}

}  // namespace

void CreateScriptNameTables(lua_State* root) {
    ScriptVM::SetIndexTable(root, "PATH", IndexPath);
    ScriptVM::SetIndexTable(root, "TRIGGER", IndexTrigger);
    ScriptVM::SetIndexTable(root, "POINTLIST", IndexPointList);
    ScriptVM::SetIndexTable(root, "MODELENUM", IndexModel);
    ScriptVM::SetIndexTable(root, "POI", IndexPoi);
}
