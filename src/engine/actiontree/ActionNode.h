#pragma once
// Action nodes: banks choose among their children, playables carry stored
// tracks, references stand in for nodes found elsewhere. Every loaded tree
// hangs under the root bank "Global".
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "base/containers/HybridVector.h"
#include "engine/actiontree/ClassId.h"

class ActionContext;
class ActionNode;
class ActionNodePlayable;
class Condition;
class ConditionGroup;
class Track;
struct CompressedActionTreeKeptData;
struct CompressedTrack;


// c < 3: 3; < 6: 6; < 12: 12; < 30: 30; < 70: 70; < 125: 125; < 200: 200;
// otherwise doubling.
struct CActionNodeImplementationChildResizePolicy {
    static uint32_t NextCapacity(uint32_t c) {
        if (c < 3) return 3;
        if (c < 6) return 6;
        if (c < 12) return 12;
        if (c < 30) return 30;
        if (c < 70) return 70;
        if (c < 125) return 125;
        if (c < 200) return 200;
        return c * 2;
    }
};

using ActionNodeChildren = CHybridVector<ActionNode*, 1, CActionNodeImplementationChildResizePolicy>;

class ActionNode {
public:
    // Start-up of the engine: registries, the root bank, the archive
    // directory and the trees that are always loaded.
    static void Init();
    static void InitStaticActionTrees();
    // Loads the tree file `name` (".act", looked up as ".cat" in the archive
    // directory). Without a parent the tree becomes the root's last child.
    // The third argument is not used. Null when the name is refused, the
    // file is missing or damaged, or it is a streamed prop tree (that one
    // arrives through LoadFromMemory while the call runs).
    static ActionNode* Load(const char* name, ActionNode* parent, class ArchiveFileRecord* record);
    // A tree from a whole compiled file in memory (streamed prop trees).
    static ActionNode* LoadFromMemory(int size, const unsigned char* buffer, ActionNode* parent);
    // Loads the files named by the file references of this sub-tree.
    void ResolveFileRefLoading();
    static void ResolveAllVirtualReferences();
    static void UnLoad(ActionNode* node, bool unused);
    static void UnLoad(const char* path);
    // Unloads the top-level tree holding node unless the walk up meets a stop
    // node first.
    static void FindAndUnLoad(ActionNode* node, ActionNode* stop1, ActionNode* stop2);
    // Host only: unloads every tree and drops the root and the directory.
    static void Shutdown();

    ActionNode() = default;
    ActionNode(const ActionNode&) = delete;
    ActionNode& operator=(const ActionNode&) = delete;
    virtual ~ActionNode() = default;

    static int16_t GetActionNode() {
        static const int16_t s_Id = g_FakeRTTI_ID++;
        return s_Id;
    }
    static bool IsStaticType(int16_t id) { return id == GetActionNode(); }
    virtual bool IsType(int16_t id) const { return IsStaticType(id); }

    virtual const ActionTreeName& GetName() const;
    // The node itself or the first descendant with that name (depth first).
    virtual ActionNode* FindChildNode(const ActionTreeName& name) { return nullptr; }
    // Gives the children's weighted-random conditions cumulative thresholds.
    virtual void ResolveWeights();
    virtual void ResolveVirtualReferences();
    virtual void AddChildActionNode(ActionNode* child) {}
    virtual void SetParent(ActionNode* parent) { m_pParent = parent; }
    virtual void DeleteChildActionNodes() {}
    virtual bool RemoveChildActionNode(ActionNode* child) { return false; }
    virtual bool ChangeChildPriority(ActionNode*, bool) { return false; }
    virtual int GetChildCount() const { return 0; }
    virtual ActionNode* GetChild(int index) const { return nullptr; }
    virtual ActionNode* GetParent(int virtualId) const { return m_pParent; }
    virtual int GetConditionCount() const { return 0; }
    virtual Condition* GetCondition(int index) const { return nullptr; }
    virtual int GetTrackCount() const { return 0; }
    // A new track built from the index-th stored record (the caller owns it).
    virtual Track* DecompressTrack(int index) const { return nullptr; }
    virtual CompressedTrack* GetCompressedTrack(int index) const { return nullptr; }
    // The node to play for the context, or null.
    virtual ActionNode* Match(ActionContext* context) { return nullptr; }
    virtual ConditionGroup* GetConditionGroup() const { return nullptr; }

    // The node at a text path ("/Global/Player", "./Child", "../Sibling", or
    // a bare name searched under the root), or null.
    static ActionNode* Find(const char* path, ActionNode* start);
    static ActionNode* Find(const class ActionTreeNamePath* path, ActionNode* start);

    float GetRandomWeights() const;
    float BalanceWeights(float start, float total);
    // The name word of the top-level tree this node lies in, -1 outside.
    int32_t GetRootPriority() const;
    ActionNodePlayable* FindFirstPlayable();
    bool IsDescendantOf(const ActionNode* ancestor, int virtualId) const;
    bool IsDescendantOf(const ActionTreeName& name, int virtualId) const;
    void GetNameFullPath(char*, int, int) const {}

    ActionNode* m_pParent = nullptr;

    // Host only: whose Match the node runs, so that a bank asks its children
    // without a virtual call for the common kinds (their Match is final).
    enum MatchKind : uint8_t { kMatchVirtual, kMatchBank, kMatchPlayable };
    uint8_t m_MatchKind = kMatchVirtual;

    static ActionNode* m_Root;
    static int32_t m_CurrentVirtualID;
};

// The key of "ActionNode", which stands for no name.
extern ActionTreeName g_actionNodeNoName;

class ActionNodeImplementation : public ActionNode {
    AT_CLASS_ID(ActionNodeImplementation, ActionNode)
public:
    ~ActionNodeImplementation() override;

    const ActionTreeName& GetName() const override { return m_Name; }
    ActionNode* FindChildNode(const ActionTreeName& name) override;
    void AddChildActionNode(ActionNode* child) override;
    int GetConditionCount() const override;
    Condition* GetCondition(int index) const override;
    ActionNode* Match(ActionContext* context) override = 0;
    ConditionGroup* GetConditionGroup() const override { return m_pConditions; }

    virtual int AddTrack(Track*) { return 0; }
    virtual void AddCondition(Condition* condition);
    virtual void ReserveChildren(unsigned n) {}
    void ReserveConditions(unsigned n);

    ActionTreeName m_Name;
    ConditionGroup* m_pConditions = nullptr;
};

// The child list of banks and of playables with children, over either base.
template <class Base>
class ActionNodeWithChildren : public Base {
public:
    ActionNode* FindChildNode(const ActionTreeName& name) override;
    void AddChildActionNode(ActionNode* child) override;
    void DeleteChildActionNodes() override;
    bool RemoveChildActionNode(ActionNode* child) override;
    int GetChildCount() const override { return static_cast<int>(m_Children.GetSize()); }
    ActionNode* GetChild(int index) const override;
    void ReserveChildren(unsigned n) override { m_Children.Reserve(n); }

    ActionNodeChildren m_Children;
};
// Both instances are built once, in ActionNode.cpp.
extern template class ActionNodeWithChildren<ActionNodeImplementation>;

class ActionNodeBank : public ActionNodeWithChildren<ActionNodeImplementation> {
public:
    ActionNodeBank() { m_MatchKind = kMatchBank; }
    ~ActionNodeBank() override = default;

    ActionNode* Match(ActionContext* context) final;
};

// The root bank of a loaded tree file; owns the file's kept data, and with
// it every node, condition group and condition of the file.
class ActionNodeBankWithCompressedData : public ActionNodeBank {
public:
    ~ActionNodeBankWithCompressedData() override;
    CompressedActionTreeKeptData* m_pKeptData = nullptr;
};

class ActionNodePlayable : public ActionNodeImplementation {
    AT_CLASS_ID(ActionNodePlayable, ActionNodeImplementation)
public:
    ActionNodePlayable() { m_MatchKind = kMatchPlayable; }
    ~ActionNodePlayable() override;

    int GetTrackCount() const override { return static_cast<int>(m_TrackCount); }
    Track* DecompressTrack(int index) const override;
    CompressedTrack* GetCompressedTrack(int index) const override;
    ActionNode* Match(ActionContext* context) final;

    uint32_t m_TrackCount = 0;
    CompressedTrack** m_ppTracks = nullptr;  // the array is the node's, the records the tree's
};

extern template class ActionNodeWithChildren<ActionNodePlayable>;

class ActionNodePlayableImplementation : public ActionNodeWithChildren<ActionNodePlayable> {};

// A playable without children: added children are ignored.
class ActionNodePlayableLeafImplementation : public ActionNodePlayable {
public:
    void AddChildActionNode(ActionNode*) override {}
};

// Stands in for the node its path names, relative to its parent.
class ActionNodeReference : public ActionNode {
    AT_CLASS_ID(ActionNodeReference, ActionNode)
public:
    const ActionTreeName& GetName() const override;
    void AddChildActionNode(ActionNode* child) override;
    void DeleteChildActionNodes() override;
    int GetChildCount() const override;
    ActionNode* GetChild(int index) const override;
    int GetConditionCount() const override;
    Condition* GetCondition(int index) const override;
    int GetTrackCount() const override;
    Track* DecompressTrack(int index) const override;
    CompressedTrack* GetCompressedTrack(int index) const override;
    ActionNode* Match(ActionContext* context) override;
    ConditionGroup* GetConditionGroup() const override;

    // Sets the target; with adopt the target's parent becomes this reference.
    virtual void SetActionNode(ActionNode* node, int virtualId, bool adopt);
    void ResolveReference();
    void ReleaseReference() { m_pActionNode = nullptr; }
    ActionNode* GetActionNode(int) const { return m_pActionNode; }

    ActionTreeString m_Path;
    ActionNode* m_pActionNode = nullptr;
};

// The file name and folder of a tree file; owned texts are freed when
// replaced or when the record goes.
class ArchiveFileRecord {
public:
    // Reads the archive directory "Act/Act.DIR".
    static void Init();

    ArchiveFileRecord() = default;
    ArchiveFileRecord(const ArchiveFileRecord&) = delete;
    ArchiveFileRecord& operator=(const ArchiveFileRecord&) = delete;
    ~ArchiveFileRecord();

    void SetFileName(const char* text, bool copy);
    void SetPathName(const char* text, bool copy);

    ActionTreeString m_FileName;
    ActionTreeString m_PathName;
    bool m_bOwnsFileName = false;
    bool m_bOwnsPathName = false;
};

// Stands in for the root of another tree file: a private copy (include) or
// the one shared copy of the file, held below the root by a multi-parent
// holder.
class ActionNodeFileReference : public ActionNodeReference {
    AT_CLASS_ID(ActionNodeFileReference, ActionNodeReference)
public:
    ~ActionNodeFileReference() override;
    virtual const char* TokenName() const { return "FileReference"; }
    void SetFileName(const char* text, bool copy = false) { m_FileRecord.SetFileName(text, copy); }
    // The folder from its component "Act" on, with slashes; empty without
    // one (the archive is searched by file name alone).
    void SetPathName(const char* text, bool copy = false);
    void ResolveVirtualReferences() override;
    void ReadFile();
    // Releases the target: an included tree is destroyed, a shared one
    // forgets this reference's parent.
    void Delete();

    ArchiveFileRecord m_FileRecord;
    int32_t m_bInclude = 1;
    // Host only: set once loading has been tried, so that walking a tree
    // again does not retry a file that failed (or a cycle of includes).
    bool m_bReadTried = false;
};

struct VirtualRef {
    int32_t m_Key = 0;
    ActionNode* m_pParent = nullptr;
};

// The single holder of a shared tree file; knows one parent per top-level
// tree that reaches it.
class ActionNodeMultiParentReference : public ActionNodeFileReference {
    AT_CLASS_ID(ActionNodeMultiParentReference, ActionNodeFileReference)
public:
    // The holder owns the shared tree.
    ~ActionNodeMultiParentReference() override;
    ActionNode* GetParent(int virtualId) const override;
    void AddParentRef(ActionNode* parent, int key);
    void ReleaseParentRef(ActionNode* parent);

    CHybridNullVector<VirtualRef, CDoublingResizePolicy<3>> m_VirtualRefs;
};
