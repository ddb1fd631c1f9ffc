#pragma once
// A frame is the transform node of the scene graph. Frames form trees; each
// keeps a local matrix (relative to its parent) and a world matrix that is
// rebuilt lazily: writers mark the tree dirty on its root, and the first
// reader of a world matrix rebuilds the whole tree. Frames also carry the
// node name of a model part, its hash and flags derived from it, and
// optionally an animation hierarchy.
#include <cstdint>

#include "base/Matrix.h"
#include "engine/render/scenegraph/NrBase.h"

class CAtomic;
class CAnimHierarchy;

// Node flags, from the node name.
enum : uint8_t {
    FRAMEFLAG_OK = 0x01,          // contains "_ok"
    FRAMEFLAG_DAM = 0x02,         // contains "_dam"
    FRAMEFLAG_HI = 0x04,          // contains "_hi"
    FRAMEFLAG_EXTRA = 0x08,       // begins with "extra"
    FRAMEFLAG_WINDSCREEN = 0x10,  // begins with "windscreen"
};

class CFrame : public NrBase {
public:
    static constexpr int kNameSize = 24;  // 23 characters and the zero

    CFrame();
    CFrame(const CFrame&) = delete;
    // Copies name, local matrix, attached-object reference, id, hash, flags
    // and type; empties the atomic list; deep-copies the hierarchy. The
    // links of the tree are not copied.
    CFrame& operator=(const CFrame& src);
    ~CFrame() override;

    // The world matrix, rebuilt first when the tree is dirty.
    const CMatrix& GetLTM();
    void Sync();
    // Marks the tree dirty (through its root).
    void UpdateElements();

    CMatrix& GetLocal() { return m_local; }
    const CMatrix& GetLocal() const { return m_local; }
    void PostConcatTranslation(const CVector* v);
    void SetRotation(const CVector* axis, float angle);
    void OrthoNormalise();

    // Prepends the child to this frame's children.
    void AddChild(CFrame* child);
    // Called on the child: unlinks it from its parent; it becomes its own
    // (dirty) root while its descendants keep the old root until ResetRoot.
    void RemoveChild();
    void ResetRoot();

    void AddObject(CAtomic* atomic);
    void RemoveObject(CAtomic* atomic);
    // fn(atomic, data) in list order; stops at the first null answer. The
    // next link is read before the call.
    CFrame* ForAllObjects(CAtomic* (*fn)(CAtomic*, void*), void* data);
    // fn(child, data) in list order; stops at the first false answer. The
    // next sibling is read before the call, so fn may destroy the child.
    void ForAllChildren(bool (*fn)(CFrame*, void*), void* data);
    static void CleanHeadAtomicPtrs(CFrame* frame);

    const char* GetName() const { return m_name; }
    // Copies at most 23 characters.
    void SetName(const char* name);

    // A new tree copying this frame and all below it (child order reversed
    // at every level; no atomics).
    CFrame* CloneHierarchy() const;
    // Destroys the tree below root and root itself; root's own animation
    // hierarchy is detached, not destroyed.
    static void DestroyHierarchy(CFrame* root);

    CFrame* GetParent() const { return m_pParent; }
    CFrame* GetRoot() const { return m_pRoot; }
    CFrame* GetFirstChild() const { return m_pChild; }
    CFrame* GetNextSibling() const { return m_pNext; }
    CAtomic* GetFirstAtomic() const { return m_pFirstAtomic; }
    CAnimHierarchy* GetAnimHierarchy() const { return m_pAnimHierarchy; }
    // Takes ownership; an old hierarchy is destroyed.
    void SetAnimHierarchy(CAnimHierarchy* hierarchy);
    bool IsDirty() const { return m_pRoot->m_bDirty != 0; }

    NrBase* m_pAttached = nullptr;  // owned, deleted with the frame
    CFrame* m_pParent = nullptr;
    uint8_t m_bDirty = 1;  // meaningful on a root only
    CFrame* m_pChild = nullptr;
    CFrame* m_pNext = nullptr;
    CFrame* m_pRoot = nullptr;
    CMatrix m_local;
    CMatrix m_world;
    CAtomic* m_pFirstAtomic = nullptr;
    int32_t m_nId = -1;
    CAnimHierarchy* m_pAnimHierarchy = nullptr;
    char m_name[kNameSize] = {};
    uint32_t m_nHash = 0;
    uint8_t m_nNodeFlags = 0;
};

// Set while the first clone of a freshly loaded model is made: that clone
// copies the geometry out of the model image and computes the node flags
// and name hashes.
extern bool g_bCloneGeometry;

// Only while g_bCloneGeometry is set: node flags and hash from the name.
void SetupNodeFlags(CFrame* frame, const char* name);
uint8_t GetFrameFlags(const CFrame* frame);
uint32_t GetFrameHash(const CFrame* frame);
