#pragma once
// interim(game/script): the script runtime does not exist yet: "main.lua" is
// not run and a purge at a restart only clears what other systems keep for
// the scripts.
#include <algorithm>
#include <vector>

#include "engine/script/LuaScript.h"
#include "game/world/ColStore.h"

class ScriptManager {
public:
    static void Purge() { CColStore::ClearCollisionModelExcludedFromSpecialHasCollisionLoaded(); }
    static void Init();
    static void Update();
    // The id of the script running now, -2 when none runs.
    // interim(game/script): no script ever runs; tests set the id.
    static int GetCurrentScriptId() { return ms_nInterimCurrentScriptId; }
    static inline int ms_nInterimCurrentScriptId = -2;
    // The loaded script of that id, null when it has ended.
    // interim(game/script): the ids in ms_InterimLiveScriptIds stand for
    // loaded scripts, all answered by one empty record.
    static LuaScript* GetScriptByID(int id) {
        const bool live = std::find(ms_InterimLiveScriptIds.begin(), ms_InterimLiveScriptIds.end(), id) !=
                          ms_InterimLiveScriptIds.end();
        return live ? &ms_InterimScript : nullptr;
    }
    static inline std::vector<int> ms_InterimLiveScriptIds;
    static inline LuaScript ms_InterimScript{};
    // interim(game/script): the register of loaded tree files keeps the
    // latest entry only (its name hash and node, and a count, for tests);
    // nothing asks it yet.
    static void RecordStaticActionNode(const char* name, class ActionNode* node, bool fromFileReference);
    static inline unsigned ms_nInterimLastStaticNameHash = 0;
    static inline class ActionNode* ms_pInterimLastStaticNode = nullptr;
    static inline int ms_nInterimStaticRecords = 0;
};
