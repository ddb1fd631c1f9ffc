#include "game/script/ScriptNameTables.h"

#include <cstdio>

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/POIManager.h"
#include "game/ai/PathManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/PointListManager.h"
#include "game/world/TriggerManager.h"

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

int IndexPath(lua_State* L) {
    LuaParam::PushInt(L, PathManager::GetPathIndex(Key(L)));
    return 1;
}

int IndexTrigger(lua_State* L) {
    LuaParam::PushInt(L, g_TriggerManager.GetTriggerIndex(Key(L)));
    return 1;
}

int IndexPointList(lua_State* L) {
    LuaParam::PushInt(L, g_PointListManager.GetPointListIndex(Key(L)));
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
