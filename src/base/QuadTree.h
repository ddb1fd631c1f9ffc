#pragma once
// A fixed-depth region quad tree over the ground plane: items are filed under
// rectangles in every leaf they touch, and a point finds the items of the
// one leaf under it.
#include <cstddef>
#include <cstdint>

#include "base/LinkedList.h"
#include "base/Pool.h"
#include "base/Rect.h"
#include "base/Vector.h"

class CQuadTreeNode {
public:
    using Callback = void (*)(const CVector2D& point, void* item);

    // Quadrants: 0 left upper, 1 right upper, 2 left lower, 3 right lower.
    static constexpr int kNumQuadrants = 4;

    static CPool<CQuadTreeNode, CQuadTreeNode>* ms_pQuadTreeNodePool;
    // Creates the node pool once.
    static void InitPool();

    // Nodes live in the node pool; new gives null when it is exhausted.
    static void* operator new(size_t) noexcept;
    static void operator delete(void* node);

    CQuadTreeNode();
    CQuadTreeNode(const CRect& rect, int depth);
    // Destroys the children and frees this node's list nodes.
    ~CQuadTreeNode();
    CQuadTreeNode(const CQuadTreeNode&) = delete;
    CQuadTreeNode& operator=(const CQuadTreeNode&) = delete;

    // Files the item in every leaf whose square intersects rect.
    void AddItem(void* item, const CRect& rect);
    // Whether rect meets the quadrant; always false for a leaf.
    bool InSector(const CRect& rect, int quadrant) const;
    // The quadrant holding the point (midlines belong to the right and upper
    // quadrants), -1 for a leaf.
    int FindSector(const CVector2D& point) const;
    // Calls back for every item of this node and then of the child under the
    // point, as far down as children exist.
    void ForAllMatching(const CVector2D& point, Callback callback);

    // The square of a quadrant of this node.
    CRect GetQuadrantRect(int quadrant) const;

    CRect m_rect;
    LinkedList<void> m_items;
    CQuadTreeNode* m_apChildren[kNumQuadrants] = {};
    int32_t m_nDepth = 0;
};
