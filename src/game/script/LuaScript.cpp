/*
 * Runs a script as a group of Lua coroutines that share one namespace and take turns. Init has Lua
 * build the namespace and stores its coroutine as thread 0, so it must come before AddThread,
 * which puts the workers behind it. Update resumes the workers that are due, and KillThread takes
 * records out, holding back while a thread is itself running. Records shift when one is erased, so
 * a thread is known by its id and not by its index. Calls into the namespace pass through the root
 * state's stack, which each method has to leave balanced.
 */
#include "game/script/LuaScript.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include <set>
#include <string>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/script/ScriptVM.h"
#include "formats/ScriptArchive.h"
#include "game/ai/CoverManager.h"
#include "game/script/EventHandling.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/Directory.h"
#include "host/PrintableText.h"

namespace {

// Says one script error on stderr, naming the script. A script that fails
// the same way every frame says it once; past a few hundred distinct
// errors the rest are left unsaid, so a broken mod cannot flood the log.
void SayScriptError(const char* script, const char* message) {
    // Both statics are shared by every script and last for the whole run, so the limit counts
    // distinct lines over all scripts together.
    static std::set<std::string> said;
    static bool full = false;
    constexpr size_t kMostSaid = 256;
    // The script's name is part of the key, so the same message from two scripts is said once for
    // each.
    const std::string line = std::string("script \"") + (script != nullptr && script[0] != '\0' ? script : "?") +
                             "\": " + (message != nullptr ? message : "an error that is not text");
    if (full || said.count(line) != 0) return;
    // With 256 lines held, the next new one prints the closing notice in its place and sets full,
    // so the notice itself comes out once.
    if (said.size() >= kMostSaid) {
        full = true;
        std::fprintf(stderr, "scripts: more errors than can be told; the rest are not shown\n");
        return;
    }
    said.insert(line);
    std::fprintf(stderr, "%s\n", line.c_str());
}

constexpr const char* kImageName = formats::kScriptImageName;
constexpr uint32_t kSector = formats::kSectorSize;

// The archive's file handle; 0 while it is not open (as CFileMgr's handles).
int sArchive = 0;
// While this is true ExecuteFile leaves the archive open between loads; once CloseScriptFile
// clears it, each load opens and closes its own handle.
bool sKeepOpen = true;

// Cuts a name that does not fit to size - 1 characters, always ends it with a zero, and turns null
// into an empty string.
void CopyName(char* out, size_t size, const char* name) {
    std::snprintf(out, size, "%s", name != nullptr ? name : "");
}

}  // namespace

// Script ids and thread ids come from the same NextId counter. The name is stored with forward
// slashes because it is also the key passed to the Lua namespace functions, where two spellings
// would be two names.
LuaScript::LuaScript(const char* name) : m_nScriptId(ScriptManager::NextId()) {
    CopyName(m_szName, sizeof(m_szName), name);
    for (char* c = m_szName; *c != '\0'; ++c) {
        if (*c == '\\') *c = '/';
    }
}

// Threads are killed from the last to the first, so the namespace in slot 0 goes after the workers
// that run inside it. The callback coroutine's reference is held apart from the thread list and is
// given back last.
LuaScript::~LuaScript() {
    gCoverManager.OnLuaScriptDelete(this);  // the script's cover points end with it
    lua_State* root = ScriptManager::GetRoot();
    while (!m_aThreads.IsEmpty()) KillThread(int(m_aThreads.size()) - 1);
    if (root != nullptr) ScriptVM::Unref(root, m_nCallbackRef);
}

// ---- threads ------------------------------------------------------------------

LUA_THREAD* LuaScript::MakeThread(lua_State* root, const char* name) {
    // Ref takes the value off the root stack, so it is pushed back briefly to read its coroutine.
    // The reference keeps the coroutine from being collected, since the record holds just a raw
    // pointer to it.
    const int ref = ScriptVM::Ref(root);
    ScriptVM::PushRef(root, ref);
    lua_State* co = ScriptVM::ToThread(root, -1);
    ScriptVM::Pop(root, 1);
    // A failed call leaves an error value here instead of a coroutine. In that case, or with no
    // free slot, the reference is dropped at once so nothing is kept alive without a record.
    if (co == nullptr || m_aThreads.IsFull()) {
        ScriptVM::Unref(root, ref);
        return nullptr;
    }
    LUA_THREAD thread;
    thread.m_pLua = co;
    thread.m_nRef = ref;
    thread.m_pParent = root;
    thread.m_pOwner = this;
    thread.m_nThreadId = ScriptManager::NextId();
    CopyName(thread.m_szName, sizeof(thread.m_szName), name != nullptr ? name : "<none>");
    m_aThreads.PushBack(thread);
    // The pointer is into the vector itself, so it is good only until a record is erased and the
    // later ones move down.
    return &m_aThreads[m_aThreads.size() - 1];
}

bool LuaScript::Init(lua_State* root) {
    MARROWFEN_TRACE("LuaScript::Init", m_szName);
    ScriptVM::GetGlobal(root, "__onerror");
    const int handler = ScriptVM::GetTop(root);
    ScriptVM::GetGlobal(root, "CreateNameSpace");
    ScriptVM::PushString(root, m_szName);
    // The result is not tested here: success leaves a coroutine and failure a message, and
    // MakeThread tells them apart and takes either one off the stack. The Pop after it removes the
    // error handler.
    ScriptVM::PCall(root, 1, 1, handler);
    const LUA_THREAD* ns = MakeThread(root, "<namespace>");
    ScriptVM::Pop(root, 1);
    ScriptVM::SetGcThreshold(root, 0);
    return ns != nullptr;
}

LUA_THREAD* LuaScript::AddThread(const char* name) { return AddThread(0, name); }

LUA_THREAD* LuaScript::AddThread(int stackIndex, const char* name) {
    lua_State* root = ScriptManager::GetRoot();
    // The full test comes before the Lua call, so no coroutine is built that could not be
    // recorded.
    if (root == nullptr || m_aThreads.IsFull()) return nullptr;
    ScriptVM::GetGlobal(root, "__onerror");
    const int handler = ScriptVM::GetTop(root);
    ScriptVM::GetGlobal(root, "ThreadNameSpace");
    ScriptVM::PushString(root, m_szName);
    if (stackIndex != 0) {
        // Three values now lie above the caller's function: the handler, ThreadNameSpace and the
        // script name. A relative index has to reach past them, so -1 becomes -4, while a positive
        // index counts from the bottom and still fits.
        ScriptVM::PushValue(root, stackIndex < 0 ? stackIndex - 3 : stackIndex);
    } else {
        ScriptVM::PushString(root, name);
    }
    ScriptVM::PCall(root, 2, 1, handler);
    LUA_THREAD* thread = MakeThread(root, name);
    ScriptVM::Pop(root, 1);
    return thread;
}

void LuaScript::Update() {
    if (m_nState == 0) m_nState = 1;
    // Starts at 1 because the namespace in slot 0 is not resumed here. The index moves on only
    // when the record stays, since an erase brings the next thread into the same slot.
    for (uint32_t i = 1; i < m_aThreads.size();) {
        LUA_THREAD& t = m_aThreads[i];
        // After a stop request a stoppable thread gets a few updates to end by itself. The fifth
        // one brings the counter to 5, and the test below moves the thread to state 2 in that same
        // pass.
        if (m_bStopRequested && t.m_bStoppable && t.m_nStopCounter < 5) ++t.m_nStopCounter;
        if ((t.m_nState == 0 || t.m_nState == 1) &&
            (int32_t(t.m_nWakeTime) < 0 || m_nState == 2 || t.m_nStopCounter >= 5)) {
            t.m_nState = 2;
        }
        // A sleeping thread runs once the clock is past its wake time, not equal to it. State 2
        // overrides the wait, so a stopping thread gets its resume without sleeping on.
        const bool due = CTimer::m_snTimeInMilliseconds > t.m_nWakeTime || t.m_nState == 2;
        if (!due) {
            ++i;
            continue;
        }
        if (t.m_nState == 0) t.m_nState = 1;
        // Lets the script's own loops see that they should end: a thread in state 2 is resumed
        // with Alive false and can tidy up before its record goes.
        ScriptVM::SetGlobalBool(t.m_pLua, "Alive", t.m_nState != 2);
        const int id = t.m_nThreadId;
        // Marks the running thread so that KillThread puts off erasing it. It is cleared right
        // after the resume, which lets the KillThread calls below really erase.
        m_nCurrentThread = int(i);
        const ScriptVM::ResumeResult result = ScriptVM::Resume(t.m_pLua);
        m_nCurrentThread = -1;
        // The thread's own commands may have moved or ended records.
        if (i >= m_aThreads.size() || m_aThreads[i].m_nThreadId != id) {
            i = 0;
            while (i < m_aThreads.size() && m_aThreads[i].m_nThreadId != id) ++i;
        }
        if (i >= m_aThreads.size()) continue;
        // Taken afresh because t may now refer to another thread. If thread 3 killed thread 1
        // while running, its own record is now at index 2, and the search by id has set i to 2.
        LUA_THREAD& after = m_aThreads[i];
        if (after.m_nState == 3) {
            KillThread(int(i));
        } else if (result == ScriptVM::ResumeResult::Failed || result == ScriptVM::ResumeResult::Returned) {
            // A thread's error has no handler of its own: its message is
            // left on its stack.
            if (result == ScriptVM::ResumeResult::Failed) SayScriptError(m_szName, ScriptVM::ToString(after.m_pLua, -1));
            after.m_nState = 4;
            // Returning and failing end a thread alike; the error message has to be read before
            // this, while the coroutine is still referenced.
            KillThread(int(i));
        } else if (after.m_nState == 2 && std::strcmp(after.m_szName, "MissionCleanup") != 0) {
            after.m_nState = 3;
            KillThread(int(i));
        } else {
            ++i;
        }
    }
    PurgeExpiredResources();
    // Fewer than two records means that no worker is left, just the namespace or nothing at all.
    // The namespace is then ended too and the script becomes finished.
    if (m_bFinishWhenIdle && m_aThreads.size() < 2) {
        if (!m_aThreads.IsEmpty()) KillThread(0);
        m_nState = 4;
    }
    PlaceBlipMarkers();
}

void LuaScript::KillThread(int index) {
    if (index < 0 || uint32_t(index) >= m_aThreads.size()) return;
    // A thread that ends itself stays referenced until its resume returns.
    if (index == m_nCurrentThread) {
        m_aThreads[uint32_t(index)].m_nState = 3;
        return;
    }
    lua_State* root = ScriptManager::GetRoot();
    LUA_THREAD& t = m_aThreads[uint32_t(index)];
    NLuaFuncReferences::CLuaFuncRefManager::OnThreadDeleted(m_nScriptId, t.m_nThreadId);
    // Ending slot 0 ends the whole namespace: triggers and function references go first, then a
    // suspended namespace coroutine is resumed a last time, and KillNameSpace drops the Lua side.
    if (index == 0 && root != nullptr) {
        EventHandling::DeregisterAllTriggersByScriptID(m_nScriptId);
        NLuaFuncReferences::CLuaFuncRefManager::OnScriptDeleted(m_nScriptId);
        if (ScriptVM::IsSuspended(t.m_pLua) && ScriptVM::Resume(t.m_pLua) != ScriptVM::ResumeResult::Yielded) {
            t.m_nState = 4;
        }
        ScriptVM::GetGlobal(t.m_pParent, "KillNameSpace");
        ScriptVM::PushString(t.m_pParent, m_szName);
        // Called without a handler, so a failure leaves one message, which is popped to keep the
        // parent's stack level.
        if (ScriptVM::PCall(t.m_pParent, 1, 0, 0) != 0) ScriptVM::Pop(t.m_pParent, 1);
    }
    if (root != nullptr) ScriptVM::Unref(root, t.m_nRef);
    t.m_nRef = -1;
    m_aThreads.Erase(uint32_t(index));
    // The running thread's record has moved down by one if an earlier one was erased, so the index
    // follows it.
    if (m_nCurrentThread > index) --m_nCurrentThread;
}

// Returns true even when no thread has the id, so the result does not tell whether anything was
// ended.
bool LuaScript::TerminateThreadWithID(int id) {
    for (uint32_t i = 0; i < m_aThreads.size();) {
        if (m_aThreads[i].m_nThreadId != id) {
            ++i;
            continue;
        }
        m_aThreads[i].m_nState = 3;
        const uint32_t before = m_aThreads.size();
        KillThread(int(i));
        if (m_aThreads.size() == before) ++i;  // deferred: it is running
    }
    return true;
}

// Nothing is erased here. kEndWake is negative when read as signed, which Update takes as an order
// to stop, so each worker still gets a resume with Alive false.
void LuaScript::RemoveAllThreadsQueued() {
    for (uint32_t i = 1; i < m_aThreads.size(); ++i) m_aThreads[i].m_nWakeTime = LUA_THREAD::kEndWake;
}

void LuaScript::Terminate(bool immediate) {
    RemoveAllThreadsQueued();
    // State 2 also makes Update stop threads that are added after this call, whose wake times were
    // not touched above.
    m_nState = immediate ? 3 : 2;
}

bool LuaScript::IsThreadAlive(const char* name) const {
    for (uint32_t i = 1; i < m_aThreads.size(); ++i) {
        const LUA_THREAD& t = m_aThreads[i];
        // A thread in state 2 still counts as alive, since it has yet to get its last resume.
        if (std::strcmp(t.m_szName, name) == 0 && t.m_nState != 4 && t.m_nState != 3) return true;
    }
    return false;
}

LUA_THREAD* LuaScript::GetThreadByState(lua_State* L) {
    for (LUA_THREAD& t : m_aThreads) {
        if (t.m_pLua == L) return &t;
    }
    return nullptr;
}

lua_State* LuaScript::GetLua(int threadId) const {
    for (const LUA_THREAD& t : m_aThreads) {
        if (t.m_nThreadId == threadId) return t.m_pLua;
    }
    return nullptr;
}

LUA_THREAD* LuaScript::GetCurrentThread() {
    if (m_nCurrentThread < 0 || uint32_t(m_nCurrentThread) >= m_aThreads.size()) return nullptr;
    return &m_aThreads[uint32_t(m_nCurrentThread)];
}

int LuaScript::GetCurrentThreadID() const {
    if (m_nCurrentThread < 0 || uint32_t(m_nCurrentThread) >= m_aThreads.size()) return -1;
    return m_aThreads[uint32_t(m_nCurrentThread)].m_nThreadId;
}

// An id that is not found leaves no thread current, instead of keeping the earlier one.
void LuaScript::SetCurrentThreadByID(int id) {
    m_nCurrentThread = -1;
    for (uint32_t i = 0; i < m_aThreads.size(); ++i) {
        if (m_aThreads[i].m_nThreadId == id) m_nCurrentThread = int(i);
    }
}

lua_State* LuaScript::GetCallbackState() {
    lua_State* root = ScriptManager::GetRoot();
    if (root == nullptr) return nullptr;
    // Made on first use and then kept for the script's life through the reference. The stack is
    // emptied on each call, so values left by an earlier callback do not survive into the next.
    if (m_pCallbackState == nullptr) {
        m_pCallbackState = ScriptVM::NewThread(root);
        m_nCallbackRef = ScriptVM::Ref(root);
    }
    ScriptVM::SetTop(m_pCallbackState, 0);
    return m_pCallbackState;
}

// ---- chunks and calls ---------------------------------------------------------

int LuaScript::ExecuteFile(lua_State* L, const char* name, std::string* archiveFault) {
    MARROWFEN_TRACE("LuaScript::ExecuteFile", name != nullptr ? name : "");
    if (name == nullptr) name = "";
    const size_t length = std::strlen(name);
    // The ending is matched without regard to case and decides the source.
    const bool archived = length >= 4 && strcasecmp(name + length - 4, ".lua") == 0;
    if (!archived) {
        const int slot = ScriptManager::FindStreamedScript(name);
        return ScriptVM::LoadChunk(L, ScriptManager::GetStreamedScriptBuffer(slot),
                                   size_t(ScriptManager::GetStreamedScriptSize(slot)), name);
    }
    char entry[80];
    CopyName(entry, sizeof(entry), name);
    // Turns the ending into that of the compiled entry, and the lookup then uses only the part
    // after the last slash: "a/b.lua" is looked up as "b.lur".
    entry[std::strlen(entry) - 1] = 'r';
    const char* base = entry;
    for (const char* c = entry; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\') base = c + 1;
    }
    uint8_t* buffer = ScriptManager::WorkBuffer();
    uint32_t bytes = 0;
    uint32_t offset = 0;
    uint32_t sectors = 0;
    CDirectory* dir = ScriptManager::GetDirectory();
    // The archive's own fault: said (or handed over), and the error left.
    std::string fault;
    bool listed = true;
    const std::string printable = platform::PrintableText(entry);
    if (ScriptManager::ArchiveSource source = ScriptManager::GetArchiveSource()) {
        bytes = source(base, buffer, ScriptManager::kWorkBufferSize);
    } else if (dir == nullptr || !dir->FindItem(base, offset, sectors)) {
        // A script the disc leaves out is not the archive's fault: not said.
        listed = false;
        fault = std::string(formats::kScriptDirName) + " lists no \"" + platform::PrintableText(base) + "\"";
    } else if (uint64_t(sectors) * kSector > ScriptManager::kWorkBufferSize) {
        fault = std::string(kImageName) + ": \"" + printable + "\" is larger than the work buffer; not loaded";
    } else {
        if (sArchive == 0) sArchive = CFileMgr::OpenFile(kImageName, "rb");
        if (sArchive == 0) {
            fault = std::string(kImageName) + ": " + CFileMgr::OpenFailure(kImageName) + "; \"" + printable +
                    "\" not loaded";
        } else {
            // Whole sectors are read, and a short read counts as a fault, so a partly filled
            // buffer never reaches the chunk loader.
            const int want = int(sectors * kSector);
            const bool at = CFileMgr::Seek(sArchive, int(offset * kSector), 0);
            if (at && CFileMgr::Read(sArchive, reinterpret_cast<char*>(buffer), want) == want) {
                bytes = uint32_t(want);
            } else {
                fault = std::string(kImageName) + ": cut short: \"" + printable + "\" lies beyond its end; not loaded";
            }
        }
        if (!sKeepOpen && sArchive != 0) {
            CFileMgr::CloseFile(sArchive);
            sArchive = 0;
        }
    }
    if (!fault.empty()) {
        if (archiveFault != nullptr) *archiveFault = fault;
        else if (listed) std::printf("Scripts: %s\n", fault.c_str());
        // The fault goes on L's stack just as a compile error would, so a caller finds one value
        // there whatever the result.
        ScriptVM::PushString(L, fault.c_str());
        return -1;
    }
    // An archive entry is padded to whole sectors; the chunk's loader reads
    // only what it needs of it.
    return ScriptVM::LoadChunk(L, bytes != 0 ? buffer : nullptr, bytes, entry);
}

void LuaScript::CloseScriptFile() {
    if (sArchive != 0) CFileMgr::CloseFile(sArchive);
    sArchive = 0;
    sKeepOpen = false;
}

void LuaScript::ResetScriptFileForTests() {
    if (sArchive != 0) CFileMgr::CloseFile(sArchive);
    sArchive = 0;
    sKeepOpen = true;
}

void LuaScript::ExecuteFunctionCallNoPop(const char* function, int arguments, int results, bool flag) {
    lua_State* root = ScriptManager::GetRoot();
    if (root == nullptr) return;
    // Absolute index of the first argument, fixed before anything else is pushed. With five values
    // on the stack and two arguments it is 4, so slots 4 and 5 are copied.
    const int first = ScriptVM::GetTop(root) - arguments + 1;
    ScriptVM::GetGlobal(root, "__onerror");
    const int handler = ScriptVM::GetTop(root);
    ScriptVM::GetGlobal(root, "NSCall");
    ScriptVM::PushString(root, m_szName);
    ScriptVM::PushString(root, function);
    ScriptVM::PushBool(root, flag);
    for (int i = 0; i < arguments; ++i) ScriptVM::PushValue(root, first + i);
    // The 3 stands for the script name, function name and flag that go ahead of the arguments. The
    // original arguments and the handler stay below the results for the caller to clear.
    if (ScriptVM::PCall(root, arguments + 3, results, handler) != 0) {
        // Failed: stand in nils for the results asked for.
        ScriptVM::Pop(root, 1);
        for (int i = 0; i < results; ++i) ScriptVM::PushNil(root);
    }
}

int LuaScript::ExecuteFunctionCall(const char* function, int arguments, bool flag) {
    lua_State* root = ScriptManager::GetRoot();
    if (root == nullptr) return 0;
    const int base = ScriptVM::GetTop(root) - arguments;
    LuaScript* previous = ScriptManager::GetCurrentScriptNoAssert();
    // OnError names the current script, so this one is made current for the call. The earlier one
    // is put back afterwards, which keeps nested calls between scripts right.
    ScriptManager::SetCurrentScript(this);
    ExecuteFunctionCallNoPop(function, arguments, 1, flag);
    const double value = ScriptVM::TypeAt(root, -1) == ScriptVM::Type::Number ? ScriptVM::ToNumber(root, -1) : 0.0;
    // Drops the arguments, the handler and the result together: with five values and two arguments
    // on entry, base is 3.
    ScriptVM::SetTop(root, base);
    ScriptManager::SetCurrentScript(previous);
    // Converting a double that int cannot hold is undefined, so such values give 0. The test is
    // written as a negation so that NaN, which fails every comparison, ends up here too.
    if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return int(value);
}

int LuaScript::OnError(lua_State* L) {
    const LuaScript* current = ScriptManager::GetCurrentScriptNoAssert();
    SayScriptError(current != nullptr ? current->GetName() : nullptr, ScriptVM::ToString(L, -1));
    return 0;
}
