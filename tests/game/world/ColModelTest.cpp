#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/MemoryMgr.h"
#include "game/flow/Pools.h"
#include "game/world/Building.h"
#include "game/world/ColModel.h"
#include "game/world/TempColModels.h"

namespace {

TEST(CompressedVertex, RoundTripsTruncateTowardZeroAndSaturate) {
    struct Case {
        float in;
        int16_t stored;
        float back;
    };
    const Case cases[] = {{1.0f, 128, 1.0f},          {-0.0078f, 0, 0.0f},     {2.999f, 383, 2.9921875f},
                          {-2.999f, -383, -2.9921875f}, {255.99f, 32766, 255.984375f},
                          {-256.0f, -32768, -256.0f},   {1000.0f, 32767, 255.9921875f}};
    for (const Case& c : cases) {
        const CompressedVector v = CompressTranslationVector(CVector(c.in, 0.0f, c.in));
        EXPECT_EQ(v.x, c.stored) << c.in;
        EXPECT_EQ(v.z, c.stored) << c.in;
        EXPECT_FLOAT_EQ(DecompressTranslationVector(v).x, c.back) << c.in;
    }
}

TEST(ColPrimitives, BoxTestsAndLinkIndices) {
    CBox box;
    box.Set({0, 0, 0}, {1, 1, 1});
    const CVector onFace(1.0f, 0.5f, 0.5f);
    EXPECT_FALSE(box.PointInBox(onFace));
    EXPECT_TRUE(box.PointInBox(onFace, 0.0f));
    EXPECT_TRUE(box.PointInBox2D(CVector(0.5f, 0.5f, 99.0f)));
    EXPECT_EQ(CBox::DistanceSqr2D(box.m_min, box.m_max, CVector2D(0.5f, 0.5f)), 0.0f);
    EXPECT_FLOAT_EQ(CBox::DistanceSqr2D(box.m_min, box.m_max, CVector2D(3.0f, -2.0f)), 8.0f);

    EXPECT_EQ(CColTriLinkInfo::GetNextLinkIdx(2), 0);
    EXPECT_EQ(CColTriLinkInfo::GetPreviousLinkIdx(0), 2);
    CColTriLinkInfo links;
    links.SetLinks(7, 9, 7);
    EXPECT_EQ(links.GetLinkIdx(7), 0);
    EXPECT_EQ(links.GetLinkIdx(8), -1);
    CColModel a, b;
    b.m_linkId = 3;
    EXPECT_EQ(CColTriLinkInfo::GetLinkId(&a, &a, 5), 5u);
    EXPECT_EQ(CColTriLinkInfo::GetLinkId(&a, &b, 5), 196613u);
}

TEST(ColPrimitives, SphereRayGivesBothCrossingsAndMissesLeaveOutputs) {
    CColSphere s(CVector(0, 10, 0), 2.0f);
    CVector entry(7, 7, 7), exit(7, 7, 7);
    EXPECT_FALSE(s.IntersectRay({5, 0, 0}, {0, 1, 0}, entry, exit));
    EXPECT_EQ(entry, CVector(7, 7, 7));
    ASSERT_TRUE(s.IntersectRay({0, 0, 0}, {0, 1, 0}, entry, exit));
    EXPECT_FLOAT_EQ(entry.y, 8.0f);
    EXPECT_FLOAT_EQ(exit.y, 12.0f);
    // From inside, the entry lies behind the origin.
    ASSERT_TRUE(s.IntersectRay({0, 10, 0}, {0, 1, 0}, entry, exit));
    EXPECT_FLOAT_EQ(entry.y, 8.0f);
}

TEST(ColPrimitives, SurfaceNamesAreCaseSensitive) {
    EXPECT_EQ(ColPoint_SurfaceTypeEnum::GetType("DEFAULT"), 0);
    EXPECT_EQ(ColPoint_SurfaceTypeEnum::GetType("PED"), 26);
    EXPECT_EQ(ColPoint_SurfaceTypeEnum::GetType("MIRROR"), 66);
    EXPECT_EQ(ColPoint_SurfaceTypeEnum::GetType("ped"), -1);
    EXPECT_EQ(ColPoint_SurfaceTypeEnum::GetType(nullptr), -1);
}

// A model of one triangle (0,0,0) (2,0,0) (0,0,4) and one sphere, built the
// way loaders build one: arrays from the memory manager moved in at once.
CColModel* OneTriangleModel() {
    auto* model = new CColModel();
    if (model == nullptr) return nullptr;
    CColData side;
    side.m_pVertices = static_cast<CompressedVector*>(CColData::AllocArray(3, sizeof(CompressedVector)));
    side.m_numVertices = 3;
    side.m_pVertices[0] = CompressTranslationVector({0, 0, 0});
    side.m_pVertices[1] = CompressTranslationVector({2, 0, 0});
    side.m_pVertices[2] = CompressTranslationVector({0, 0, 4});
    side.m_pTriangles = static_cast<CColTriangle*>(CColData::AllocArray(1, sizeof(CColTriangle)));
    side.m_pTriangles[0].Set(0, 1, 2, 3);
    side.m_numTriangles = 1;
    side.m_pSpheres = static_cast<CColSphere*>(CColData::AllocArray(1, sizeof(CColSphere)));
    side.m_pSpheres[0].Set(0.5f, CVector(5, 0, 3), 1, 0);
    side.m_numSpheres = 1;
    model->m_pColData = new CColData();
    model->m_pColData->MoveFrom(side);
    return model;
}

class ColModelPool : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CPools::Initialise(); }
};

TEST_F(ColModelPool, LimitZClipsEdgesAndSkipsHighVolumes) {
    CColModel* model = OneTriangleModel();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->HasCollisionData());
    EXPECT_FALSE(model->IsWalkable());
    CVector min, max;
    ASSERT_TRUE(model->m_pColData->GetCollisionBoundingBoxLimitZ(min, max, 1.0f));
    // The sphere starts at z 2.5, above the limit; the triangle's edges are
    // cut at z 1.
    EXPECT_FLOAT_EQ(min.x, 0.0f);
    EXPECT_FLOAT_EQ(max.x, 2.0f);
    EXPECT_FLOAT_EQ(max.z, 1.0f);
    delete model;
}

TEST_F(ColModelPool, LimitZBelowEverythingLeavesTheStartValues) {
    CColModel* model = OneTriangleModel();
    ASSERT_NE(model, nullptr);
    model->m_pColData->m_numTriangles = 0;
    CVector min, max;
    ASSERT_TRUE(model->m_pColData->GetCollisionBoundingBoxLimitZ(min, max, -5.0f));
    EXPECT_EQ(min.x, 1e11f);
    EXPECT_EQ(max.z, -1e11f);
    CColData empty;
    EXPECT_FALSE(empty.GetCollisionBoundingBoxLimitZ(min, max, 0.0f));
    delete model;
}

TEST_F(ColModelPool, WorldPointsNeedAnOwnerAndAValidTriangle) {
    CColModel* model = OneTriangleModel();
    ASSERT_NE(model, nullptr);
    CVector pts[3], a, b;
    EXPECT_FALSE(model->GetTriPoints(0, pts));  // no owner yet
    auto* owner = new CBuilding();
    ASSERT_NE(owner, nullptr);
    owner->SetPosition(100, 200, 10);
    owner->SetHeading(static_cast<float>(M_PI / 2));
    model->SetEntity(owner);
    ASSERT_TRUE(model->GetTriPoints(0, pts));
    EXPECT_NEAR(pts[1].x, 100.0f, 1e-4f);
    EXPECT_NEAR(pts[1].y, 202.0f, 1e-4f);
    EXPECT_NEAR(pts[2].z, 14.0f, 1e-4f);
    EXPECT_FALSE(model->GetTriLinkPoints(a, b, 1, 0));
    EXPECT_FALSE(model->GetTriLinkPoints(a, b, -1, 0));
    ASSERT_TRUE(model->GetTriLinkPoints(a, b, 0, 2));  // vertex 2 to vertex 0
    EXPECT_NEAR(a.z, 14.0f, 1e-4f);
    EXPECT_NEAR(b.z, 10.0f, 1e-4f);
    model->SetWorldPoint(1, CVector(100.0f, 203.0f, 10.0f));
    EXPECT_NEAR(model->GetWorldPoint(1).y, 203.0f, 1e-2f);
    CVector local;
    model->GetTrianglePoint(local, 1);
    EXPECT_NEAR(local.x, 3.0f, 1e-2f);
    model->GetTrianglePoint(local, 99);  // out of the array: the origin
    EXPECT_EQ(local, CVector());
    EXPECT_EQ(model->GetLinkedColModel(0), model);
    model->SetEntity(nullptr);
    delete owner;
    delete model;
}

TEST_F(ColModelPool, FullPoolGivesNull) {
    std::vector<CColModel*> taken;
    for (CColModel* m = new CColModel(); m != nullptr; m = new CColModel()) taken.push_back(m);
    EXPECT_FALSE(taken.empty());
    EXPECT_EQ(CPools::ms_pColModelPool->GetNoOfUsedSpaces(), CPools::ms_pColModelPool->GetSize());
    for (CColModel* m : taken) delete m;
}

TEST(ColPoint, NewPointIsFarWithNoEntity) {
    CColPoint p;
    EXPECT_EQ(p.m_depth, 3.4028235e38f);
    EXPECT_EQ(p.m_pEntity.Get(), nullptr);
    CStoredCollPoly poly;
    EXPECT_EQ(poly.m_triIndex, -1);
    EXPECT_FALSE(poly.m_valid);
}

class TempColModels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CTempColModels::Initialise(); }
};

TEST_F(TempColModels, PlaceholderBoxHasNoVolumes) {
    const CColModel& m = CTempColModels::ms_colModelBBox;
    EXPECT_EQ(m.m_pColData, nullptr);
    EXPECT_FALSE(m.HasCollisionData());
    EXPECT_EQ(m.m_boundingBox.m_min, CVector(-10, -10, -10));
    EXPECT_EQ(m.m_boundingSphere.GetRadius(), 10.0f);
}

TEST_F(TempColModels, PedBodiesStandOnTheirFeet) {
    const CColModel& ped = CTempColModels::ms_colModelPed1;
    ASSERT_NE(ped.m_pColData, nullptr);
    ASSERT_EQ(ped.m_pColData->m_numSpheres, 3);
    EXPECT_EQ(ped.m_pColData->m_pSpheres[0].m_center, CVector(0, 0, 0.35f));
    EXPECT_EQ(ped.m_pColData->m_pSpheres[2].m_center, CVector(0, 0, 1.55f));
    EXPECT_EQ(ped.m_pColData->m_pSpheres[1].m_data.m_surface, 26);
    EXPECT_EQ(ped.m_boundingBox.m_max, CVector(0.35f, 0.35f, 1.9f));

    const CColData* combat = CTempColModels::ms_colModelPed1_PlayerCombatAndSwimming.m_pColData;
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->m_numSpheres, 4);
    EXPECT_FLOAT_EQ(combat->m_pSpheres[3].GetRadius(), 0.54f);
    ASSERT_NE(combat->m_pLines, nullptr);  // carried, but no test sees them
    EXPECT_EQ(combat->m_numLines, 0);
    EXPECT_FLOAT_EQ(combat->m_pLines[1].m_end.x, 0.707f);

    const CColData* ground = CTempColModels::ms_colModelPedGroundHit.m_pColData;
    EXPECT_EQ(ground->m_pSpheres[0].m_data.m_piece, 4);
    EXPECT_EQ(ground->m_pSpheres[3].m_data.m_piece, 6);
    EXPECT_FLOAT_EQ(ground->m_pSpheres[3].GetRadius(), 0.3f);
    EXPECT_EQ(CTempColModels::ms_colModelProp.m_pColData->m_pSpheres[0].m_data.m_surface, 18);
    const CColData* sec3 = CTempColModels::ms_colModelSecondaryProp3.m_pColData;
    ASSERT_EQ(sec3->m_numBoxes, 2);
    EXPECT_EQ(sec3->m_pBoxes[1].m_min, CVector(1.185f, 0, 0));
    EXPECT_EQ(sec3->m_pBoxes[1].m_data.m_surface, 18);
}

TEST_F(TempColModels, SpecificModelReachIsFarthestSphereDistancePlusItsOwnRadius) {
    CVector centres[6];
    float radii[6];
    for (int i = 0; i < 6; ++i) {
        centres[i] = CVector(10.0f, 20.0f, 0.0f);
        radii[i] = 0.35f;
    }
    // Facing +x (heading -pi/2): world +x is the ped's forward (+y).
    centres[2] = CVector(10.5f, 20.0f, 0.0f);
    radii[2] = 0.2f;
    CTempColModels::BuildSpecificPedCollision(CVector(10, 20, 0), static_cast<float>(-M_PI / 2), centres, radii);
    const CColModel& m = CTempColModels::ms_colModelPed1_specific;
    EXPECT_NEAR(m.m_pColData->m_pSpheres[2].m_center.y, 0.5f, 1e-5f);
    EXPECT_NEAR(m.m_pColData->m_pSpheres[2].m_center.x, 0.0f, 1e-5f);
    EXPECT_NEAR(m.m_boundingSphere.GetRadius(), 0.7f, 1e-5f);
    EXPECT_NEAR(m.m_boundingBox.m_min.x, -0.7f, 1e-5f);
    EXPECT_EQ(m.m_boundingBox.m_min.z, 0.0f);
    EXPECT_NEAR(m.m_boundingBox.m_max.z, 0.7f, 1e-5f);

    // All at the origin: the first sphere gives the reach.
    for (int i = 0; i < 6; ++i) centres[i] = CVector(10, 20, 0);
    radii[0] = 0.1f;
    CTempColModels::BuildSpecificPedCollision(CVector(10, 20, 0), 0.0f, centres, radii);
    EXPECT_NEAR(m.m_boundingSphere.GetRadius(), 0.1f, 1e-6f);
}

}  // namespace
