/*
 * Owns a skeleton's three parallel node arrays, ties nodes to frames and turns keyframes into
 * matrices. The arrays are allocated and freed together, and the count is set only once all three
 * exist, so loops up to it need no null checks. UpdateMatrices relies on flags and keyframes
 * filled in by the caller, and reaches the frames that RebuildAnimNodeInfo has assigned.
 */
#include "engine/render/scenegraph/AnimHierarchy.h"

#include <new>

#include "base/MemoryMgr.h"
#include "engine/render/scenegraph/Frame.h"

CAnimHierarchy* CAnimHierarchy::Create(int n) {
    // The count is kept in an int16_t, hence the upper limit. Zero is accepted and gives a
    // hierarchy without arrays.
    if (n < 0 || n > INT16_MAX) return nullptr;
    CAnimHierarchy* h = new (std::nothrow) CAnimHierarchy;
    if (h == nullptr) return nullptr;
    if (!h->AllocArrays(n)) {
        delete h;
        return nullptr;
    }
    return h;
}

// Overwrites the array pointers without freeing them, so callers start from a new object or call
// FreeArrays first.
bool CAnimHierarchy::AllocArrays(int n) {
    m_nNodes = 0;
    if (n == 0) return true;
    m_pNodeInfo = new (std::nothrow) CAnimNodeInfo[n];
    m_pKeyFrames = new (std::nothrow) CAnimKeyFrame[n];
    m_pMatrices = new (std::nothrow) CMatrix[n];
    if (m_pNodeInfo == nullptr || m_pKeyFrames == nullptr || m_pMatrices == nullptr) {
        FreeArrays();
        return false;
    }
    m_nNodes = static_cast<int16_t>(n);
    return true;
}

void CAnimHierarchy::FreeArrays() {
    delete[] m_pNodeInfo;
    delete[] m_pKeyFrames;
    delete[] m_pMatrices;
    m_pNodeInfo = nullptr;
    m_pKeyFrames = nullptr;
    m_pMatrices = nullptr;
    m_nNodes = 0;
}

// The member initialisers have already run, so FreeArrays in the assignment finds null pointers.
CAnimHierarchy::CAnimHierarchy(const CAnimHierarchy& src) { *this = src; }

CAnimHierarchy& CAnimHierarchy::operator=(const CAnimHierarchy& src) {
    if (this == &src) return *this;
    FreeArrays();
    // A copy that cannot get its arrays is left empty rather than half made.
    if (AllocArrays(src.m_nNodes)) {
        for (int i = 0; i < m_nNodes; ++i) {
            m_pNodeInfo[i] = src.m_pNodeInfo[i];
            m_pKeyFrames[i] = src.m_pKeyFrames[i];
            m_pMatrices[i] = src.m_pMatrices[i];
        }
    }
    // The source's m_pFrame and m_pExtra are not taken over: the destructor frees m_pExtra, so
    // sharing it would free it twice.
    m_nFlags = 0;
    m_bUpdateFrames = src.m_bUpdateFrames;
    return *this;
}

CAnimHierarchy::~CAnimHierarchy() {
    FreeArrays();
    if (m_pExtra != nullptr) MemoryMgrFree(m_pExtra);
    m_pExtra = nullptr;
}

namespace {
// Passed by reference, so each level of the recursion advances the same position and count.
struct NodeWalk {
    CAnimNodeInfo* info;
    int left;
};

void AssignFrames(NodeWalk& w, CFrame* f) {
    for (; f != nullptr && w.left > 0; f = f->m_pNext) {
        w.info->m_pFrame = f;
        ++w.info;
        --w.left;
        AssignFrames(w, f->m_pChild);
    }
}
}  // namespace

void CAnimHierarchy::RebuildAnimNodeInfo(CAnimNodeInfo* info, CFrame* frame) {
    if (info == nullptr) return;
    // An array from elsewhere must have room for m_nNodes entries. In our own, starting at entry 2
    // of 5 leaves 3.
    int left = m_nNodes;
    // An info array of our own is used from the given entry to its end.
    if (m_pNodeInfo != nullptr && info >= m_pNodeInfo && info < m_pNodeInfo + m_nNodes)
        left = static_cast<int>(m_pNodeInfo + m_nNodes - info);
    NodeWalk w{info, left};
    AssignFrames(w, frame);
}

bool CAnimHierarchy::UpdateMatrices() {
    CMatrix parent;
    CFrame* frame = m_pFrame;
    if (frame != nullptr && frame->m_pParent != nullptr) {
        CFrame* up = frame->m_pParent;
        if (!up->IsDirty()) {
            parent = up->m_world;
        } else {
            // Built from the local matrices so that no rebuild runs here.
            parent = up->m_local;
            for (CFrame* a = up->m_pParent; a != nullptr; a = a->m_pParent) parent = a->m_local * parent;
        }
    }

    CMatrix stack[kMaxPushDepth];
    int depth = 0;
    for (int i = 0; i < m_nNodes; ++i) {
        const CAnimKeyFrame& k = m_pKeyFrames[i];
        CMatrix local;
        local.SetRotate(k.m_q);
        local.pos = k.m_t;
        // The keyframe's fourth word can come straight from a stream, so it is replaced by the 1 a
        // position needs.
        local.pos.w = 1.0f;
        CMatrix::Multiply(m_pMatrices[i], local, parent);
        CAnimNodeInfo& node = m_pNodeInfo[i];
        if (node.m_pFrame != nullptr) {
            // Node 0 leaves its frame's local matrix alone; later nodes overwrite theirs.
            if (i > 0) node.m_pFrame->m_local = local;
            if (m_bUpdateFrames) node.m_pFrame->m_world = m_pMatrices[i];
        }
        switch (node.m_nFlags) {
        case ANIMNODE_CHILD:
            parent = m_pMatrices[i];
            break;
        case ANIMNODE_POP:
            if (depth == 0) return false;
            parent = stack[--depth];
            break;
        // Saves the parent this node shares with its later sibling. With a root as CHILD, A as
        // PUSH and A's child as POP, the root's matrix is saved at A and is the parent again for
        // the node after A's child.
        case ANIMNODE_PUSH:
            if (depth == kMaxPushDepth) return false;
            stack[depth++] = parent;
            parent = m_pMatrices[i];
            break;
        default:
            break;
        }
    }
    return true;
}
