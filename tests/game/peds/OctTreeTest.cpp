// The colour octree: shared leaves, averages, the transparent entry and a
// full node pool.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/peds/clothing/OctTree.h"

namespace {

class OctTree : public ::testing::Test {
protected:
    void SetUp() override { MakePool(200); }
    void TearDown() override {
        gOctTree.empty();
        delete gOctTreePool;
        gOctTreePool = nullptr;
        COctTree::ms_bFailed = 0;
    }
    static void MakePool(int nodes) {
        gOctTree.empty();
        delete gOctTreePool;
        gOctTreePool = new CPool<COctTree, COctTree>(nodes, "OctTree");
        gOctTree.freeEntries = 16;
        gOctTree.reserveTransparent = 0;
        COctTree::ms_bFailed = 0;
    }
    static std::vector<std::array<int, 4>> Palette(int entries) {
        std::vector<unsigned char> bytes(size_t(entries) * 4, 0xEE);
        gOctTree.FillPalette(bytes.data());
        std::vector<std::array<int, 4>> palette;
        for (int i = 0; i < entries; ++i) {
            palette.push_back({bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]});
        }
        return palette;
    }
};

TEST_F(OctTree, ColoursShareLeavesByTheirTopSevenBits) {
    EXPECT_TRUE(gOctTree.InsertTree(255, 0, 0));
    EXPECT_FALSE(gOctTree.InsertTree(255, 0, 0));
    EXPECT_FALSE(gOctTree.InsertTree(254, 0, 0));
    EXPECT_TRUE(gOctTree.InsertTree(127, 0, 0));
    EXPECT_TRUE(gOctTree.InsertTree(10, 20, 30));
    EXPECT_FALSE(gOctTree.InsertTree(11, 21, 31));
    EXPECT_EQ(gOctTree.freeEntries, 13);
    EXPECT_EQ(gOctTree.count, 6);
    // Seven nodes below the root per leaf; the half red and the dark colour
    // share their first one.
    EXPECT_EQ(gOctTreePool->GetNoOfUsedSpaces(), 7 + 7 + 6);

    // Depth first, children in index order: the dark colour, the half red,
    // then the full red; averages truncate.
    const auto palette = Palette(3);
    EXPECT_EQ(palette[0], (std::array<int, 4>{10, 20, 30, 128}));
    EXPECT_EQ(palette[1], (std::array<int, 4>{127, 0, 0, 128}));
    EXPECT_EQ(palette[2], (std::array<int, 4>{254, 0, 0, 128}));
}

TEST_F(OctTree, TheTransparentEntryComesFirst) {
    gOctTree.reserveTransparent = 1;
    gOctTree.InsertTree(40, 80, 120);
    const auto palette = Palette(2);
    EXPECT_EQ(palette[0], (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(palette[1], (std::array<int, 4>{40, 80, 120, 128}));
}

TEST_F(OctTree, ChoppingMergesASubtree) {
    gOctTree.InsertTree(0, 0, 0);
    gOctTree.InsertTree(200, 100, 50);
    gOctTree.Chop();
    EXPECT_EQ(gOctTreePool->GetNoOfUsedSpaces(), 0);
    const auto palette = Palette(1);
    EXPECT_EQ(palette[0], (std::array<int, 4>{100, 50, 25, 128}));
}

TEST_F(OctTree, AFullPoolFailsAndKeepsNoHalfBranch) {
    MakePool(10);
    EXPECT_TRUE(gOctTree.InsertTree(1, 2, 3));
    EXPECT_EQ(gOctTreePool->GetNoOfUsedSpaces(), 7);
    // A second branch needs seven nodes; three are left.
    EXPECT_FALSE(gOctTree.InsertTree(255, 255, 255));
    EXPECT_EQ(COctTree::ms_bFailed, 1);
    EXPECT_EQ(gOctTreePool->GetNoOfUsedSpaces(), 7);
    EXPECT_EQ(gOctTree.freeEntries, 15);
    // A colour of the existing branch still counts.
    EXPECT_FALSE(gOctTree.InsertTree(1, 2, 3));
    gOctTree.empty();
    EXPECT_EQ(gOctTreePool->GetNoOfUsedSpaces(), 0);
}

}  // namespace
