/*
 * Runs the game's Lua scripts on one shared root state. Init reads the archive directory, makes
 * the state and starts "main.lua"; Update then resumes each loaded script once a frame and
 * destroys those that have ended, and Purge ends them all and closes the state. The methods share
 * the script list and the index of the current script, which is set around script code and must be
 * corrected whenever the list shrinks. Most entry points do nothing or return null while there is
 * no root state.
 */
#include "game/script/ScriptManager.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/script/ScriptVM.h"
#include "formats/ScriptArchive.h"
#include "game/ai/POIManager.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptNameTables.h"
#include "game/script/ScriptResourceHooks.h"
#include "game/script/commands/CommandTables.h"
#include "game/streaming/Streaming.h"
#include "game/world/ColStore.h"
#include "game/areas/DATManager.h"
#include "game/streaming/Directory.h"

namespace {

// The two hooks belong together: a slot taken from newSlot has to go back through deleteSlot, and
// without hooks operator new pairs with operator delete.
ScriptManager::PoolHooks sPool;
uint8_t* sWorkBuffer = nullptr;
std::vector<uint8_t> sOwnWorkBuffer;
// Why the script state was not made; what the directory's read found wrong.
std::string sStartFailure;
// Outlives a single Init, because the directory is read only while ms_pScriptDir is null; a later
// Init that fails can still name this fault.
std::string sDirectoryFault;

// File names compare with back slashes read as forward slashes, letter case
// ignored.
bool SameScriptName(const char* a, const char* b) {
    // "Area\Main.lua" and "area/main.LUA" compare equal. A name that is only the start of the
    // other differs at its terminator.
    for (;; ++a, ++b) {
        char x = *a == '\\' ? '/' : *a;
        char y = *b == '\\' ? '/' : *b;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

}  // namespace

void ScriptManager::SetPoolHooks(const PoolHooks& hooks) { sPool = hooks; }
// The buffer stays the caller's and must hold kWorkBufferSize bytes; null goes back to the
// manager's own.
void ScriptManager::SetWorkBuffer(uint8_t* buffer) { sWorkBuffer = buffer; }

uint8_t* ScriptManager::WorkBuffer() {
    if (sWorkBuffer != nullptr) return sWorkBuffer;
    // Allocated on first need, so a program that sets its own buffer early never pays for this
    // one.
    if (sOwnWorkBuffer.empty()) sOwnWorkBuffer.resize(kWorkBufferSize);
    return sOwnWorkBuffer.data();
}

// ---- the state ---------------------------------------------------------------

void ScriptManager::Init() {
    MARROWFEN_TRACE("ScriptManager::Init");
    // A second Init starts afresh: the old scripts end and their state closes before a new one is
    // made.
    if (ms_pRoot != nullptr) Purge();
    sStartFailure.clear();
    if (ms_pScriptDir == nullptr) {
        ms_pScriptDir = new CDirectory(kDirectoryCapacity);
        sDirectoryFault.clear();
        // Opened here, so that a directory that does not open is told once,
        // by whoever reports that the scripts cannot start.
        const char* dir = formats::kScriptDirName;
        if (const int handle = CFileMgr::OpenFile(dir, "rb")) {
            if (ms_pScriptDir->ReadDirFile(dir, handle) == 0) sDirectoryFault = std::string(dir) + ": empty";
            CFileMgr::CloseFile(handle);
        } else {
            sDirectoryFault = std::string(dir) + ": " + CFileMgr::OpenFailure(dir);
        }
    }
    if (!CreateLuaState()) return;
    // The main script starts in "gamemain" rather than "main", which is why LoadScript is told not
    // to start a thread.
    if (LuaScript* main = LoadScript("main.lua", false)) main->AddThread("gamemain");
}

bool ScriptManager::CreateLuaState() {
    ms_pRoot = ScriptVM::Open();
    if (ms_pRoot == nullptr) {
        sStartFailure = "no memory for the script state";
        return false;
    }
    ScriptVM::SetGlobalFunction(ms_pRoot, "__onerror", LuaScript::OnError);
    ScriptVM::SetGlobalFunction(ms_pRoot, "_ALERT", LuaScript::OnError);
    ScriptVM::SetPanic(ms_pRoot, LuaScript::OnError);
    // Collection stays off during the set-up; the garbage it leaves is collected in one go at the
    // end.
    ScriptVM::SetGcThreshold(ms_pRoot, ScriptVM::kGcOff);
    RegisterScriptCommandTables();
    CreateScriptNameTables(ms_pRoot);
    // Without "util.lua" no namespace can be made: no script can run. The
    // caller tells why (StartFailure).
    std::string archiveFault;
    const int result = LuaScript::ExecuteFile(ms_pRoot, "util.lua", &archiveFault);
    // The call is made only if the file loaded. Either failure is then reported from the message
    // on top of the stack.
    if (result != 0 || ScriptVM::PCall(ms_pRoot, 0, 0, 0) != 0) {
        const char* message = ScriptVM::ToString(ms_pRoot, -1);
        // Copied because the text belongs to the Lua state, which is closed below.
        const std::string why = message != nullptr ? message : "no message";
        // The most basic cause is told first: an unreadable directory also explains why "util.lua"
        // did not load.
        if (!sDirectoryFault.empty()) {
            sStartFailure = sDirectoryFault;
        } else if (!archiveFault.empty()) {
            sStartFailure = archiveFault;
        } else {
            sStartFailure = std::string(formats::kScriptImageName) + ": \"util.lua\" " +
                            (result == 0 ? "failed" : "did not load") + " (" + why + ")";
        }
        ScriptVM::Close(ms_pRoot);
        ms_pRoot = nullptr;
        return false;
    }
    // A threshold of 0 forces a collection now, and kGcOff then switches the automatic one off
    // again. GarbageCollect repeats this pair on request.
    ScriptVM::SetGcThreshold(ms_pRoot, 0);
    ScriptVM::SetGcThreshold(ms_pRoot, ScriptVM::kGcOff);
    return true;
}

const char* ScriptManager::StartFailure() { return sStartFailure.c_str(); }

void ScriptManager::RegisterFunction(const char* name, int (*function)(lua_State*)) {
    if (ms_pRoot != nullptr) ScriptVM::SetGlobalFunction(ms_pRoot, name, function);
}

// The table must end with a row whose function is null; there is no count.
void ScriptManager::RegisterFunctionList(const SCRIPT_COMMAND* rows) {
    for (; rows != nullptr && rows->m_pFunction != nullptr; ++rows) RegisterFunction(rows->m_pName, rows->m_pFunction);
}

LuaScript* ScriptManager::NewScript(const char* name) {
    void* slot = sPool.newSlot ? sPool.newSlot() : ::operator new(sizeof(LuaScript), std::nothrow);
    if (slot == nullptr) return nullptr;
    std::memset(slot, 0, sizeof(LuaScript));
    // Built in place, so DestroyScript has to run the destructor by hand before it gives the
    // memory back.
    return new (slot) LuaScript(name);
}

LuaScript* ScriptManager::LoadScript(const char* name, bool startMain) {
    MARROWFEN_TRACE("ScriptManager::LoadScript", name != nullptr ? name : "");
    if (name == nullptr || name[0] == '\0') return nullptr;
    // A script already loaded is returned as it is: startMain is ignored and no second "main"
    // thread starts.
    if (LuaScript* loaded = GetScriptByName(name)) return loaded;
    if (ms_pRoot == nullptr || ms_aScripts.IsFull() || std::strlen(name) >= LuaScript::kNameLength) {
        std::printf("Scripts: \"%s\" not loaded (%s)\n", name,
                    ms_pRoot == nullptr ? "no scripts run" : ms_aScripts.IsFull() ? "eight scripts run" : "name too long");
        return nullptr;
    }
    LuaScript* script = NewScript(name);
    if (script == nullptr) return nullptr;
    // Listed and made current before Init, so that code run by Init finds its own script through
    // the current index.
    ms_aScripts.PushBack(script);
    const int previous = ms_nCurrentScript;
    ms_nCurrentScript = int(ms_aScripts.size()) - 1;
    const bool ok = script->Init(ms_pRoot);
    if (ok && startMain) script->AddThread("main");
    ms_nCurrentScript = previous;
    if (!ok) {
        DestroyScript(int(ms_aScripts.size()) - 1);
        return nullptr;
    }
    return script;
}

LuaScript* ScriptManager::LoadAreaScript(const char* name, bool startMain) {
    MARROWFEN_TRACE("ScriptManager::LoadAreaScript", name != nullptr ? name : "");
    LuaScript* script = LoadScript(name, startMain);
    // This also marks a script that was loaded earlier as an ordinary one.
    if (script != nullptr) script->SetAreaScript(true);
    return script;
}

void ScriptManager::StopAreaScripts() {
    MARROWFEN_TRACE("ScriptManager::StopAreaScripts");
    for (LuaScript* s : ms_aScripts) {
        // Only a request: the script stays in the list until Update finds it in state 4 and
        // destroys it.
        if (s->IsAreaScript()) s->RequestStop();
    }
}

bool ScriptManager::HasAreaScriptLoaded() {
    for (LuaScript* s : ms_aScripts) {
        if (s->IsAreaScript()) return true;
    }
    return false;
}

// ---- the frame ---------------------------------------------------------------

void ScriptManager::DestroyScript(int index) {
    LuaScript* script = ms_aScripts[uint32_t(index)];
    const int previous = ms_nCurrentScript;
    // The script is current while its resources are released, and is still listed until the last
    // line.
    ms_nCurrentScript = index;
    script->PurgeResources();
    script->~LuaScript();
    // Erasing moves later scripts down by one. With script 3 destroyed, a current index of 5
    // becomes 4, 2 stays 2, and 3 itself becomes -1, none.
    ms_nCurrentScript = previous == index ? -1 : previous > index ? previous - 1 : previous;
    if (sPool.deleteSlot) {
        sPool.deleteSlot(script);
    } else {
        ::operator delete(script);
    }
    ms_aScripts.Erase(uint32_t(index));
}

void ScriptManager::Update() {
    MARROWFEN_TRACE("ScriptManager::Update");
    // If a script causes a nested Update, the lock skips the loop, so no script is resumed or
    // erased beneath the one running. The streamed countdown below is outside the lock.
    if (!ms_bUpdateLock) {
        ms_bUpdateLock = true;
        // The index advances only past a surviving script. When the script at 1 is destroyed, the
        // one from 2 moves to 1 and is updated next.
        for (uint32_t i = 0; i < ms_aScripts.size();) {
            ms_nCurrentScript = int(i);
            LuaScript* script = ms_aScripts[i];
            script->Update();
            if (script->GetState() != 4) {
                ++i;
                continue;
            }
            // The scenario's script leaves the world data to the scenario.
            const uint32_t hash = HashUCstring(script->GetName());
            // 0 stands for no scenario script, so a name that hashes to 0 must not match it.
            const bool scenario = hash != 0 && hash == POIManager::GetScenarioScript();
            if (scenario) {
                POIManager::InitAmbientScenario(nullptr);
                POIManager::SetScenarioScript(0);
            }
            // Looked up before DestroyScript, while the script's name can still be read.
            const int slot = FindStreamedScript(script->GetName());
            if (slot >= 0) CStreaming::RemoveModel(kFirstStreamedScriptIndex + slot);
            if (!scenario) {
                DATManager::UnloadDat(2);
                DATManager::UnloadDat(0);
            }
            DestroyScript(int(i));
        }
        ms_nCurrentScript = -1;
        ms_bUpdateLock = false;
    }
    // A time step of 1.0 is 20 ms, as 50 steps make a second; a step of 1.67 gives 33 ms, the
    // fraction dropped.
    UpdateStreamedScripts(uint32_t(1000.0f * CTimer::ms_fTimeStep / 50.0f));
}

void ScriptManager::UpdateScript(LuaScript* script) {
    const int index = ms_aScripts.Find(script);
    if (index < 0) return;
    // Kept as a pointer, since DestroyScript may shift the indexes. If it was the destroyed script
    // itself, the list no longer holds it and no script is current afterwards.
    LuaScript* previous = GetCurrentScriptNoAssert();
    ms_nCurrentScript = index;
    script->Update();
    if (script->GetState() == 4) {
        DATManager::UnloadDat(2);
        DATManager::UnloadDat(0);
        DestroyScript(index);
    }
    SetCurrentScript(previous);
}

void ScriptManager::GarbageCollect() {
    MARROWFEN_TRACE("ScriptManager::GarbageCollect");
    if (ms_pRoot == nullptr) return;
    ScriptVM::SetGcThreshold(ms_pRoot, 0);
    ScriptVM::SetGcThreshold(ms_pRoot, ScriptVM::kGcOff);
}

void ScriptManager::Purge() {
    CColStore::ClearCollisionModelExcludedFromSpecialHasCollisionLoaded();
    if (ms_pRoot == nullptr) return;
    DATManager::UnloadDat(2);
    DATManager::UnloadDat(0);
    // The save points stay registered: a game saved at one is loaded after
    // the scripts that registered it are gone.
    NLuaFuncReferences::ReleaseLuaFuncReferences();
    // Taken from the end, so no remaining script changes its index. Each is current while it
    // terminates.
    while (!ms_aScripts.IsEmpty()) {
        const int last = int(ms_aScripts.size()) - 1;
        ms_nCurrentScript = last;
        ms_aScripts[uint32_t(last)]->Terminate(true);
        DestroyScript(last);
    }
    ms_nCurrentScript = -1;
    ScriptVM::SetGcThreshold(ms_pRoot, 0);
    ScriptVM::Close(ms_pRoot);
    // Null is what the other methods test to learn that no scripts can run.
    ms_pRoot = nullptr;
}

// ---- lookups -----------------------------------------------------------------

LuaScript* ScriptManager::GetScript(int index) {
    // The current index is -1 when no script runs, and this check turns that into null.
    if (index < 0 || uint32_t(index) >= ms_aScripts.size()) return nullptr;
    return ms_aScripts[uint32_t(index)];
}

LuaScript* ScriptManager::GetScriptByID(int id) {
    for (LuaScript* s : ms_aScripts) {
        if (s->GetID() == id) return s;
    }
    return nullptr;
}

LuaScript* ScriptManager::GetScriptByName(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    for (LuaScript* s : ms_aScripts) {
        if (SameScriptName(s->GetName(), name)) return s;
    }
    return nullptr;
}

LuaScript* ScriptManager::GetScriptByState(lua_State* L) {
    for (LuaScript* s : ms_aScripts) {
        // The null test keeps a null L from matching a script that has no callback state.
        if (s->GetThreadByState(L) != nullptr || (L != nullptr && L == s->CallbackStateIfAny())) return s;
    }
    return nullptr;
}

LuaScript* ScriptManager::GetCurrentScript() { return GetCurrentScriptNoAssert(); }

LuaScript* ScriptManager::GetCurrentScriptNoAssert() { return GetScript(ms_nCurrentScript); }

// The current script is stored as an index, so a script that is not in the list leaves none
// current.
void ScriptManager::SetCurrentScript(LuaScript* script) { ms_nCurrentScript = script ? ms_aScripts.Find(script) : -1; }

int ScriptManager::GetCurrentScriptId() {
    const LuaScript* script = GetCurrentScriptNoAssert();
    return script != nullptr ? script->GetID() : -2;
}

void ScriptManager::ForgetDirectory() {
    delete ms_pScriptDir;
    ms_pScriptDir = nullptr;
}

void ScriptManager::RemovePed(CPed* ped) {
    for (LuaScript* s : ms_aScripts) s->RemovePed(ped);
}

void ScriptManager::PurgeBlip(int handle) {
    for (LuaScript* s : ms_aScripts) s->RemoveBlip(handle);
}
