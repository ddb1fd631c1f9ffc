// The register of action-tree files: those the game loaded (static, never
// unloaded for a script) and those loaded for scripts, counted across scripts
// and unloaded when the last such script ends.
#include <cstdio>
#include <cstring>

#include "base/Hash.h"
#include "engine/actiontree/ActionNode.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/AnimatedPropModelInfo.h"

uint32_t ScriptManager::HashActionFileName(const char* path) {
    if (path == nullptr) return 0;
    const char* base = std::strrchr(path, '/');
    if (base == nullptr) base = std::strrchr(path, '\\');
    return HashUCstring(base != nullptr ? base + 1 : path);
}

ActionNode* ScriptManager::TopNode(ActionNode* node) {
    // Bounded: a damaged parent chain must not hang the walk.
    for (int depth = 0; node != nullptr && depth < 4096; ++depth) {
        ActionNode* parent = node->GetParent(-1);
        if (parent == nullptr || parent == ActionNode::m_Root) return node;
        node = parent;
    }
    return node;
}

void ScriptManager::RecordStaticActionNode(const char* file, ActionNode* node, bool flag) {
    const uint32_t hash = HashActionFileName(file);
    for (const ActionNodeFileRef& r : ms_aStaticTrees) {
        if (r.m_nHash == hash) return;
    }
    if (ms_aStaticTrees.IsFull()) {
        std::printf("Action trees: \"%s\" not recorded (192 static files)\n", file != nullptr ? file : "");
        return;
    }
    ActionNodeFileRef record;
    record.m_nHash = hash;
    std::snprintf(record.m_szName, sizeof(record.m_szName), "%s", file != nullptr ? file : "");
    record.m_pNode = node;
    record.m_bFlag = flag;
    ms_aStaticTrees.PushBack(record);
}

void ScriptManager::RemoveStaticActionNode(ActionNode* node) {
    for (uint32_t i = 0; i < ms_aStaticTrees.size(); ++i) {
        if (ms_aStaticTrees[i].m_pNode == node) {
            ms_aStaticTrees.Erase(i);
            return;
        }
    }
}

bool ScriptManager::ActionNodeLoaded(const char* file) {
    const uint32_t hash = HashActionFileName(file);
    for (const ActionNodeFileRef& r : ms_aStaticTrees) {
        if (r.m_nHash == hash) return true;
    }
    for (const ActionNodeRefCount& r : ms_aSharedTrees) {
        if (r.m_nHash == hash && r.m_pNode != nullptr) return true;
    }
    return false;
}

void ScriptManager::RecordActionNode(CPed* ped, const char* treePath, const char* file, ActionNode* node) {
    // interim(game/peds): a ped's model description names no tree of its own
    // yet, so no file is taken as part of the ped's tree.
    (void)ped;
    if (treePath != nullptr) node = ActionNode::Find(treePath, nullptr);
    if (node == nullptr) return;
    const uint32_t hash = HashActionFileName(file);
    ActionNode* top = TopNode(node);
    for (const ActionNodeFileRef& r : ms_aStaticTrees) {
        if (r.m_nHash == hash || r.m_pNode == top) return;
    }
    if (file != nullptr && CPAnimModelInfo::FindActionTreeStreamIndex(file, nullptr) != -1) return;
    if (LuaScript* script = GetCurrentScriptNoAssert()) script->AddPedActionNode(top, file);
}

void LuaScript::AddPedActionNode(ActionNode* node, const char* file) {
    node = ScriptManager::TopNode(node);
    if (node == nullptr || m_PedActionNodes.Find(node) >= 0) return;
    auto& shared = ScriptManager::SharedTrees();
    for (ScriptManager::ActionNodeRefCount& r : shared) {
        if (r.m_pNode == node) {
            if (m_PedActionNodes.PushBack(node)) ++r.m_nCount;
            return;
        }
    }
    if (shared.IsFull() || m_PedActionNodes.IsFull()) {
        std::printf("Action trees: \"%s\" not counted for script \"%s\" (50 files)\n", file != nullptr ? file : "",
                    m_szName);
        return;
    }
    ScriptManager::ActionNodeRefCount entry;
    entry.m_nCount = 1;
    entry.m_pNode = node;
    entry.m_nHash = ScriptManager::HashActionFileName(file);
    shared.PushBack(entry);
    m_PedActionNodes.PushBack(node);
}

void LuaScript::PurgePedActionNodes() {
    if (m_PedActionNodes.IsEmpty()) return;
    // interim(game/peds): peds and props do not play script-loaded trees yet,
    // so none has to be reset before its tree is unloaded.
    auto& shared = ScriptManager::SharedTrees();
    for (int n = int(m_PedActionNodes.size()) - 1; n >= 0; --n) {
        ActionNode* node = m_PedActionNodes[uint32_t(n)];
        for (int s = int(shared.size()) - 1; s >= 0; --s) {
            ScriptManager::ActionNodeRefCount& r = shared[uint32_t(s)];
            if (r.m_pNode != node) continue;
            if (--r.m_nCount == 0) {
                ActionNode::UnLoad(node, true);
                r.m_pNode = nullptr;
                r.m_nHash = 0;
            }
            break;
        }
        m_PedActionNodes.Erase(uint32_t(n));
    }
    for (int s = int(shared.size()) - 1; s >= 0; --s) {
        if (shared[uint32_t(s)].m_pNode == nullptr) shared.Erase(uint32_t(s));
    }
}
