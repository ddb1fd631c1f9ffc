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

    // A loaded script: its file name and whether it was loaded as an area
    // script.
    struct LoadedScript {
        char m_name[128] = {};
        bool m_bAreaScript = false;
    };
    // interim(game/script): the area scripts the area transitions load are
    // only recorded by name (at most kMaxInterimScripts); none runs, so a
    // stopped one is gone at once and readiness comes only through the
    // area-ready script command (tests call it). Streamed scripts and the
    // garbage collection only name themselves.
    static constexpr int kMaxInterimScripts = 8;
    // The loaded script of that file name (back slashes read as forward
    // slashes, letter case ignored); null when none.
    static const LoadedScript* GetScriptByName(const char* name);
    static void StopAreaScripts();
    static bool HasAreaScriptLoaded();
    // False when the name is empty or too long, or no slot is free.
    static bool LoadAreaScript(const char* name, bool areaScript);
    static void ClearStreamedScripts();
    static void GarbageCollect();
    static void InterimClearScripts();

private:
    static LoadedScript ms_aInterimScripts[kMaxInterimScripts];
};
