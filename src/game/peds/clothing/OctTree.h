#pragma once
// A colour octree for reducing a true-colour image to a palette: colours
// are inserted one by one, colours that agree in their top seven bits per
// component share a leaf, and the palette is read off the leaves, each
// entry the average of its colours. Nodes below the root come from
// gOctTreePool, which the user creates before the first insertion.
#include <cstddef>
#include <cstdint>

#include "base/Pool.h"

class COctTree {
public:
    static constexpr int kChildren = 8;
    static constexpr int kMaxDepth = 8;

    // The depth while inserting, the next palette index while filling.
    static int32_t ms_level;
    // Set when the node pool ran out; the user clears it before an image.
    static uint8_t ms_bFailed;

    COctTree();
    virtual ~COctTree();
    COctTree(const COctTree&) = delete;
    COctTree& operator=(const COctTree&) = delete;

    // True when the colour started a new leaf.
    virtual bool InsertTree(unsigned char r, unsigned char g, unsigned char b);
    // Writes the leaves as four-byte entries (red, green, blue, alpha 128)
    // from entry ms_level on; each leaf's count becomes its palette index.
    virtual void FillPalette(unsigned char* palette);

    // Makes the node a leaf, merging its subtree's colours into it.
    void Chop();
    void RemoveChildren();
    void empty();

    // Nodes live in gOctTreePool; null when it is full or not created.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* node);

    int32_t count = 0;
    uint8_t isLeaf = 0;
    int16_t children[kChildren];
    uint32_t sumR = 0;
    uint32_t sumG = 0;
    uint32_t sumB = 0;

protected:
    COctTree* Child(int i) const;
};

// The root: counts the palette entries still free and may keep entry 0 for
// transparent black.
class COctTreeBase : public COctTree {
public:
    bool InsertTree(unsigned char r, unsigned char g, unsigned char b) override;
    void FillPalette(unsigned char* palette) override;

    // Roots are not pool nodes.
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* root) { ::operator delete(root); }

    int32_t freeEntries = 0;
    uint32_t reserveTransparent = 0;
};

extern CPool<COctTree, COctTree>* gOctTreePool;
extern COctTreeBase gOctTree;
