/*
 * Edits a path held as an array whose index 0 is the goal and whose last used slot is the walker's
 * end. Nodes are pushed from the goal towards the walker, so at the 50-node limit it is the goal
 * end that gets lost.
 */
#include "game/ai/nav/NavigablePath.h"

#include "game/ai/nav/NavigablePathFinder.h"

namespace NPathFinding {

void CNavigablePath::PushNode(const CMeshNode& node) {
    if (m_iNumNodes >= kMaxNodes) {
        RemoveLastNode();
        m_iResult = kPartialPath;
    }
    m_Nodes[m_iNumNodes++] = node;
}

bool CNavigablePath::AddNodeFront(const CMeshNode& node) {
    if (m_iNumNodes >= kMaxNodes) return false;
    for (int i = m_iNumNodes; i > 0; --i) m_Nodes[i] = m_Nodes[i - 1];
    m_Nodes[0] = node;
    ++m_iNumNodes;
    return true;
}

void CNavigablePath::RemoveLastNode() {
    if (m_iNumNodes == 0) return;
    for (int i = 1; i < m_iNumNodes; ++i) m_Nodes[i - 1] = m_Nodes[i];
    --m_iNumNodes;
}

void CNavigablePath::RecoverPath(const CMeshSearchNode* node) {
    // A parent chain longer than the pool is a cycle: stop there.
    for (int n = 0; node != nullptr && n < CNavigablePathFinder::kNodePoolSize; ++n) {
        PushNode(*node);
        node = node->m_pParent;
    }
}

void CNavigablePath::AddPathFront(const CNavigablePath& other) {
    for (int i = 0; i < other.m_iNumNodes; ++i) {
        // Points alone are compared, so the shared spot is dropped even when the two nodes name
        // different triangles.
        if (i == 0 && m_iNumNodes > 0 && other.m_Nodes[0].m_Point == m_Nodes[m_iNumNodes - 1].m_Point) continue;
        PushNode(other.m_Nodes[i]);
    }
}

}  // namespace NPathFinding
