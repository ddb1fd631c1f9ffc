/*
 * Checks collision models from three sides: vertex packing and shape arithmetic, models held in
 * memory, and the bytes the file builder writes. A description struct feeds both of the last two:
 * ModelFromDescription turns it into a pooled model, while ColFileBuilder turns it into a file
 * that BeCursor walks field by field. The model pool and the ready-made ped and prop models are
 * static, so a suite fixture must set them up before the tests that use them. One closing test
 * ties the sides together by requiring the file builder and the game to pack a coordinate to the
 * same number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/MemoryMgr.h"
#include "game/core/Pools.h"
#include "game/world/Building.h"
#include "game/collision/ColModel.h"
#include "game/world/TempColModels.h"
#include "formats/ColModelFile.h"

namespace {

// Coordinates are stored as 16-bit counts of 1/128. 2.999 times 128 is 383.87, which is cut to 383
// and comes back as 2.9921875. The cut goes toward zero, so -2.999 gives -383, not -384, and
// -0.0078 gives 0. Values beyond the 16-bit range stick at its ends: 1000 is stored as 32767.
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
        // The value goes into both x and z so that two components are checked against the same
        // stored number.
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
    // A point exactly on a face counts as outside when no second argument is given, and as inside
    // when 0.0f is passed.
    EXPECT_FALSE(box.PointInBox(onFace));
    EXPECT_TRUE(box.PointInBox(onFace, 0.0f));
    // The 2D form ignores height, so z 99 does not matter for a box that ends at z 1.
    EXPECT_TRUE(box.PointInBox2D(CVector(0.5f, 0.5f, 99.0f)));
    EXPECT_EQ(CBox::DistanceSqr2D(box.m_min, box.m_max, CVector2D(0.5f, 0.5f)), 0.0f);
    // The nearest point of the rectangle to (3, -2) is (1, 0), so the squared distance is 2*2 +
    // 2*2 = 8. A point inside gives 0.
    EXPECT_FLOAT_EQ(CBox::DistanceSqr2D(box.m_min, box.m_max, CVector2D(3.0f, -2.0f)), 8.0f);

    // A triangle has edges 0 to 2, and stepping past either end wraps round.
    EXPECT_EQ(CColTriLinkInfo::GetNextLinkIdx(2), 0);
    EXPECT_EQ(CColTriLinkInfo::GetPreviousLinkIdx(0), 2);
    CColTriLinkInfo links;
    // The same neighbour sits on edges 0 and 2, so the search must answer the first match. An id
    // on none of the edges gives -1.
    links.SetLinks(7, 9, 7);
    EXPECT_EQ(links.GetLinkIdx(7), 0);
    EXPECT_EQ(links.GetLinkIdx(8), -1);
    CColModel a, b;
    b.m_linkId = 3;
    // Within one model the link is the bare triangle index. Towards another model, that model's
    // link id goes into the upper 16 bits: 3 * 65536 + 5 = 196613.
    EXPECT_EQ(CColTriLinkInfo::GetLinkId(&a, &a, 5), 5u);
    EXPECT_EQ(CColTriLinkInfo::GetLinkId(&a, &b, 5), 196613u);
}

TEST(ColPrimitives, SphereRayGivesBothCrossingsAndMissesLeaveOutputs) {
    CColSphere s(CVector(0, 10, 0), 2.0f);
    CVector entry(7, 7, 7), exit(7, 7, 7);
    // This ray runs along x = 5 and passes the centre line at distance 5, more than the radius of
    // 2. The sevens are markers that show whether a miss writes to the outputs.
    EXPECT_FALSE(s.IntersectRay({5, 0, 0}, {0, 1, 0}, entry, exit));
    EXPECT_EQ(entry, CVector(7, 7, 7));
    // Along the y axis the ray meets the sphere at 10 - 2 and 10 + 2, so entry is 8 and exit is
    // 12.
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
    // Unknown names, a name in the wrong letter case and a null pointer give the same -1, while 0
    // is a real surface, so callers must compare with -1 and not with zero.
    EXPECT_EQ(ColPoint_SurfaceTypeEnum::GetType("ped"), -1);
    EXPECT_EQ(ColPoint_SurfaceTypeEnum::GetType(nullptr), -1);
}

// Builds the in-memory model a loader makes of a description: arrays from
// the memory manager, vertices compressed, moved in at once.
CColModel* ModelFromDescription(const formats::ColModelDesc& d) {
    // The model comes from a fixed pool, and new gives null once that is full, so callers check
    // the result before use.
    auto* model = new CColModel();
    if (model == nullptr) return nullptr;
    // The arrays are filled in a local CColData first and pass to the model's own data in one
    // MoveFrom, so the model is not seen half filled.
    CColData side;
    side.m_numVertices = static_cast<int32_t>(d.vertices.size());
    side.m_pVertices =
        static_cast<CompressedVector*>(CColData::AllocArray(d.vertices.size(), sizeof(CompressedVector)));
    for (size_t i = 0; i < d.vertices.size(); ++i) {
        side.m_pVertices[i] = CompressTranslationVector({d.vertices[i][0], d.vertices[i][1], d.vertices[i][2]});
    }
    // The counts are narrowed: 16 bits signed for triangles, 8 bits signed for spheres and boxes.
    // A description passed here must therefore stay within 127 spheres and 127 boxes, because
    // nothing checks it.
    side.m_numTriangles = static_cast<int16_t>(d.triangles.size());
    side.m_pTriangles = static_cast<CColTriangle*>(CColData::AllocArray(d.triangles.size(), sizeof(CColTriangle)));
    for (size_t i = 0; i < d.triangles.size(); ++i) {
        const formats::ColTriangleDesc& t = d.triangles[i];
        side.m_pTriangles[i].Set(t.a, t.b, t.c, t.surface);
    }
    side.m_numSpheres = static_cast<int8_t>(d.spheres.size());
    side.m_pSpheres = static_cast<CColSphere*>(CColData::AllocArray(d.spheres.size(), sizeof(CColSphere)));
    for (size_t i = 0; i < d.spheres.size(); ++i) {
        const formats::ColSphereDesc& sp = d.spheres[i];
        side.m_pSpheres[i].Set(sp.radius, CVector(sp.centre[0], sp.centre[1], sp.centre[2]), sp.surface, sp.piece);
    }
    side.m_numBoxes = static_cast<int8_t>(d.boxes.size());
    side.m_pBoxes = static_cast<CColBox*>(CColData::AllocArray(d.boxes.size(), sizeof(CColBox)));
    for (size_t i = 0; i < d.boxes.size(); ++i) {
        const formats::ColBoxDesc& b = d.boxes[i];
        side.m_pBoxes[i].Set({b.min[0], b.min[1], b.min[2]}, {b.max[0], b.max[1], b.max[2]}, b.surface, b.piece);
    }
    model->m_pColData = new CColData();
    model->m_pColData->MoveFrom(side);
    // Worked out after the data is attached, so that the flag reflects the volumes just moved in.
    model->m_hasVolumes = model->HasCollisionData() ? 1 : 0;
    return model;
}

// One triangle (0,0,0) (2,0,0) (0,0,4) and one sphere.
formats::ColModelDesc OneTriangleDescription() {
    formats::ColModelDesc d;
    d.name = "reedbank_post";
    d.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 0, 4}};
    // The first three numbers are vertex indices, the fourth is the surface.
    d.triangles = {{0, 1, 2, 3}};
    formats::ColSphereDesc sphere;
    sphere.centre[0] = 5;
    sphere.centre[2] = 3;
    sphere.radius = 0.5f;
    sphere.surface = 1;
    d.spheres = {sphere};
    return d;
}

CColModel* OneTriangleModel() { return ModelFromDescription(OneTriangleDescription()); }

// Creates the pools once for the suite. Allocating a CColModel takes a place in ms_pColModelPool,
// so this has to run first.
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
    // With the limit at z 1, the sloping edge from (2,0,0) to (0,0,4) is cut at x 1.5, but the
    // vertex at x 2 lies below the limit and still sets the maximum.
    ASSERT_TRUE(model->m_pColData->GetCollisionBoundingBoxLimitZ(min, max, 1.0f));
    // The sphere starts at z 2.5, above the limit; the triangle's edges are
    // cut at z 1.
    EXPECT_FLOAT_EQ(min.x, 0.0f);
    // Had the sphere been counted, this would be 5.5, its centre at x 5 plus its radius of 0.5.
    EXPECT_FLOAT_EQ(max.x, 2.0f);
    EXPECT_FLOAT_EQ(max.z, 1.0f);
    delete model;
}

TEST_F(ColModelPool, LimitZBelowEverythingLeavesTheStartValues) {
    CColModel* model = OneTriangleModel();
    ASSERT_NE(model, nullptr);
    // Without triangles only the sphere remains, and it lies wholly above the limit of -5, so
    // nothing widens the box.
    model->m_pColData->m_numTriangles = 0;
    CVector min, max;
    // True does not promise a usable box. Here the result is still inverted, with the minimum at
    // 1e11 and the maximum at -1e11, while data with no volumes at all gives false.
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
    // A quarter turn takes local +x to world +y, so vertex 1 at (2,0,0) lands at (100, 202, 10).
    // Vertex 2 only gains height: 10 + 4 = 14.
    owner->SetHeading(static_cast<float>(M_PI / 2));
    model->SetEntity(owner);
    ASSERT_TRUE(model->GetTriPoints(0, pts));
    EXPECT_NEAR(pts[1].x, 100.0f, 1e-4f);
    EXPECT_NEAR(pts[1].y, 202.0f, 1e-4f);
    EXPECT_NEAR(pts[2].z, 14.0f, 1e-4f);
    // The model has one triangle, so index 1 is just past the end. Both it and a negative index
    // are refused.
    EXPECT_FALSE(model->GetTriLinkPoints(a, b, 1, 0));
    EXPECT_FALSE(model->GetTriLinkPoints(a, b, -1, 0));
    ASSERT_TRUE(model->GetTriLinkPoints(a, b, 0, 2));  // vertex 2 to vertex 0
    EXPECT_NEAR(a.z, 14.0f, 1e-4f);
    EXPECT_NEAR(b.z, 10.0f, 1e-4f);
    // The world point is taken back through the owner's placement before it is stored: 3 units
    // along world y from the owner become local (3, 0, 0). The tolerance is 0.01 because packing
    // works in steps of 1/128, about 0.008.
    model->SetWorldPoint(1, CVector(100.0f, 203.0f, 10.0f));
    EXPECT_NEAR(model->GetWorldPoint(1).y, 203.0f, 1e-2f);
    CVector local;
    model->GetTrianglePoint(local, 1);
    EXPECT_NEAR(local.x, 3.0f, 1e-2f);
    model->GetTrianglePoint(local, 99);  // out of the array: the origin
    EXPECT_EQ(local, CVector());
    // A link with nothing in its upper 16 bits stays inside the model, matching how GetLinkId
    // builds links.
    EXPECT_EQ(model->GetLinkedColModel(0), model);
    // The owner is detached before it is deleted, so that the model does not refer to an entity
    // that is gone.
    model->SetEntity(nullptr);
    delete owner;
    delete model;
}

TEST_F(ColModelPool, FullPoolGivesNull) {
    std::vector<CColModel*> taken;
    // Allocates until new answers null, which relies on the pool's operator new reporting a full
    // pool that way and not by throwing.
    for (CColModel* m = new CColModel(); m != nullptr; m = new CColModel()) taken.push_back(m);
    EXPECT_FALSE(taken.empty());
    EXPECT_EQ(CPools::ms_pColModelPool->GetNoOfUsedSpaces(), CPools::ms_pColModelPool->GetSize());
    // The pool is shared by the whole suite, so each place has to be given back or later tests
    // could not create a model.
    for (CColModel* m : taken) delete m;
}

TEST(ColPoint, NewPointIsFarWithNoEntity) {
    CColPoint p;
    // This is the largest finite float, so a real hit compared by depth is nearer than an unused
    // point.
    EXPECT_EQ(p.m_depth, 3.4028235e38f);
    EXPECT_EQ(p.m_pEntity.Get(), nullptr);
    CStoredCollPoly poly;
    EXPECT_EQ(poly.m_triIndex, -1);
    EXPECT_FALSE(poly.m_valid);
}

// The ready-made models are static members filled by Initialise. The tests share them, and
// BuildSpecificPedCollision rewrites one of them in place.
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
    // The origin is at the feet. The box reaches 0.35 sideways, and 1.55 + 0.35 gives its top of
    // 1.9, so the highest sphere just fits under it.
    EXPECT_EQ(ped.m_pColData->m_pSpheres[0].m_center, CVector(0, 0, 0.35f));
    EXPECT_EQ(ped.m_pColData->m_pSpheres[2].m_center, CVector(0, 0, 1.55f));
    // The number that the name PED gives in the surface table.
    EXPECT_EQ(ped.m_pColData->m_pSpheres[1].m_data.m_surface, 26);
    EXPECT_EQ(ped.m_boundingBox.m_max, CVector(0.35f, 0.35f, 1.9f));

    const CColData* combat = CTempColModels::ms_colModelPed1_PlayerCombatAndSwimming.m_pColData;
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->m_numSpheres, 4);
    EXPECT_FLOAT_EQ(combat->m_pSpheres[3].GetRadius(), 0.54f);
    ASSERT_NE(combat->m_pLines, nullptr);  // carried, but no test sees them
    // The count is 0 although the array holds at least two lines, so code that loops on the count
    // passes over them.
    EXPECT_EQ(combat->m_numLines, 0);
    EXPECT_FLOAT_EQ(combat->m_pLines[1].m_end.x, 0.707f);

    const CColData* ground = CTempColModels::ms_colModelPedGroundHit.m_pColData;
    EXPECT_EQ(ground->m_pSpheres[0].m_data.m_piece, 4);
    EXPECT_EQ(ground->m_pSpheres[3].m_data.m_piece, 6);
    EXPECT_FLOAT_EQ(ground->m_pSpheres[3].GetRadius(), 0.3f);
    EXPECT_EQ(CTempColModels::ms_colModelProp.m_pColData->m_pSpheres[0].m_data.m_surface, 18);
    const CColData* sec3 = CTempColModels::ms_colModelSecondaryProp3.m_pColData;
    // Stops here on a wrong count, because the next lines read the second box.
    ASSERT_EQ(sec3->m_numBoxes, 2);
    EXPECT_EQ(sec3->m_pBoxes[1].m_min, CVector(1.185f, 0, 0));
    EXPECT_EQ(sec3->m_pBoxes[1].m_data.m_surface, 18);
}

TEST_F(TempColModels, SpecificModelReachIsFarthestSphereDistancePlusItsOwnRadius) {
    CVector centres[6];
    float radii[6];
    // All six spheres start at the ped's own position with radius 0.35, so that moving one of them
    // alone decides the reach.
    for (int i = 0; i < 6; ++i) {
        centres[i] = CVector(10.0f, 20.0f, 0.0f);
        radii[i] = 0.35f;
    }
    // Facing +x (heading -pi/2): world +x is the ped's forward (+y).
    centres[2] = CVector(10.5f, 20.0f, 0.0f);
    radii[2] = 0.2f;
    // Centres come in as world positions and are turned into the ped's own frame. Sphere 2 is 0.5
    // away along world x, which becomes local (0, 0.5, 0).
    CTempColModels::BuildSpecificPedCollision(CVector(10, 20, 0), static_cast<float>(-M_PI / 2), centres, radii);
    const CColModel& m = CTempColModels::ms_colModelPed1_specific;
    EXPECT_NEAR(m.m_pColData->m_pSpheres[2].m_center.y, 0.5f, 1e-5f);
    EXPECT_NEAR(m.m_pColData->m_pSpheres[2].m_center.x, 0.0f, 1e-5f);
    // The farthest sphere is 0.5 away with radius 0.2, giving 0.7. The box takes the same reach
    // sideways and upward, but its bottom stays at z 0.
    EXPECT_NEAR(m.m_boundingSphere.GetRadius(), 0.7f, 1e-5f);
    EXPECT_NEAR(m.m_boundingBox.m_min.x, -0.7f, 1e-5f);
    EXPECT_EQ(m.m_boundingBox.m_min.z, 0.0f);
    EXPECT_NEAR(m.m_boundingBox.m_max.z, 0.7f, 1e-5f);

    // All at the origin: the first sphere gives the reach.
    for (int i = 0; i < 6; ++i) centres[i] = CVector(10, 20, 0);
    radii[0] = 0.1f;
    CTempColModels::BuildSpecificPedCollision(CVector(10, 20, 0), 0.0f, centres, radii);
    // All distances tie at 0, so sphere 0 is the one used, and its 0.1 is the reach although the
    // other radii are larger.
    EXPECT_NEAR(m.m_boundingSphere.GetRadius(), 0.1f, 1e-6f);
}

// Reads the written bytes back field by field, big-endian.
class BeCursor {
public:
    explicit BeCursor(const std::vector<uint8_t>& b) : m_b(b) {}
    size_t at() const { return m_at; }
    // Past the end it answers 0xEE and stays put, so a file that is too short shows up as wrong
    // values and not as a read outside the vector.
    uint8_t u8() { return m_at < m_b.size() ? m_b[m_at++] : 0xEE; }
    uint16_t u16() { return static_cast<uint16_t>((u8() << 8) | u8()); }
    uint32_t u32() {
        // The high half is read in its own statement, which fixes the order of the two reads.
        const uint32_t hi = u16();
        return (hi << 16) | u16();
    }
    float f32() {
        const uint32_t bits = u32();
        float f;
        // The bits are copied, not cast through a pointer, which the aliasing rules would forbid.
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    std::string text(size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(u8()));
        return s;
    }
    // Does not stop at the end of the data. A skip too far shows in at() and in later reads.
    void skip(size_t n) { m_at += n; }

private:
    // Only a reference is held, so the vector must outlive the cursor.
    const std::vector<uint8_t>& m_b;
    size_t m_at = 0;
};

// Sets a few recognisable values in each kind of record and leaves the rest at their defaults, so
// that a field written at the wrong place is noticed.
formats::ColModelDesc FullDescription() {
    formats::ColModelDesc d;
    d.name = "mossgate_wall";
    d.sphereCentre[0] = 1.5f;
    d.sphereRadius = 9.0f;
    d.boxMin[0] = -4.0f;
    d.boxMax[2] = 6.0f;
    formats::ColSphereDesc sphere;
    sphere.centre[1] = -2.0f;
    sphere.radius = 0.75f;
    sphere.surface = 12;
    sphere.piece = 3;
    d.spheres = {sphere};
    formats::ColLineDesc line;
    line.end[2] = 1.0f;
    d.lines = {line};
    formats::ColBoxDesc box;
    box.min[0] = -1.0f;
    box.max[1] = 2.5f;
    box.surface = 40;
    box.piece = 2;
    d.boxes = {box};
    // The fourth vertex packs to -320, 384 and 32. The fifth lies beyond the packed range on two
    // axes, to reach both limits.
    d.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-2.5f, 3.0f, 0.25f}, {300.0f, -300.0f, 0}};
    d.triangles = {{0, 1, 2, 7}, {2, 3, 4, 9}};
    d.linkId = 0x1234;
    // One triple for each triangle, one number for each edge. A description where these counts
    // differ is refused by Add.
    d.links = {{{1, 2, 3}}, {{4, 5, 6}}};
    return d;
}

TEST(ColModelWriter, EntryLayoutFollowsTagVersionAndModelType) {
    using formats::ColTag;
    struct Case {
        ColTag tag;
        int32_t version;
        int16_t type;
        const char* tagText;
        size_t versionBytes;
        size_t triangleBytes;
        bool compressed;
    };
    // The tag alone does not settle the triangle size. COL3 uses 12 bytes at version 3 with type
    // 3, but 8 at version 4 or with type 1.
    const Case cases[] = {
        {ColTag::Coll, 7, 3, "COLL", 0, 16, false}, {ColTag::Col2, 1, 3, "COL2", 4, 20, true},
        {ColTag::Col2, 2, 1, "COL2", 4, 20, true},  {ColTag::Col3, 3, 3, "COL3", 4, 12, true},
        {ColTag::Col3, 4, 3, "COL3", 4, 8, true},   {ColTag::Col3, 3, 1, "COL3", 4, 8, true},
    };
    const formats::ColModelDesc d = FullDescription();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tagText) + " v" + std::to_string(c.version) + " t" + std::to_string(c.type));
        formats::ColFileBuilder file;
        ASSERT_TRUE(file.Add(d, {c.tag, c.version, c.type}));
        const std::vector<uint8_t>& b = file.Build();
        BeCursor r(b);
        EXPECT_EQ(r.text(4), c.tagText);
        // The length word does not count the tag or itself, hence the 8.
        EXPECT_EQ(r.u32(), b.size() - 8);
        // COL2 has one 32-bit version word, COL3 has version and type as two 16-bit halves, and
        // COLL goes straight to the name.
        if (c.tag == ColTag::Col2) {
            EXPECT_EQ(r.u32(), static_cast<uint32_t>(c.version));
        }
        if (c.tag == ColTag::Col3) {
            EXPECT_EQ(r.u16(), c.version);
            EXPECT_EQ(r.u16(), c.type);
        }
        EXPECT_EQ(r.at(), 8 + c.versionBytes);
        EXPECT_EQ(r.text(13), "mossgate_wall");
        EXPECT_EQ(r.u8(), 0);
        // The name block is 24 bytes: 13 letters, the closing zero and these 10, the last four of
        // which hold the model index.
        r.skip(10);
        // Bounding record.
        EXPECT_EQ(r.f32(), 1.5f);
        r.skip(8);
        EXPECT_EQ(r.f32(), 9.0f);
        EXPECT_EQ(r.f32(), -4.0f);
        // The bounding record is 48 bytes: centre and radius, then minimum and maximum corners of
        // four words each. This skips the rest of the minimum, the next skip the x and y of the
        // maximum.
        r.skip(12);
        r.skip(8);
        EXPECT_EQ(r.f32(), 6.0f);
        r.skip(4);
        // Spheres.
        EXPECT_EQ(r.u32(), 1u);
        r.skip(4);
        EXPECT_EQ(r.f32(), -2.0f);
        r.skip(4);
        EXPECT_EQ(r.f32(), 0.75f);
        EXPECT_EQ(r.u8(), 12);
        EXPECT_EQ(r.u8(), 3);
        r.skip(2);
        // Lines: 32 bytes each.
        EXPECT_EQ(r.u32(), 1u);
        // The start point takes 16 bytes, then come x and y of the end, so its z is at byte 24.
        r.skip(24);
        EXPECT_EQ(r.f32(), 1.0f);
        r.skip(4);
        // Boxes.
        EXPECT_EQ(r.u32(), 1u);
        EXPECT_EQ(r.f32(), -1.0f);
        // Twelve bytes finish the minimum corner and four pass over x of the maximum, which leads
        // to its y.
        r.skip(12 + 4);
        EXPECT_EQ(r.f32(), 2.5f);
        r.skip(8);
        EXPECT_EQ(r.u8(), 40);
        EXPECT_EQ(r.u8(), 2);
        r.skip(2);
        // Vertices.
        EXPECT_EQ(r.u32(), 5u);
        const size_t vertexStart = r.at();
        if (c.compressed) {
            // Packed vertices take 6 bytes each, so this passes the first three.
            r.skip(3 * 6);
            EXPECT_EQ(static_cast<int16_t>(r.u16()), -320);
            EXPECT_EQ(static_cast<int16_t>(r.u16()), 384);
            EXPECT_EQ(static_cast<int16_t>(r.u16()), 32);
            EXPECT_EQ(static_cast<int16_t>(r.u16()), 32767);  // beyond the range: held at the ends
            EXPECT_EQ(static_cast<int16_t>(r.u16()), -32768);
            r.skip(2);
            EXPECT_EQ(r.u16(), 0);  // 30 bytes padded to 32
            EXPECT_EQ(r.at() - vertexStart, 32u);
        } else {
            // Unpacked vertices take 16 bytes each, the fourth word being filler, and 300 is
            // written without being held to a range.
            r.skip(3 * 16);
            EXPECT_EQ(r.f32(), -2.5f);
            EXPECT_EQ(r.f32(), 3.0f);
            EXPECT_EQ(r.f32(), 0.25f);
            r.skip(4 + 16);
        }
        // Triangles.
        EXPECT_EQ(r.u32(), 2u);
        const size_t triStart = r.at();
        // The two short forms store 16-bit vertex indices, the 16 and 20 byte forms 32-bit ones.
        const bool narrow = c.triangleBytes <= 12;
        EXPECT_EQ(narrow ? r.u16() : r.u32(), 0u);
        EXPECT_EQ(narrow ? r.u16() : r.u32(), 1u);
        EXPECT_EQ(narrow ? r.u16() : r.u32(), 2u);
        EXPECT_EQ(r.u8(), 7);
        // Counts from the start of the triangle, so the filler is passed whatever its size: 1 byte
        // of 8, 5 of 12, 3 of 16 or 7 of 20.
        r.skip(triStart + c.triangleBytes - r.at());
        EXPECT_EQ(narrow ? r.u16() : r.u32(), 2u);
        EXPECT_EQ(narrow ? r.u16() : r.u32(), 3u);
        EXPECT_EQ(narrow ? r.u16() : r.u32(), 4u);
        EXPECT_EQ(r.u8(), 9);
        r.skip(triStart + 2 * c.triangleBytes - r.at());
        // Links.
        EXPECT_EQ(r.u32(), formats::kColLinksTag);
        EXPECT_EQ(r.u16(), 0x1234);
        r.skip(2);
        for (uint32_t v = 1; v <= 6; ++v) EXPECT_EQ(r.u32(), v);
        // Ending exactly at the size shows that nothing follows the links.
        EXPECT_EQ(r.at(), b.size());
    }
}

TEST(ColModelWriter, IndexNamedAndPathEntriesAndLimits) {
    formats::ColModelDesc d;
    d.modelIndex = 499;
    formats::ColFileBuilder file;
    ASSERT_TRUE(file.Add(d, {formats::ColTag::Coll, 0, 1}));
    file.Path({1, 2, 3, 4});
    const std::vector<uint8_t>& b = file.Build();
    BeCursor r(b);
    r.skip(8);
    EXPECT_EQ(r.u8(), 0);  // empty name: the block's last word is the index
    // One byte read and 19 skipped make up the 20-byte name field in front of the index.
    r.skip(19);
    EXPECT_EQ(r.u32(), 499u);
    // Bounding record, four zero counts (spheres, lines, boxes, vertices) and
    // the triangle count.
    r.skip(48 + 5 * 4);
    EXPECT_EQ(r.text(4), "PATH");
    // The path section has its own tag and length, and its four bytes are the last in the file.
    EXPECT_EQ(r.u32(), 4u);
    EXPECT_EQ(r.at() + 4, b.size());

    const size_t before = b.size();
    formats::ColModelDesc tooMany;
    // One more than a signed 8-bit count can hold.
    tooMany.spheres.resize(128);
    EXPECT_FALSE(file.Add(tooMany));
    formats::ColModelDesc longName;
    // The name field is 20 bytes including the closing zero, so 20 letters are refused and 19,
    // tried at the end, fit.
    longName.name = std::string(20, 'x');
    EXPECT_FALSE(file.Add(longName));
    formats::ColModelDesc badLinks = FullDescription();
    badLinks.links.pop_back();
    EXPECT_FALSE(file.Add(badLinks));
    // The three refused entries must leave nothing behind, not even a partly written header.
    EXPECT_EQ(file.Build().size(), before);
    longName.name.pop_back();
    EXPECT_TRUE(file.Add(longName));
}

// The builder has its own packing function, so it is compared with the game's over cuts toward
// zero, both signs and both limits. If they drifted apart, written files would load with shifted
// vertices.
TEST(ColModelWriter, CompressesVerticesAsTheGameDoes) {
    for (float v : {0.0f, 1.0f, -0.0078f, 2.999f, -2.999f, 255.99f, -256.0f, 1000.0f, -1000.0f}) {
        EXPECT_EQ(formats::CompressColCoordinate(v), CompressTranslationVector(CVector(v, 0, 0)).x) << v;
    }
}

}  // namespace
