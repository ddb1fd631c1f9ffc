#pragma once
// The script runtime: one Lua state for the game, up to eight loaded scripts
// resumed once a frame, the script archive, the streamed-script slots and the
// register of action-tree files loaded for scripts.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"
#include "game/script/LuaScript.h"

struct lua_State;
class ActionNode;
class CDirectory;
class CPed;

struct SCRIPT_COMMAND {
    const char* m_pName;
    int (*m_pFunction)(lua_State*);
};

// A tree file the game loaded itself.
struct ScriptActionNodeFileRef {
    uint32_t m_nHash = 0;
    char m_szName[128] = {};
    ActionNode* m_pNode = nullptr;
    bool m_bFlag = false;
};
// A tree file loaded for scripts, counted across them.
struct ScriptActionNodeRefCount {
    int m_nCount = 0;
    ActionNode* m_pNode = nullptr;
    uint32_t m_nHash = 0;
};

class ScriptManager {
public:
    static constexpr int kMaxScripts = 8;
    static constexpr int kDirectoryCapacity = 768;
    static constexpr int kMaxStreamedScripts = 75;
    static constexpr int kStreamedNameLength = 20;
    static constexpr int kFirstStreamedScriptIndex = 18249;
    static constexpr uint32_t kStreamedKeepAliveMs = 20000;
    static constexpr int kMaxStaticTrees = 192;
    static constexpr int kMaxSharedTrees = 50;
    static constexpr uint32_t kWorkBufferSize = 0x1C000;

    // Where the script objects come from (the game's pool of 8); without it
    // the system allocator serves. The slot comes zero-filled.
    struct PoolHooks {
        void* (*newSlot)() = nullptr;
        void (*deleteSlot)(void* slot) = nullptr;
    };
    static void SetPoolHooks(const PoolHooks& hooks);
    // The shared work buffer archive entries are read into (kWorkBufferSize
    // bytes); without one the manager keeps its own.
    static void SetWorkBuffer(uint8_t* buffer);
    // Where archive entries are read from: by default "Scripts/Scripts.IMG"
    // through the directory; a source gives an entry's bytes into buffer
    // (at most capacity) and their count, 0 for a missing entry.
    using ArchiveSource = uint32_t (*)(const char* entry, uint8_t* buffer, uint32_t capacity);
    static void SetArchiveSource(ArchiveSource source) { ms_pArchiveSource = source; }
    static ArchiveSource GetArchiveSource() { return ms_pArchiveSource; }

    static void Init();
    // False, with StartFailure() set, when no script can run.
    static bool CreateLuaState();
    // Why the last Init made no script state, naming the archive's file and
    // its fault where one is at fault; empty when it made one.
    static const char* StartFailure();
    static lua_State* GetRoot() { return ms_pRoot; }
    static void RegisterFunction(const char* name, int (*function)(lua_State*));
    static void RegisterFunctionList(const SCRIPT_COMMAND* rows);
    // The loaded script of that name, loaded first if needed; null when it
    // cannot be (no state, eight scripts, a name too long, no namespace).
    static LuaScript* LoadScript(const char* name, bool startMain);
    static LuaScript* LoadAreaScript(const char* name, bool startMain);
    static void StopAreaScripts();
    static bool HasAreaScriptLoaded();
    static void Update();
    static void UpdateScript(LuaScript* script);
    static void GarbageCollect();
    static void Purge();

    static LuaScript* GetScript(int index);
    static int GetScriptCount() { return int(ms_aScripts.size()); }
    static LuaScript* GetScriptByID(int id);
    // Letter case ignored, '\' read as '/'.
    static LuaScript* GetScriptByName(const char* name);
    static LuaScript* GetScriptByState(lua_State* L);
    static LuaScript* GetCurrentScript();
    static LuaScript* GetCurrentScriptNoAssert();
    static void SetCurrentScript(LuaScript* script);
    // The id of the script running now, -2 when none runs.
    static int GetCurrentScriptId();
    static CDirectory* GetDirectory() { return ms_pScriptDir; }
    // Forgets the directory so that the next Init reads it again (tests).
    static void ForgetDirectory();
    static void RemovePed(CPed* ped);
    static void PurgeBlip(int handle);
    // The next id of the shared script and thread counter.
    static int NextId() { return ms_nNextId++; }

    // Streamed scripts.
    static int AddStreamedScript(const char* name);
    static int FindStreamedScript(const char* name);
    static bool LoadStreamedScript(int slot, const uint8_t* data, int length);
    static void RemoveStreamedScript(int slot);
    static const uint8_t* GetStreamedScriptBuffer(int slot);
    static int GetStreamedScriptSize(int slot);
    static const char* GetStreamedScriptName(int slot);
    static int GetStreamedScriptCount() { return int(ms_aStreamed.size()); }
    static LuaScript* GetStreamedScriptByIndex(int slot);
    static void ClearStreamedScripts();
    static uint32_t GetStreamedScriptKeepAlive(int slot);
    // The frame's countdown of loaded, unlaunched slots; frameMs of frame time.
    static void UpdateStreamedScripts(uint32_t frameMs);
    // Forgets every slot (tests; the slots otherwise live for the program).
    static void ClearStreamedScriptSlots();

    // Action-tree files.
    using ActionNodeFileRef = ScriptActionNodeFileRef;
    using ActionNodeRefCount = ScriptActionNodeRefCount;
    static uint32_t HashActionFileName(const char* path);
    static ActionNode* TopNode(ActionNode* node);
    static void RecordStaticActionNode(const char* file, ActionNode* node, bool flag);
    static void RemoveStaticActionNode(ActionNode* node);
    static bool ActionNodeLoaded(const char* file);
    static void RecordActionNode(CPed* ped, const char* treePath, const char* file, ActionNode* node);
    static FixedSizedVector<ActionNodeFileRef, kMaxStaticTrees>& StaticTrees() { return ms_aStaticTrees; }
    static FixedSizedVector<ActionNodeRefCount, kMaxSharedTrees>& SharedTrees() { return ms_aSharedTrees; }

    static uint8_t* WorkBuffer();

private:
    friend class LuaScript;
    static LuaScript* NewScript(const char* name);
    static void DestroyScript(int index);

    static inline lua_State* ms_pRoot = nullptr;
    static inline ArchiveSource ms_pArchiveSource = nullptr;
    static inline FixedSizedVector<LuaScript*, kMaxScripts> ms_aScripts;
    static inline int ms_nCurrentScript = -1;
    static inline CDirectory* ms_pScriptDir = nullptr;
    static inline int ms_nNextId = 0;
    static inline bool ms_bUpdateLock = false;
    struct StreamedScript {
        uint32_t m_nSize = 0;
        uint8_t* m_pBuffer = nullptr;
        bool m_bLoaded = false;
        int m_nSlot = -1;
        char m_szName[kStreamedNameLength] = {};
        uint32_t m_nKeepAlive = kStreamedKeepAliveMs;
    };
    static inline FixedSizedVector<StreamedScript*, kMaxStreamedScripts> ms_aStreamed;
    static inline FixedSizedVector<ActionNodeFileRef, kMaxStaticTrees> ms_aStaticTrees;
    static inline FixedSizedVector<ActionNodeRefCount, kMaxSharedTrees> ms_aSharedTrees;
};
