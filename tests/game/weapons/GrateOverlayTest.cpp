/*
 * Checks the triangle list that BuildGrateTriangles makes for a grate, given a socket matrix and a
 * type. The type sets the number of slots and so the vertex count, while the matrix carries the
 * finished shape into the world. The tests fix the counts, then the extents and soft edges with an
 * identity socket, and last compare a turned socket with the untransformed shape vertex by vertex.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/weapons/GrateOverlay.h"

namespace {

std::vector<GrateVertex> Grate(int type, const CMatrix& socket = CMatrix()) {
    std::vector<GrateVertex> v;
    BuildGrateTriangles(socket, type, v);
    return v;
}

TEST(GrateOverlay, EveryOtherTypeDrawsTheThreeSlotPlateAndTheSizesAreTheTypes) {
    struct Case {
        int type;
        size_t triangles;
    };
    // Fourteen triangles a slot, the top band and the box's eight.
    for (const Case& c : {Case{0, 3 * 14 + 2 + 8}, Case{1, 5 * 14 + 2 + 8}, Case{2, 7 * 14 + 2 + 8},
                          Case{3, 3 * 14 + 2 + 8}, Case{-1, 3 * 14 + 2 + 8}}) {
        // Triangles share no vertices, so type 0 has 52 triangles and 156 vertices, and type 2 has
        // 108 and 324.
        EXPECT_EQ(Grate(c.type).size(), c.triangles * 3) << c.type;
    }
    const std::vector<GrateVertex> zero = Grate(0), three = Grate(3), minus = Grate(-1);
    for (size_t i = 0; i < zero.size(); ++i) {
        EXPECT_EQ(zero[i].m_pos, three[i].m_pos);
        EXPECT_EQ(zero[i].m_pos, minus[i].m_pos);
    }
    EXPECT_LE(Grate(2).size(), 1023u) << "one immediate list holds the largest";
}

TEST(GrateOverlay, TheSmallPlateInFrontOfAnIdentitySocket) {
    const std::vector<GrateVertex> v = Grate(0);
    // The minima start above and the maxima below the expected bounds of 0.12 either way, so the
    // first vertex replaces them all.
    float minX = 1, maxX = -1, minY = 1, maxY = -1, minZ = 1, maxZ = -1;
    for (const GrateVertex& p : v) {
        minX = std::min(minX, p.m_pos.x), maxX = std::max(maxX, p.m_pos.x);
        minY = std::min(minY, p.m_pos.y), maxY = std::max(maxY, p.m_pos.y);
        minZ = std::min(minZ, p.m_pos.z), maxZ = std::max(maxZ, p.m_pos.z);
    }
    EXPECT_FLOAT_EQ(minX, -0.12f);
    EXPECT_FLOAT_EQ(maxX, 0.12f);
    EXPECT_FLOAT_EQ(minZ, -0.12f);
    EXPECT_FLOAT_EQ(maxZ, 0.12f);
    // The plate lies at y 0.062 and the half size is 0.12, which puts the back at 0.062 - 0.12 =
    // -0.058. The front adds the 0.0001 margin to the plate.
    EXPECT_NEAR(minY, -0.058f, 1e-6f) << "the walls reach back by the half size";
    EXPECT_NEAR(maxY, 0.0621f, 1e-6f) << "the side walls start just in front of the plate";
    // The top slot's soft ring: its inner top corners are see-through, its
    // outer ones opaque at the slot's edge (z 0.0275, half width 0.0925)
    // pushed out by the margin.
    EXPECT_NEAR(v[0].m_pos.z, 0.0275f + 0.0001f, 1e-6f);
    EXPECT_NEAR(v[0].m_pos.x, -0.0925f - 0.0001f, 1e-6f);
    EXPECT_EQ(v[0].m_alpha, 255);
    EXPECT_EQ(v[1].m_alpha, 0);
    EXPECT_NEAR(v[1].m_pos.z, 0.0275f - 0.003f, 1e-6f);
    for (const GrateVertex& p : v) {
        if (p.m_alpha == 0) {
            EXPECT_NEAR(p.m_pos.y, 0.062f, 1e-6f) << "soft edges lie on the plate";
        }
    }
}

TEST(GrateOverlay, TheSocketMatrixPlacesAndTurnsIt) {
    CMatrix turned;
    // A quarter turn about z: local x runs along world y and local y along negative world x. With
    // the offset, the local point (0.12, 0.062, 0) lands at (9.938, 20.12, 30).
    turned.SetRight(CVector(0, 1, 0));
    turned.SetForward(CVector(-1, 0, 0));
    turned.SetUp(CVector(0, 0, 1));
    turned.SetPos(CVector(10, 20, 30));
    const std::vector<GrateVertex> a = Grate(1), b = Grate(1, turned);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(b[i].m_pos.x, 10 - a[i].m_pos.y, 1e-4f);
        EXPECT_NEAR(b[i].m_pos.y, 20 + a[i].m_pos.x, 1e-4f);
        EXPECT_NEAR(b[i].m_pos.z, 30 + a[i].m_pos.z, 1e-4f);
    }
}

}  // namespace
