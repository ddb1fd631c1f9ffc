// The register of action-tree files: those the game loaded (static, never
// unloaded for a script) and those loaded for scripts, counted across scripts
// and unloaded when the last such script ends.
#include <cstdio>
#include <cstring>

#include "base/Hash.h"
#include "engine/actiontree/ActionNode.h"
#include "base/Pool.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/streaming/RefCounter.h"

// Only the last part of the path counts: "a/tree.dat" and "b/tree.dat" give the same hash and are
// taken for one file. Back slashes are searched only if there is no forward slash. A null path
// gives 0.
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
        // Stops one below the shared root, so the result is the top of the file's own tree. A null
        // node gives null.
        if (parent == nullptr || parent == ActionNode::m_Root) return node;
        node = parent;
    }
    return node;
}

void ScriptManager::RecordStaticActionNode(const char* file, ActionNode* node, bool flag) {
    const uint32_t hash = HashActionFileName(file);
    for (const ActionNodeFileRef& r : ms_aStaticTrees) {
        // The first record of a file wins; a repeat changes neither its node nor its flag.
        if (r.m_nHash == hash) return;
    }
    if (ms_aStaticTrees.IsFull()) {
        std::printf("Action trees: \"%s\" not recorded (192 static files)\n", file != nullptr ? file : "");
        return;
    }
    ActionNodeFileRef record;
    record.m_nHash = hash;
    // A path over 127 characters is cut here, but the hash was taken from the whole of it, so
    // lookups still match.
    std::snprintf(record.m_szName, sizeof(record.m_szName), "%s", file != nullptr ? file : "");
    record.m_pNode = node;
    record.m_bFlag = flag;
    ms_aStaticTrees.PushBack(record);
}

void ScriptManager::RemoveStaticActionNode(ActionNode* node) {
    for (uint32_t i = 0; i < ms_aStaticTrees.size(); ++i) {
        if (ms_aStaticTrees[i].m_pNode == node) {
            ms_aStaticTrees.Erase(i);
            // Returning at once matters, because Erase has just shifted the entries being walked.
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
        // An entry without a node is one whose tree has been unloaded and which waits to be swept
        // out.
        if (r.m_nHash == hash && r.m_pNode != nullptr) return true;
    }
    return false;
}

void ScriptManager::RecordActionNode(CPed* ped, const char* treePath, const char* file, ActionNode* node) {
    // A file of the ped's own tree belongs to its model, not to the script.
    if (ped != nullptr && file != nullptr) {
        CBaseModelInfo* info = CModelInfo::GetModelInfo(ped->m_nModelIndex);
        const char* own = info != nullptr && info->m_type == MODELINFO_PED
                              ? static_cast<CPedModelInfo*>(info)->GetActionTreeFile()
                              : nullptr;
        if (own != nullptr && std::strstr(own, file) != nullptr) return;
    }
    // A given path takes the place of the node argument; if nothing is found there, nothing is
    // recorded.
    if (treePath != nullptr) node = ActionNode::Find(treePath, nullptr);
    if (node == nullptr) return;
    const uint32_t hash = HashActionFileName(file);
    ActionNode* top = TopNode(node);
    for (const ActionNodeFileRef& r : ms_aStaticTrees) {
        // Static trees are left out of the count, so the end of a script cannot unload them.
        // Either the file name or the top node is enough to recognise one.
        if (r.m_nHash == hash || r.m_pNode == top) return;
    }
    // Any index other than -1 means the file is already known to a prop model's streaming, so it
    // is not counted here.
    if (file != nullptr && CPAnimModelInfo::FindActionTreeStreamIndex(file, nullptr) != -1) return;
    // With no current script there is nobody to count the tree for, and it goes unrecorded.
    if (LuaScript* script = GetCurrentScriptNoAssert()) script->AddPedActionNode(top, file);
}

void LuaScript::AddPedActionNode(ActionNode* node, const char* file) {
    node = ScriptManager::TopNode(node);
    // A script counts a tree once however often it records it, so m_nCount is the number of
    // scripts holding the tree.
    if (node == nullptr || m_PedActionNodes.Find(node) >= 0) return;
    auto& shared = ScriptManager::SharedTrees();
    for (ScriptManager::ActionNodeRefCount& r : shared) {
        if (r.m_pNode == node) {
            // Counted only if the script's own list took the node, since PurgePedActionNodes
            // lowers the count by walking that list.
            if (m_PedActionNodes.PushBack(node)) ++r.m_nCount;
            return;
        }
    }
    // Both lists are checked before either is changed, so that a count never exists without the
    // script entry that will give it back.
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
    // The clean-up of props below, including those matched through m_PropActionTrees, happens only
    // when the script holds at least one ped tree.
    if (m_PedActionNodes.IsEmpty()) return;
    // Nothing may still play a tree that is about to be unloaded.
    if (CPool<CPropAnim, CPropAnim>* props = CPools::ms_pPropAnimPool) {
        for (int i = 0; i < props->GetSize(); ++i) {
            CPropAnim* prop = props->GetSlot(i);
            if (prop == nullptr) continue;
            for (ActionNode* node : m_PedActionNodes) {
                if (IsPropUsingActionNode(prop, node)) ClearPropActionTree(prop);
            }
            CBaseModelInfo* info = CModelInfo::GetModelInfo(prop->m_nModelIndex);
            // This catches props that use one of the script's prop trees without playing one of
            // its nodes. Those whose model streams its own tree are left alone.
            if (prop->m_nActionTreeIndex != -1 && m_PropActionTrees.Find(prop->m_nActionTreeIndex) >= 0 &&
                (info == nullptr || info->GetActionTreeStreamIndex() == -1)) {
                prop->DeInitActionTree();
                prop->m_nActionTreeIndex = -1;
            }
        }
    }
    if (CPool<CPed, CPlayerPed>* peds = CPools::ms_pPedPool) {
        for (int i = 0; i < peds->GetSize(); ++i) {
            CPed* ped = peds->GetSlot(i);
            if (ped == nullptr) continue;
            for (ActionNode* node : m_PedActionNodes) {
                if (IsPedUsingActionNode(ped, node)) {
                    ClearPedActionTree(ped);
                    // Moves on to the next node, not the next ped: the ped now has a newly set-up
                    // tree, which is tested against the remaining nodes.
                    continue;
                }
                // A ped may hold the tree as its root without playing it, and that pointer must
                // not outlive the unload either.
                if (node == ped->GetActionTreeRoot()) ped->ResetActionTree();
                if (node == ped->GetTaskTreeRoot()) ped->ResetPedTaskTree();
            }
        }
    }
    auto& shared = ScriptManager::SharedTrees();
    // Walked from the end because each node is erased as it is handled.
    for (int n = int(m_PedActionNodes.size()) - 1; n >= 0; --n) {
        ActionNode* node = m_PedActionNodes[uint32_t(n)];
        for (int s = int(shared.size()) - 1; s >= 0; --s) {
            ScriptManager::ActionNodeRefCount& r = shared[uint32_t(s)];
            if (r.m_pNode != node) continue;
            // With two scripts holding a tree the count is 2: the first to end makes it 1 and the
            // tree stays, the second makes it 0 and the tree is unloaded.
            if (--r.m_nCount == 0) {
                ActionNode::UnLoad(node, true);
                // Only emptied here; the sweep at the end erases such entries.
                r.m_pNode = nullptr;
                r.m_nHash = 0;
            }
            // AddPedActionNode keeps one shared entry for each node, so the search can end.
            break;
        }
        m_PedActionNodes.Erase(uint32_t(n));
    }
    // Backwards again, so that an erase does not make the loop skip an entry.
    for (int s = int(shared.size()) - 1; s >= 0; --s) {
        if (shared[uint32_t(s)].m_pNode == nullptr) shared.Erase(uint32_t(s));
    }
}

bool LuaScript::IsPedUsingActionNode(CPed* ped, ActionNode* node) {
    if (ped == nullptr || node == nullptr) return false;
    ActionController* controller = ped->GetActionController();
    return controller != nullptr && controller->IsPlaying(node, true, false);
}

bool LuaScript::IsPropUsingActionNode(CPropAnim* prop, ActionNode* node) {
    if (prop == nullptr || node == nullptr) return false;
    // Called before the prop's controller is read, here and in ClearPropActionTree.
    prop->PreActionTreeUsage();
    return prop->m_ActionController.IsPlaying(node, true, false);
}

void LuaScript::ClearPedActionTree(CPed* ped) {
    if (ped == nullptr) return;
    // Clearing is followed by a new set-up, so the ped is not left without a tree, whereas
    // ClearPropActionTree leaves the prop's tree shut down.
    ped->ClearActionTree();
    ped->InitActionTree();
}

void LuaScript::ClearPropActionTree(CPropAnim* prop) {
    if (prop == nullptr) return;
    // Taking the tree gives the prop's reference back.
    prop->PreActionTreeUsage();
    // The controller stops before the tree it plays is taken down.
    prop->m_ActionController.Stop();
    prop->DeInitActionTree();
}
