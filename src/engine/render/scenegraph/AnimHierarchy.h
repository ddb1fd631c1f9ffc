#pragma once
// The skeleton of a skinned or articulated model: a flat array of nodes in
// depth-first order, each with a keyframe (rotation and translation relative
// to its parent), a node matrix and optionally the frame it drives.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "base/Vector.h"

class CFrame;

// Node stack flags: how the next node's parent follows from this node.
enum : int32_t {
    ANIMNODE_CHILD = 0,    // the next node is this node's first child
    ANIMNODE_POP = 1,      // this node ends a branch: pop the parent
    ANIMNODE_PUSH = 2,     // children and a later sibling: push, then descend
    ANIMNODE_SIBLING = 3,  // the next node is this node's sibling
};

struct CAnimNodeInfo {
    int32_t m_nNodeId = -1;
    int32_t m_nIndex = -1;
    int32_t m_nFlags = 0;  // stack flags
    CFrame* m_pFrame = nullptr;
};

// One keyframe of the standard scheme: rotation and translation.
struct CAnimKeyFrame {
    CAnimKeyFrame* m_pPrev = nullptr;
    float m_fTime = 0.0f;
    CQuaternion m_q{0.0f, 0.0f, 0.0f, 1.0f};
    CVector m_t;
};

class CAnimHierarchy {
public:
    // The deepest nesting of pushes UpdateMatrices keeps.
    static constexpr int kMaxPushDepth = 39;

    CAnimHierarchy() = default;
    // An empty hierarchy of n constructed nodes (null when n is negative or
    // too large).
    static CAnimHierarchy* Create(int n);
    CAnimHierarchy(const CAnimHierarchy& src);
    CAnimHierarchy& operator=(const CAnimHierarchy& src);
    ~CAnimHierarchy();

    void Attach(CFrame* frame) { m_pFrame = frame; }
    CFrame* GetFrame() const { return m_pFrame; }
    int GetNumNodes() const { return m_nNodes; }
    CMatrix* GetMatrices() const { return m_pMatrices; }
    CAnimNodeInfo* GetNodeInfo() const { return m_pNodeInfo; }
    CAnimKeyFrame* GetKeyFrames() const { return m_pKeyFrames; }

    // Frames to node infos in depth-first pre-order from frame, until the
    // infos run out.
    void RebuildAnimNodeInfo(CAnimNodeInfo* info, CFrame* frame);
    // Node matrices from the keyframes. Answers false (the nodes after the
    // fault untouched) when pushes nest deeper than kMaxPushDepth or a pop
    // finds the stack empty.
    bool UpdateMatrices();

    uint32_t m_nFlags = 0;
    int16_t m_nNodes = 0;
    uint8_t m_bUpdateFrames = 0;  // also write node matrices into the frames' world matrices
    CFrame* m_pFrame = nullptr;
    CAnimNodeInfo* m_pNodeInfo = nullptr;
    CAnimKeyFrame* m_pKeyFrames = nullptr;
    CMatrix* m_pMatrices = nullptr;
    uint32_t m_nSpare = 0;
    void* m_pExtra = nullptr;  // a memory-manager block freed with the hierarchy

private:
    void FreeArrays();
    bool AllocArrays(int n);
};
