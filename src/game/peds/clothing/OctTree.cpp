/*
 * Sorts colours into an eight-way tree and reads a palette off its leaves. The root's InsertTree
 * and FillPalette reset the shared ms_level before entering the recursion, which uses it first as
 * depth and later as the next palette index. Insertions must come before the fill, since filling
 * overwrites the leaf counts; empty() readies the tree for another image.
 */
#include "game/peds/clothing/OctTree.h"

#include <cstdint>

int32_t COctTree::ms_level = 0;
uint8_t COctTree::ms_bFailed = 0;
CPool<COctTree, COctTree>* gOctTreePool = nullptr;
COctTreeBase gOctTree;

COctTree::COctTree() {
    for (int16_t& child : children) child = -1;
}

COctTree::~COctTree() { empty(); }

// Being noexcept, a null return makes the new expression yield null without running the
// constructor.
void* COctTree::operator new(size_t size) noexcept {
    if (gOctTreePool == nullptr || size > sizeof(COctTree)) return nullptr;
    return gOctTreePool->New();
}

void COctTree::operator delete(void* node) {
    if (node != nullptr && gOctTreePool != nullptr) gOctTreePool->Delete(static_cast<COctTree*>(node));
}

COctTree* COctTree::Child(int i) const {
    return children[i] < 0 || gOctTreePool == nullptr ? nullptr : gOctTreePool->GetSlot(children[i]);
}

void COctTree::RemoveChildren() {
    for (int16_t& index : children) {
        if (index < 0) continue;
        COctTree* child = gOctTreePool != nullptr ? gOctTreePool->GetSlot(index) : nullptr;
        // The link is cleared before the delete, whose destructor calls empty() and so frees the
        // whole subtree.
        index = -1;
        delete child;
    }
}

void COctTree::Chop() {
    isLeaf = 1;
    RemoveChildren();
}

void COctTree::empty() {
    count = 0;
    sumR = sumG = sumB = 0;
    RemoveChildren();
    isLeaf = 0;
}

bool COctTree::InsertTree(unsigned char r, unsigned char g, unsigned char b) {
    const int depth = ms_level;
    const int bit = 7 - depth;
    // One bit of each component picks the child, highest bit first: (200, 100, 50) at depth 0
    // gives 1, 0, 0 and so child 4.
    const int index = ((r >> bit) & 1) * 4 + ((g >> bit) & 1) * 2 + ((b >> bit) & 1);
    ms_level = depth + 1;
    sumR += r;
    sumG += g;
    sumB += b;
    ++count;
    if (ms_level >= kMaxDepth || isLeaf != 0) {
        ms_level = 0;
        Chop();
        return count == 1;
    }
    COctTree* child = Child(index);
    if (child == nullptr) {
        child = new COctTree();
        const int slot = child != nullptr ? gOctTreePool->GetIndexFromPool(child) : -1;
        if (slot < 0 || slot > INT16_MAX) {
            delete child;
            ms_bFailed = 1;
            return false;
        }
        children[index] = static_cast<int16_t>(slot);
    }
    const bool result = child->InsertTree(r, g, b);
    // While unwinding after a failure, a count below 2 marks a node that holds only this colour,
    // so it is unlinked and freed.
    if (ms_bFailed != 0 && child->count < 2) {
        children[index] = -1;
        delete child;
        return false;
    }
    return result;
}

void COctTree::FillPalette(unsigned char* palette) {
    if (isLeaf != 0) {
        unsigned char* entry = palette + size_t(ms_level) * 4;
        const float n = count > 0 ? static_cast<float>(count) : 1.0f;
        entry[0] = static_cast<unsigned char>(static_cast<float>(sumR) / n);
        entry[1] = static_cast<unsigned char>(static_cast<float>(sumG) / n);
        entry[2] = static_cast<unsigned char>(static_cast<float>(sumB) / n);
        entry[3] = 128;
        // The index replaces the count only after the averages are taken.
        count = ms_level++;
        return;
    }
    for (int i = 0; i < kChildren; ++i) {
        if (COctTree* child = Child(i); child != nullptr) child->FillPalette(palette);
    }
}

bool COctTreeBase::InsertTree(unsigned char r, unsigned char g, unsigned char b) {
    ms_level = 0;
    if (!COctTree::InsertTree(r, g, b)) return false;
    // Only a new leaf uses up a palette entry; a colour joining an existing leaf returned above.
    --freeEntries;
    return true;
}

void COctTreeBase::FillPalette(unsigned char* palette) {
    ms_level = 0;
    if (reserveTransparent != 0) {
        palette[0] = palette[1] = palette[2] = palette[3] = 0;
        ms_level = 1;
    }
    COctTree::FillPalette(palette);
}
