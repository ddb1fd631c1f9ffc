/*
 * Keeps trees of transform nodes and computes their world matrices on demand. Writers change a
 * local matrix and set the dirty flag on the root; the next GetLTM on any node then rebuilds the
 * tree from the root down. Cached root pointers make this work, so code that splits or joins trees
 * must keep them right, with ResetRoot for whole subtrees. A frame links its children and atomics
 * without owning them, but deletes its attached object and animation hierarchy. CloneHierarchy and
 * DestroyHierarchy apply copying and destruction to a whole tree.
 */
#include "engine/render/scenegraph/Frame.h"

#include <cstring>
#include <new>

#include "base/Hash.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Atomic.h"

bool g_bCloneGeometry = false;

// A new frame is its own root, so m_pRoot can be followed without a null check.
CFrame::CFrame() {
    m_type = NRTYPE_FRAME;
    m_pRoot = this;
}

void CFrame::SetName(const char* name) {
    if (name == nullptr) name = "";
    // strnlen bounds the read as well: the source need not be terminated
    // within the first 24 bytes.
    const size_t n = strnlen(name, kNameSize - 1);
    std::memcpy(m_name, name, n);
    m_name[n] = '\0';
}

CFrame& CFrame::operator=(const CFrame& src) {
    // Without this, the delete further down would destroy the source's hierarchy before it is
    // copied.
    if (this == &src) return *this;
    SetName(src.m_name);
    m_local = src.m_local;
    // The attached object stays with its own frame: each frame deletes the
    // one it holds, so sharing it would delete it twice.
    m_nId = src.m_nId;
    m_nHash = src.m_nHash;
    m_nNodeFlags = src.m_nNodeFlags;
    m_type = src.m_type;
    for (CAtomic* a = m_pFirstAtomic; a != nullptr;) {
        CAtomic* next = a->m_pFrameNext;
        a->m_pFrameNext = a->m_pFramePrev = nullptr;
        a = next;
    }
    m_pFirstAtomic = nullptr;
    delete m_pAnimHierarchy;
    m_pAnimHierarchy = nullptr;
    if (src.m_pAnimHierarchy != nullptr) {
        // When memory is short the frame is left without a hierarchy, and the caller gets no sign
        // of it.
        m_pAnimHierarchy = new (std::nothrow) CAnimHierarchy(*src.m_pAnimHierarchy);
        if (m_pAnimHierarchy != nullptr) m_pAnimHierarchy->Attach(this);
    }
    // The world matrix is not copied, so it has to be rebuilt from the new local one.
    UpdateElements();
    return *this;
}

CFrame::~CFrame() {
    for (CAtomic* a = m_pFirstAtomic; a != nullptr;) {
        CAtomic* next = a->m_pFrameNext;
        a->m_pFrameNext = a->m_pFramePrev = nullptr;
        // The atomic may already point at another frame; that reference is kept.
        if (a->m_pFrame == this) a->m_pFrame = nullptr;
        a = next;
    }
    m_pFirstAtomic = nullptr;
    if (m_pParent != nullptr) RemoveChild();
    // Children are not owned: each becomes the root of its own tree, so
    // none is left pointing at this frame.
    for (CFrame* c = m_pChild; c != nullptr;) {
        CFrame* next = c->m_pNext;
        c->m_pParent = nullptr;
        c->m_pNext = nullptr;
        // The whole subtree still names the old root, whose dirty flag it would go on reading.
        c->ResetRoot();
        c->m_bDirty = 1;
        c = next;
    }
    m_pChild = nullptr;
    delete m_pAnimHierarchy;
    m_pAnimHierarchy = nullptr;
    delete m_pAttached;
    m_pAttached = nullptr;
}

void CFrame::SetAnimHierarchy(CAnimHierarchy* hierarchy) {
    // Setting the same hierarchy again must not delete it; passing null destroys the one held.
    if (m_pAnimHierarchy != hierarchy) delete m_pAnimHierarchy;
    m_pAnimHierarchy = hierarchy;
}

namespace {
// Handles f and its later siblings. The parent's world matrix must be final before the call, which
// is why each node is multiplied before its children are visited.
void SyncBelow(CFrame* f, const CFrame* parent) {
    for (; f != nullptr; f = f->m_pNext) {
        // The local transform applies first, then the parent's.
        MatrixMult(f->m_world, parent->m_world, f->m_local);
        SyncBelow(f->m_pChild, f);
    }
}
}  // namespace

// Rebuilds the whole tree whichever node it is called on, and does nothing when the root is not
// dirty.
void CFrame::Sync() {
    CFrame* root = m_pRoot;
    if (root->m_bDirty != 1) return;
    root->m_bDirty = 0;
    root->m_world = root->m_local;
    SyncBelow(root->m_pChild, root);
}

// The reference stays valid as long as the frame, but its contents change at the next rebuild.
const CMatrix& CFrame::GetLTM() {
    if (m_pRoot->m_bDirty == 1) Sync();
    return m_world;
}

// Costs one store, however large the tree. Code that writes through the non-const GetLocal must
// call this itself, or readers keep getting the old world matrix.
void CFrame::UpdateElements() { m_pRoot->m_bDirty = 1; }

void CFrame::PostConcatTranslation(const CVector* v) {
    m_local.PostConcatTranslation(v);
    UpdateElements();
}

void CFrame::SetRotation(const CVector* axis, float angle) {
    m_local.SetRotation(Vector3(axis->x, axis->y, axis->z), angle);
    UpdateElements();
}

void CFrame::OrthoNormalise() {
    m_local.Reorthogonalize();
    UpdateElements();
}

// The child must not be in another list, since its sibling link is overwritten. Its own
// descendants keep their old root until ResetRoot runs on the root of the joined tree. The tree is
// not marked dirty here, so a caller adding to a synced tree also needs UpdateElements.
void CFrame::AddChild(CFrame* child) {
    child->m_pParent = this;
    child->m_pRoot = m_pRoot;
    child->m_pNext = m_pChild;
    m_pChild = child;
}

void CFrame::RemoveChild() {
    if (m_pParent != nullptr) {
        // Walking the links rather than the frames lets the first child be unlinked like any
        // other.
        CFrame** link = &m_pParent->m_pChild;
        while (*link != nullptr && *link != this) link = &(*link)->m_pNext;
        if (*link == this) *link = m_pNext;
    }
    m_pParent = nullptr;
    m_pNext = nullptr;
    m_pRoot = this;
    m_bDirty = 1;
}

// Makes this frame the root of everything below it. For a root with children A and B, where A has
// child A1, the visit runs root, A, A1, climbs back to A and moves on to B. The climb stops at the
// starting frame, so its own siblings are not touched.
void CFrame::ResetRoot() {
    // Iterative, so a deep tree cannot exhaust the stack.
    CFrame* root = this;
    CFrame* f = this;
    while (f != nullptr) {
        f->m_pRoot = root;
        if (f->m_pChild != nullptr) {
            f = f->m_pChild;
            continue;
        }
        while (f != root && f->m_pNext == nullptr) f = f->m_pParent;
        f = (f == root) ? nullptr : f->m_pNext;
    }
}

// Appends, unlike AddChild, so atomics are visited in the order they were added. The atomic must
// not be in another list, and its m_pFrame is left for the caller to set.
void CFrame::AddObject(CAtomic* atomic) {
    atomic->m_pFrameNext = nullptr;
    if (m_pFirstAtomic == nullptr) {
        atomic->m_pFramePrev = nullptr;
        m_pFirstAtomic = atomic;
        return;
    }
    CAtomic* tail = m_pFirstAtomic;
    while (tail->m_pFrameNext != nullptr) tail = tail->m_pFrameNext;
    tail->m_pFrameNext = atomic;
    atomic->m_pFramePrev = tail;
}

// The list is searched first, so an atomic that hangs on another frame is left untouched.
void CFrame::RemoveObject(CAtomic* atomic) {
    CAtomic* a = m_pFirstAtomic;
    while (a != nullptr && a != atomic) a = a->m_pFrameNext;
    if (a == nullptr) return;
    if (atomic->m_pFramePrev != nullptr)
        atomic->m_pFramePrev->m_pFrameNext = atomic->m_pFrameNext;
    else
        m_pFirstAtomic = atomic->m_pFrameNext;
    if (atomic->m_pFrameNext != nullptr) atomic->m_pFrameNext->m_pFramePrev = atomic->m_pFramePrev;
    atomic->m_pFrameNext = atomic->m_pFramePrev = nullptr;
}

CFrame* CFrame::ForAllObjects(CAtomic* (*fn)(CAtomic*, void*), void* data) {
    for (CAtomic* a = m_pFirstAtomic; a != nullptr;) {
        // Read early so that fn may unlink or destroy the atomic it is given.
        CAtomic* next = a->m_pFrameNext;
        if (fn(a, data) == nullptr) break;
        a = next;
    }
    return this;
}

void CFrame::ForAllChildren(bool (*fn)(CFrame*, void*), void* data) {
    for (CFrame* c = m_pChild; c != nullptr;) {
        CFrame* next = c->m_pNext;
        if (!fn(c, data)) break;
        c = next;
    }
}

// Forgets the atomics of the whole subtree without touching the atomics themselves, so a later
// frame destructor does not walk them.
void CFrame::CleanHeadAtomicPtrs(CFrame* frame) {
    if (frame == nullptr) return;
    frame->m_pFirstAtomic = nullptr;
    for (CFrame* c = frame->m_pChild; c != nullptr; c = c->m_pNext) CleanHeadAtomicPtrs(c);
}

namespace {
// Copies the children of src below copy; false when memory ran short.
bool CloneChildren(const CFrame* src, CFrame* copy, CFrame* root) {
    for (const CFrame* k = src->m_pChild; k != nullptr; k = k->m_pNext) {
        CFrame* c = new (std::nothrow) CFrame;
        if (c == nullptr) return false;
        *c = *k;
        SetupNodeFlags(c, c->m_name);
        // Linked before its own children are copied, so that after a failure the caller can reach
        // and destroy the partial tree from the root. As AddChild prepends, children A, B, C come
        // out as C, B, A.
        copy->AddChild(c);
        c->m_pRoot = root;
        if (!CloneChildren(k, c, root)) return false;
    }
    return true;
}
}  // namespace

CFrame* CFrame::CloneHierarchy() const {
    CFrame* root = new (std::nothrow) CFrame;
    if (root == nullptr) return nullptr;
    *root = *this;
    SetupNodeFlags(root, root->m_name);
    if (!CloneChildren(this, root, root)) {
        DestroyHierarchy(root);
        return nullptr;
    }
    return root;
}

namespace {
void DestroyBelow(CFrame* f) {
    // Deleting the first child makes its next sibling the first, so the loop ends when none is
    // left. It relies on the destructor calling RemoveChild.
    while (CFrame* c = f->m_pChild) {
        DestroyBelow(c);
        delete c;  // unlinks itself from f
    }
}
}  // namespace

void CFrame::DestroyHierarchy(CFrame* root) {
    if (root == nullptr) return;
    DestroyBelow(root);
    // The root's hierarchy belongs to whoever set it up (a model's own
    // hierarchy outlives the clump's frame tree).
    if (root->m_pAnimHierarchy != nullptr) root->m_pAnimHierarchy->Attach(nullptr);
    // Must be cleared before the delete, because the destructor destroys whatever hierarchy the
    // frame still holds. Hierarchies on lower frames do go with their frames.
    root->m_pAnimHierarchy = nullptr;
    delete root;
}

// Outside the first clone this returns early, leaving the flags and hash as operator= copied them.
void SetupNodeFlags(CFrame* frame, const char* name) {
    if (!g_bCloneGeometry || frame == nullptr || name == nullptr) return;
    uint8_t flags = 0;
    // The first three tests match anywhere in the name and the last two at its start, all
    // case-sensitive. "door_hinge_ok" gets 0x05, since "_hinge" also contains "_hi"; "extra_dam"
    // gets 0x0A.
    if (std::strstr(name, "_ok") != nullptr) flags |= FRAMEFLAG_OK;
    if (std::strstr(name, "_dam") != nullptr) flags |= FRAMEFLAG_DAM;
    if (std::strstr(name, "_hi") != nullptr) flags |= FRAMEFLAG_HI;
    if (std::strncmp(name, "extra", 5) == 0) flags |= FRAMEFLAG_EXTRA;
    if (std::strncmp(name, "windscreen", 10) == 0) flags |= FRAMEFLAG_WINDSCREEN;
    frame->m_nNodeFlags = flags;
    frame->m_nHash = HashUCstring(name);
}

uint8_t GetFrameFlags(const CFrame* frame) { return frame->m_nNodeFlags; }
uint32_t GetFrameHash(const CFrame* frame) { return frame->m_nHash; }
