#pragma once
// The global tuning tree: a light mirror of the action tree "Act/Globals.act"
// in which every node holds the tuning records built from its tracks.
// Records are looked up by a path of names and a class key, or, for the one
// record of a class held by the top node, through the class's s_p pointer.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"

class ActionNode;
class Butes;
class TrackRegistry;

struct ButesEntry {
    ButesEntry() = default;
    ButesEntry(const ButesEntry&) = delete;
    ButesEntry& operator=(const ButesEntry&) = delete;
    ~ButesEntry();

    ActionTreeName m_ClassName{-1};
    Butes* m_pButes = nullptr;  // owned
};

class ButesTreeNode {
public:
    ButesTreeNode() = default;
    ButesTreeNode(const ButesTreeNode&) = delete;
    ButesTreeNode& operator=(const ButesTreeNode&) = delete;
    ~ButesTreeNode();

    // Replace the children (entries) with n default ones.
    void AllocateChildren(unsigned n);
    void AllocateButes(unsigned n);

    unsigned GetChildCount() const { return m_ChildCount; }
    unsigned GetButesCount() const { return m_EntryCount; }
    ButesTreeNode* GetChild(unsigned i) { return i < m_ChildCount ? &m_pChildren[i] : nullptr; }
    const ButesTreeNode* GetChild(unsigned i) const { return i < m_ChildCount ? &m_pChildren[i] : nullptr; }
    Butes* GetButes(unsigned i) const { return i < m_EntryCount ? m_pEntries[i].m_pButes : nullptr; }
    ActionTreeName GetButesType(unsigned i) const { return i < m_EntryCount ? m_pEntries[i].m_ClassName : ActionTreeName(-1); }
    // Fills entry i, taking the record.
    void SetButes(unsigned i, const ActionTreeName& className, Butes* butes);
    Butes* FindButes(const ActionTreeName& className) const;
    ButesTreeNode* FindChild(const ActionTreeName& name) const;

    ActionTreeName m_Name{-1};
    uint32_t m_ChildCount = 0;
    ButesTreeNode* m_pChildren = nullptr;
    uint32_t m_EntryCount = 0;
    ButesEntry* m_pEntries = nullptr;
};

class ButesLoader {
public:
    // The tuning tree of a loaded (or, failing that, newly loaded) action-tree
    // file whose root bank is "GlobalsBank"; null when neither works.
    static ButesTreeNode* LoadButesFile(const char* path);
    static void ConvertActionNode(const ActionNode* node, ButesTreeNode& out);
};

class GlobalButes {
public:
    // Registers the 49 tuning classes into the registry (after the tracks).
    static void RegisterClasses(TrackRegistry& registry);
    // Builds the tuning tree from "Act/Globals.act" and sets the s_p pointers.
    static void Init();
    // Drops the tuning tree and clears the pointers (tests and shutdown).
    static void Shutdown();

    static ButesTreeNode* FindNode(const ActionTreeNamePath& path);
    static Butes* Find(const ActionTreeNamePath& path, const ActionTreeName& className);
    static Butes* Find(const ActionTreeNamePath& path, int index, const ActionTreeName& className);
    static Butes* Find(const ActionTreeNamePath& path, const ActionTreeName& nodeName,
                       const ActionTreeName& className);
    static Butes* Find(const ActionTreeName& className);
    static int FindGetCount(const ActionTreeNamePath& path);
    static void LookUpPointers();

    // Reload callbacks: kept for their owners, never called (the tree is not
    // reloaded while the game runs).
    static void RegisterCB(void (*callback)(void*), void* data);
    static void UnRegisterCB(void (*callback)(void*), void* data);
    static int GetCBCount();

    static ButesTreeNode* g_pRootNode;
    static ButesTreeNode* g_pGlobalsNode;

    struct CallbackEntry {
        void (*m_pCallback)(void*);
        void* m_pData;
        CallbackEntry* m_pNext;
    };
    static CallbackEntry* g_CBHead;
};
