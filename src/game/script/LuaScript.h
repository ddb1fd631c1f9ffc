#pragma once
// A loaded script file: its namespace (thread 0), up to 64 cooperative threads
// and the lists of everything it created on its own behalf.
#include <cstdint>
#include <string>

#include "base/containers/FixedSizedVector.h"

struct lua_State;
class ActionNode;
class CPed;
class CPropAnim;
class LuaScript;

struct LUA_THREAD {
    static constexpr int kNameLength = 32;
    static constexpr uint32_t kEndWake = 0xFFFFFFFFu;

    lua_State* m_pLua = nullptr;
    int m_nRef = -1;
    lua_State* m_pParent = nullptr;
    LuaScript* m_pOwner = nullptr;
    int m_nState = 0;  // 0 new, 1 running, 2 stopping, 3 killed, 4 finished
    bool m_bStoppable = false;
    int m_nStopCounter = 0;
    uint32_t m_nWakeTime = 0;
    int m_nThreadId = -1;
    char m_szName[kNameLength] = {};
};

class LuaScript {
public:
    static constexpr int kMaxThreads = 64;
    static constexpr int kNameLength = 64;

    struct BLIP {
        int m_nHandle = 0;
        signed char m_nMarker = -1;
        float m_fSize = 0.0f;
        float m_fAngle = 0.0f;
    };
    struct SocialOverride {
        int m_nAction = -1;
        ActionNode* m_pNode = nullptr;
    };

    // An empty record (the pool's slots); scripts are made with a name.
    LuaScript() = default;
    explicit LuaScript(const char* name);
    ~LuaScript();
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    // Creates the namespace (thread 0); false when "CreateNameSpace" gave no
    // coroutine.
    bool Init(lua_State* root);
    // A thread running the function or function name at stackIndex of the
    // root (0: the function of that name); null when the script has 64
    // threads or the namespace gave no coroutine.
    LUA_THREAD* AddThread(const char* name);
    LUA_THREAD* AddThread(int stackIndex, const char* name);
    void Update();
    void Terminate(bool immediate);
    bool TerminateThreadWithID(int id);
    void KillThread(int index);
    void RemoveAllThreadsQueued();
    bool IsThreadAlive(const char* name) const;

    LUA_THREAD* GetThreadByState(lua_State* L);
    lua_State* GetLua(int threadId) const;
    LUA_THREAD* GetCurrentThread();
    int GetCurrentThreadID() const;
    void SetCurrentThreadByID(int id);
    int GetThreadCount() const { return int(m_aThreads.size()); }
    LUA_THREAD& GetThread(int index) { return m_aThreads[uint32_t(index)]; }
    // Runs callbacks of this script whose own coroutine is suspended: calls on
    // a suspended coroutine could yield through it.
    lua_State* GetCallbackState();
    lua_State* CallbackStateIfAny() const { return m_pCallbackState; }

    // Compiles a chunk and leaves it (or an error message) on L's stack; 0 on
    // success. Names ending in ".lua" come from the script archive as ".lur",
    // others from the streamed-script slot of that name. Negative when the
    // archive fails to give the entry (not listed, not opened, cut short):
    // the message names the archive's file and fault, and is said unless
    // archiveFault takes it (an entry the archive does not list is not said).
    static int ExecuteFile(lua_State* L, const char* name, std::string* archiveFault = nullptr);
    // Closes the archive kept open through start-up.
    static void CloseScriptFile();
    static void ResetScriptFileForTests();

    // A function of this script's namespace by name, through "NSCall", with
    // the caller's arguments on the root stack; its first result as an
    // integer (truncated; 0 for none). The root stack is left as it was
    // before the arguments were pushed.
    int ExecuteFunctionCall(const char* function, int arguments, bool flag);
    void ExecuteFunctionCallNoPop(const char* function, int arguments, int results, bool flag);
    // The error handler: says the error (its message on top of the stack)
    // once on stderr, naming the running script; returns no values.
    static int OnError(lua_State* L);

    // Ownership (every list keeps insertion order; see LuaScriptResources).
    void AddPed(unsigned id);
    void RemovePed(unsigned id);
    void RemovePed(CPed* ped);
    void AddObject(int handle);
    void RemoveObject(int handle);
    void AddVehicle(int handle);
    void RemoveVehicle(int handle);
    void AddPickup(int handle);
    void RemovePickup(int handle, bool alreadyRemoved);
    void AddModel(int model);
    void RemoveModel(int model);
    void AddAnimation(int index);
    void RemoveAnimation(int index);
    void AddStreamedActionTrees(int index);
    void AddBlip(int handle);
    void AddBlip(int handle, signed char marker, float angleDegrees, float size);
    void RemoveBlip(int handle);
    void AddSocialOverride(int action, ActionNode* node);
    void AddPlayerSocialOverride(int action, ActionNode* node);
    void AddPedActionNode(ActionNode* node, const char* file);
    void PurgeResources();
    // Deletes every ped the script made that still exists.
    void PurgePeds();
    void PurgeExpiredResources();
    void PurgePedActionNodes();
    static bool IsPedUsingActionNode(CPed* ped, ActionNode* node);
    static bool IsPropUsingActionNode(CPropAnim* prop, ActionNode* node);
    static void ClearPedActionTree(CPed* ped);
    static void ClearPropActionTree(CPropAnim* prop);
    void PlaceBlipMarkers();

    const char* GetName() const { return m_szName; }
    int GetID() const { return m_nScriptId; }
    int GetState() const { return m_nState; }
    void SetState(int state) { m_nState = state; }
    bool GetFinishWhenIdle() const { return m_bFinishWhenIdle; }
    void SetFinishWhenIdle(bool on) { m_bFinishWhenIdle = on; }
    bool IsAreaScript() const { return m_bAreaScript; }
    void SetAreaScript(bool on) { m_bAreaScript = on; }
    void RequestStop() { m_bStopRequested = true; }
    bool IsStopRequested() const { return m_bStopRequested; }

    FixedSizedVector<unsigned, 180> m_Peds;
    FixedSizedVector<int, 50> m_Objects;
    FixedSizedVector<int, 50> m_Vehicles;
    FixedSizedVector<int, 50> m_Pickups;
    FixedSizedVector<int, 256> m_Models;
    FixedSizedVector<int, 16> m_Animations;
    FixedSizedVector<int, 120> m_PropActionTrees;
    FixedSizedVector<BLIP, 180> m_Blips;
    FixedSizedVector<ActionNode*, 50> m_PedActionNodes;
    FixedSizedVector<SocialOverride, 50> m_SocialOverrides;
    FixedSizedVector<SocialOverride, 20> m_PlayerSocialOverrides;

private:
    LUA_THREAD* MakeThread(lua_State* root, const char* name);
    // Removes the record at index once its coroutine no longer runs.
    void EraseThread(int index);

    int m_nState = 0;
    char m_szName[kNameLength] = {};
    int m_nScriptId = -1;
    FixedSizedVector<LUA_THREAD, kMaxThreads> m_aThreads;
    int m_nCurrentThread = -1;
    bool m_bFinishWhenIdle = true;
    bool m_bStopRequested = false;
    bool m_bAreaScript = false;
    lua_State* m_pCallbackState = nullptr;
    int m_nCallbackRef = -1;
};
