#include "game/flow/ScriptHooks.h"

#include "base/Pool.h"
#include "game/core/Pools.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/StreamingStores.h"

namespace {

void* NewScriptSlot() {
    return CPools::ms_pLuaScriptPool != nullptr ? static_cast<void*>(CPools::ms_pLuaScriptPool->New()) : nullptr;
}
void DeleteScriptSlot(void* slot) { CPools::ms_pLuaScriptPool->Delete(static_cast<LuaScript*>(slot)); }

// A streaming entry of a streamed script: its slot, registered on first sight.
int StreamedScriptSlot(const char* name) {
    const int slot = ScriptManager::FindStreamedScript(name);
    return slot >= 0 ? slot : ScriptManager::AddStreamedScript(name);
}
bool LoadStreamedScript(int slot, const uint8_t* data, int bytes) {
    return ScriptManager::LoadStreamedScript(slot, data, bytes);
}

}  // namespace

void InstallScriptHooks() {
    ScriptManager::SetPoolHooks({&NewScriptSlot, &DeleteScriptSlot});
    StreamingStores stores = GetStreamingStores();
    stores.scriptSlot = &StreamedScriptSlot;
    stores.scriptRemove = &ScriptManager::RemoveStreamedScript;
    stores.scriptLoad = &LoadStreamedScript;
    SetStreamingStores(stores);
}
