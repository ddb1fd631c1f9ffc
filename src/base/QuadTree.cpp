/*
 * Files items under rectangles in a tree of fixed depth and finds the ones filed at a point.
 * AddItem descends into each quadrant the rectangle meets, making children only where needed, and
 * stores the item at depth 0, so one item may sit in several leaves. ForAllMatching follows the
 * single child that FindSector picks. InitPool has to run before the first new, which otherwise
 * yields null.
 */
#include "base/QuadTree.h"

CPool<CQuadTreeNode, CQuadTreeNode>* CQuadTreeNode::ms_pQuadTreeNodePool = nullptr;

void CQuadTreeNode::InitPool() {
    if (ms_pQuadTreeNodePool == nullptr) {
        ms_pQuadTreeNodePool = new CPool<CQuadTreeNode, CQuadTreeNode>(256, "QuadTreeNodes");
    }
}

// Being noexcept makes a new-expression test for null and skip the constructor, which AddItem
// relies on when the pool runs out.
void* CQuadTreeNode::operator new(size_t) noexcept {
    if (ms_pQuadTreeNodePool == nullptr) return nullptr;
    return ms_pQuadTreeNodePool->New();
}

void CQuadTreeNode::operator delete(void* node) {
    if (ms_pQuadTreeNodePool != nullptr) ms_pQuadTreeNodePool->Delete(static_cast<CQuadTreeNode*>(node));
}

CQuadTreeNode::CQuadTreeNode() = default;

CQuadTreeNode::CQuadTreeNode(const CRect& rect, int depth) : m_rect(rect), m_nDepth(depth) {}

CQuadTreeNode::~CQuadTreeNode() {
    for (CQuadTreeNode*& child : m_apChildren) {
        delete child;
        child = nullptr;
    }
    m_items.DeleteAllNodes();
}

CRect CQuadTreeNode::GetQuadrantRect(int quadrant) const {
    const float midX = 0.5f * (m_rect.left + m_rect.right);
    const float midY = 0.5f * (m_rect.top + m_rect.bottom);
    CRect r = m_rect;
    // Bit 0 picks the right half, bit 1 the lower. With left 0, top 100, right 100, bottom 0,
    // quadrant 3 becomes left 50, top 50, right 100, bottom 0.
    if (quadrant & 1) {
        r.left = midX;
    } else {
        r.right = midX;
    }
    if (quadrant & 2) {
        r.top = midY;
    } else {
        r.bottom = midY;
    }
    return r;
}

bool CQuadTreeNode::InSector(const CRect& rect, int quadrant) const {
    if (m_nDepth <= 0) return false;
    return GetQuadrantRect(quadrant).DoesIntersect(rect);
}

int CQuadTreeNode::FindSector(const CVector2D& point) const {
    if (m_nDepth <= 0) return -1;
    const float midX = 0.5f * (m_rect.left + m_rect.right);
    const float midY = 0.5f * (m_rect.top + m_rect.bottom);
    const int right = point.x < midX ? 0 : 1;
    const int lower = point.y < midY ? 2 : 0;
    return right + lower;
}

void CQuadTreeNode::AddItem(void* item, const CRect& rect) {
    if (m_nDepth <= 0) {
        m_items.PushBack(new LinkedList<void>::Node(item));
        return;
    }
    // Touching edges count as meeting, so a rectangle that ends on a midline is filed on both
    // sides of it.
    for (int q = 0; q < kNumQuadrants; ++q) {
        if (!InSector(rect, q)) continue;
        if (m_apChildren[q] == nullptr) {
            m_apChildren[q] = new CQuadTreeNode(GetQuadrantRect(q), m_nDepth - 1);
            if (m_apChildren[q] == nullptr) continue;  // node pool exhausted
        }
        m_apChildren[q]->AddItem(item, rect);
    }
}

void CQuadTreeNode::ForAllMatching(const CVector2D& point, Callback callback) {
    // The next link is read after the callback returns, so a callback must not free the list node
    // it was called for.
    for (auto* node = m_items.first; node != nullptr; node = node->next) callback(point, node->item);
    const int q = FindSector(point);
    if (q >= 0 && m_apChildren[q] != nullptr) m_apChildren[q]->ForAllMatching(point, callback);
}
