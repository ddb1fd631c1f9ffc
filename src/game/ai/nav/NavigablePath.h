#pragma once
// A chain of at most 50 mesh nodes held as a stack: index 0 is the far end
// (the goal), the top is where the walker is or goes first.
#include <cstdint>

#include "game/ai/nav/MeshNode.h"

namespace NPathFinding {

class CMeshPathNode : public CMeshNode {
public:
    CMeshPathNode() = default;
    CMeshPathNode(const CMeshNode& node) : CMeshNode(node) {}  // NOLINT: a path node is a mesh node
};

class CMeshSearchNode;

class CNavigablePath {
public:
    static constexpr int kMaxNodes = 50;
    enum Result : int32_t { kNoPath = 0, kPartialPath = 1, kCompletePath = 2 };

    int32_t m_iResult = kNoPath;

    void ClearPath() { m_iNumNodes = 0; }
    int GetNumNodes() const { return m_iNumNodes; }
    // On top; when full, the far end is dropped first and the path becomes
    // partial.
    void PushNode(const CMeshNode& node);
    // A new far end; false, nothing done, when full.
    bool AddNodeFront(const CMeshNode& node);
    void PopNode() {
        if (m_iNumNodes > 0) --m_iNumNodes;
    }
    void RemoveLastNode();
    // The node, its parent and so on to the start, which ends on top.
    void RecoverPath(const CMeshSearchNode* node);
    // The other path's nodes on top of this one, its far end skipped when it
    // is where this path's walker stands.
    void AddPathFront(const CNavigablePath& other);

    CMeshPathNode* GetCurrentNode() { return m_iNumNodes > 0 ? &m_Nodes[m_iNumNodes - 1] : nullptr; }
    CMeshPathNode* GetNextNode() { return m_iNumNodes > 1 ? &m_Nodes[m_iNumNodes - 2] : nullptr; }
    CMeshPathNode* GetLastNode() { return m_iNumNodes > 0 ? &m_Nodes[0] : nullptr; }
    CMeshPathNode* GetNextToLastNode() { return m_iNumNodes > 1 ? &m_Nodes[1] : nullptr; }
    CMeshPathNode* GetNodeByIndex(int i) { return i > 0 && i < m_iNumNodes ? &m_Nodes[i] : nullptr; }
    const CMeshPathNode& NodeAt(int i) const { return m_Nodes[i]; }

private:
    CMeshPathNode m_Nodes[kMaxNodes];
    int32_t m_iNumNodes = 0;
};

}  // namespace NPathFinding
