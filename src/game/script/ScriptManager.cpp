#include "game/script/ScriptManager.h"

#include "base/Hash.h"
#include "base/Trace.h"

#include <cstring>

// Trace points mark the calls whose order tests check; real code keeps them.

void ScriptManager::Init() { MARROWFEN_TRACE("ScriptManager::Init"); }

void ScriptManager::Update() { MARROWFEN_TRACE("ScriptManager::Update"); }

void ScriptManager::RecordStaticActionNode(const char* name, ActionNode* node, bool) {
    ms_nInterimLastStaticNameHash = name != nullptr ? HashUCstring(name) : 0u;
    ms_pInterimLastStaticNode = node;
    ++ms_nInterimStaticRecords;
}

ScriptManager::LoadedScript ScriptManager::ms_aInterimScripts[kMaxInterimScripts];

namespace {
// File names compare with back slashes read as forward slashes, letter case
// ignored.
bool SameScriptName(const char* a, const char* b) {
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

const ScriptManager::LoadedScript* ScriptManager::GetScriptByName(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    for (const LoadedScript& s : ms_aInterimScripts) {
        if (s.m_name[0] != '\0' && SameScriptName(s.m_name, name)) return &s;
    }
    return nullptr;
}

void ScriptManager::StopAreaScripts() {
    MARROWFEN_TRACE("ScriptManager::StopAreaScripts");
    for (LoadedScript& s : ms_aInterimScripts) {
        if (s.m_bAreaScript) s = LoadedScript();
    }
}

bool ScriptManager::HasAreaScriptLoaded() {
    for (const LoadedScript& s : ms_aInterimScripts) {
        if (s.m_name[0] != '\0' && s.m_bAreaScript) return true;
    }
    return false;
}

bool ScriptManager::LoadAreaScript(const char* name, bool areaScript) {
    MARROWFEN_TRACE("ScriptManager::LoadAreaScript", name != nullptr ? name : "");
    if (name == nullptr || name[0] == '\0' || std::strlen(name) >= sizeof(LoadedScript::m_name)) return false;
    for (LoadedScript& s : ms_aInterimScripts) {
        if (s.m_name[0] != '\0') continue;
        std::strcpy(s.m_name, name);
        s.m_bAreaScript = areaScript;
        return true;
    }
    return false;
}

void ScriptManager::ClearStreamedScripts() { MARROWFEN_TRACE("ScriptManager::ClearStreamedScripts"); }

void ScriptManager::GarbageCollect() { MARROWFEN_TRACE("ScriptManager::GarbageCollect"); }

void ScriptManager::InterimClearScripts() {
    for (LoadedScript& s : ms_aInterimScripts) s = LoadedScript();
}
