// Ground shadows: static shadows kept while renewed and rebuilt when moved,
// lingering or freed, faded with distance, the intensity floor of stored
// shadows, clipping onto building triangles, identities from pool slots and
// the missing textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/visuals/Shadows.h"
#include "game/world/Building.h"
#include "game/world/WorldQueryFixture.h"
#include "support/StandIns.h"
#include "support/RenderTestSupport.h"

namespace {

// The test of steep triangles also takes the two numbers after this one for its own models.
constexpr int kShadowFloorModel = 4101;
constexpr uint32_t kShadowId = 0x20016;

// A camera standing at a point of the ground, looking north.
class ShadowCameraDouble : public standins::CameraServiceForwarder {
public:
    const CVector& Position() const override { return m_pos; }
    // Nothing is ever out of view, so distance is the only thing about the camera that can leave a
    // shadow out.
    bool IsSphereVisible(const CVector&, float) const override { return true; }
    CVector m_pos;
};

// Gives each test an empty set of shadows, a fixed clock, a camera it can move and one floor to
// receive shadows. The camera and the clock are global, so both are put back at the end.
class GroundShadows : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        rendertest::ResetRenderWorld();
        // The service in use must be fetched before the double replaces it; fetched afterwards,
        // the double would forward to itself.
        camera_.m_inner = &CameraService();
        SetCameraService(&camera_);
        Shadows::Init();
        savedTime_ = CTimer::m_snTimeInMilliseconds;
        // A fixed start, so a test can set exact ages by adding to it.
        CTimer::m_snTimeInMilliseconds = 100000;
        // A 20 x 20 floor at height 0 round the origin.
        std::vector<coltest::Tri> tris;
        coltest::Floor(tris, -10.0f, -10.0f, 10.0f, 10.0f, 0.0f);
        floor_ = coltest::MakeModel({{}, {}, {}, tris});
        AddModel(kShadowFloorModel, MODELINFO_SIMPLE, CopyModel(floor_->col));
        Place<CBuilding>(kShadowFloorModel, CVector(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override {
        Shadows::Init();  // frees every shadow
        CTimer::m_snTimeInMilliseconds = savedTime_;
        // camera_ dies with the fixture, so the global service must stop pointing at it first.
        SetCameraService(camera_.m_inner);
        QueryWorld::TearDown();
    }
    // The fixture's collision models are deleted with the test; a copy
    // sharing nothing with the holder.
    static CColModel* CopyModel(const CColModel& from) {
        // Copies only the bounds, vertices and triangles. A source model with spheres, boxes or
        // lines would lose them here.
        auto* model = new CColModel();
        model->m_boundingBox = from.m_boundingBox;
        model->m_boundingSphere = from.m_boundingSphere;
        model->m_hasVolumes = 1;
        auto* data = new CColData();
        const CColData& src = *from.m_pColData;
        data->m_numTriangles = src.m_numTriangles;
        data->m_numVertices = src.m_numVertices;
        // Fresh arrays of the same size, so that deleting one model leaves the other's vertices
        // and triangles alone.
        data->m_pVertices = coltest::Array<CompressedVector>(size_t(src.m_numVertices));
        std::copy(src.m_pVertices, src.m_pVertices + src.m_numVertices, data->m_pVertices);
        data->m_pTriangles = coltest::Array<CColTriangle>(size_t(src.m_numTriangles));
        std::copy(src.m_pTriangles, src.m_pTriangles + src.m_numTriangles, data->m_pTriangles);
        model->m_pColData = data;
        return model;
    }
    // The axes (1, 0) and (0, 1) reach one unit to each side, giving a 2 x 2 square round the
    // point. The result is false when nothing receives the shadow but true when distance culls it,
    // so a test must ask SlotOf whether a shadow is really held.
    static bool AddAt(const CVector& at, float drawDistance = 0.0f, bool lingers = false, int16_t intensity = 128,
                      uint32_t id = kShadowId) {
        return Shadows::AddStaticShadow(id, 1, nullptr, &at, 1.0f, 0.0f, 0.0f, 1.0f, intensity, 200, 200, 200, 4.0f,
                                        1.0f, drawDistance, lingers, 0.1f);
    }
    static int SlotOf(uint32_t id) {
        for (int i = 0; i < Shadows::kMaxStaticShadows; ++i) {
            // The id alone is not enough: a slot counts as used only while it holds polygons.
            if (Shadows::StaticShadow(i).m_nId == id && Shadows::StaticShadow(i).m_pPolyBunch != nullptr) return i;
        }
        return -1;
    }

    ShadowCameraDouble camera_;
    std::unique_ptr<coltest::Model> floor_;
    uint32_t savedTime_ = 0;
};

TEST_F(GroundShadows, ARestingShadowKeepsItsPolygonsAndAMovedOneIsRebuilt) {
    ASSERT_TRUE(AddAt(CVector(0.0f, 0.0f, 1.0f)));
    const int slot = SlotOf(kShadowId);
    ASSERT_GE(slot, 0);
    // The 2 x 2 square falls on both floor triangles.
    EXPECT_EQ(Shadows::PolyCount(slot), 2);
    // Kept as an address: finding the same bunch later proves that the polygons were not rebuilt.
    const CPolyBunch* kept = Shadows::StaticShadow(slot).m_pPolyBunch;
    for (const CPolyBunch* b = kept; b != nullptr; b = b->m_pNext) {
        for (int k = 0; k < b->m_nNumVerts; ++k) {
            EXPECT_LE(std::fabs(b->m_aVerts[k].x), 1.0001f);
            EXPECT_LE(std::fabs(b->m_aVerts[k].y), 1.0001f);
            EXPECT_NEAR(b->m_aVerts[k].z, 0.0f, 1e-3f);  // on the floor
            EXPECT_LE(b->m_aU[k], 200);
        }
    }
    // Counted with the first shadow in place, as the measure for both renewals below.
    const int freeBunches = Shadows::FreePolyBunches();

    ASSERT_TRUE(AddAt(CVector(0.05f, 0.05f, 1.0f)));  // within the tolerance
    EXPECT_EQ(Shadows::StaticShadow(slot).m_pPolyBunch, kept);
    // The stored position stays where the polygons were built and does not follow the small step.
    EXPECT_EQ(Shadows::StaticShadow(slot).m_vecPosn, CVector(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Shadows::FreePolyBunches(), freeBunches);

    ASSERT_TRUE(AddAt(CVector(0.5f, 0.0f, 1.0f)));  // moved: rebuilt in its slot
    EXPECT_EQ(SlotOf(kShadowId), slot);
    EXPECT_EQ(Shadows::StaticShadow(slot).m_vecPosn, CVector(0.5f, 0.0f, 1.0f));
    // The moved square still falls on both floor triangles and needs as many bunches as before, so
    // an equal count means that the old ones were returned.
    EXPECT_EQ(Shadows::FreePolyBunches(), freeBunches);  // the old bunches came back

    // Off the building nothing receives it, and the slot stays free.
    EXPECT_FALSE(AddAt(CVector(40.0f, 40.0f, 1.0f), 0.0f, false, 128, kShadowId + 1));
    EXPECT_EQ(SlotOf(kShadowId + 1), -1);
}

TEST_F(GroundShadows, UnrenewedShadowsAreFreedAtOnceOrLingerFiveSeconds) {
    struct Case {
        bool lingers;
        uint32_t after;
        bool kept;
    };
    // The limit is inclusive: a lingering shadow is still there at 5000 ms and gone at 5001. One
    // that does not linger goes at the next update without a renewal, even with no time passed.
    const Case cases[] = {{false, 0, false}, {true, 5000, true}, {true, 5001, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        CTimer::m_snTimeInMilliseconds = 100000;
        ASSERT_TRUE(AddAt(CVector(0.0f, 0.0f, 1.0f), 0.0f, c.lingers));
        // This update uses up the renewal made by AddAt; the next one finds the shadow not
        // renewed.
        Shadows::UpdateStaticShadows();  // renewed this frame: kept
        ASSERT_GE(SlotOf(kShadowId), 0);
        CTimer::m_snTimeInMilliseconds = 100000 + c.after;
        Shadows::UpdateStaticShadows();
        EXPECT_EQ(SlotOf(kShadowId) >= 0, c.kept);
        Shadows::Init();
    }
    EXPECT_EQ(Shadows::FreePolyBunches(), Shadows::kNumPolyBunches);
}

TEST_F(GroundShadows, LightPoolsFadeOverTheLastQuarterOfTheirDistance) {
    struct Case {
        float distance, drawDistance;
        int intensity;  // -1: not added
    };
    // The fade covers the last 27 / 4 = 6.75 units, so it starts at 20.25. At 23.625 there are
    // 3.375 units left, half of the stretch, and 128 becomes 64; at 27 nothing is left and the
    // shadow is not added.
    const Case cases[] = {
        {10.0f, 27.0f, 128}, {20.25f, 27.0f, 128}, {23.625f, 27.0f, 64}, {27.0f, 27.0f, -1},
        {500.0f, 0.0f, 128},  // no draw distance: never faded nor culled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The camera stands 20 up, yet the distance counts along the ground only. With the height
        // included, the first case would be over 21 units away and already fading.
        camera_.m_pos = CVector(0.0f, -c.distance, 20.0f);
        // True even for the culled case; only the slot tells the two apart.
        ASSERT_TRUE(AddAt(CVector(0.0f, 0.0f, 1.0f), c.drawDistance));
        const int slot = SlotOf(kShadowId);
        if (c.intensity < 0) {
            EXPECT_EQ(slot, -1);
        } else {
            ASSERT_GE(slot, 0);
            EXPECT_NEAR(Shadows::StaticShadow(slot).m_nIntensity, c.intensity, 1);
            // The colour fades along with the intensity: at 64 the red of 200 becomes 64 * 200 /
            // 128 = 100. The tolerance of 1 allows for rounding.
            EXPECT_NEAR(Shadows::StaticShadow(slot).m_nRed, c.intensity * 200 / 128, 1);
        }
        // Every case uses the same id, so without this the next one would renew the old shadow
        // instead of adding its own.
        Shadows::Init();
    }
}

TEST_F(GroundShadows, StoredShadowsNeedIntensityAboveTenAndRoom) {
    const CVector at(0.0f, 0.0f, 1.0f);
    // An intensity of 10 is still refused; the 11 used below is the lowest accepted.
    Shadows::AddStoredShadow(1, nullptr, &at, 1.0f, 0.0f, 0.0f, 1.0f, 10, 1, 1, 1, 4.0f);
    EXPECT_EQ(Shadows::StoredShadowCount(), 0);
    // Stored shadows have no identity, so equal calls each take a place. The one call beyond the
    // limit is dropped.
    for (int i = 0; i < Shadows::kMaxStoredShadows + 1; ++i) {
        Shadows::AddStoredShadow(1, nullptr, &at, 1.0f, 0.0f, 0.0f, 1.0f, 11, 1, 1, 1, 4.0f);
    }
    EXPECT_EQ(Shadows::StoredShadowCount(), Shadows::kMaxStoredShadows);
    Shadows::RenderStoredShadows();  // the frame's shadows are gone once drawn
    EXPECT_EQ(Shadows::StoredShadowCount(), 0);
}

TEST_F(GroundShadows, TrianglesFacingDownOrTooSteepReceiveNothing) {
    constexpr int kUnderside = kShadowFloorModel + 1, kWall = kShadowFloorModel + 2;
    // The floor's first triangle wound the other way, and a wall.
    AddModel(kUnderside, MODELINFO_SIMPLE,
             query_fixture::TriangleModel(CVector(20.0f, 0.0f, 0.0f), CVector(30.0f, 0.0f, 0.0f),
                                          CVector(20.0f, 10.0f, 0.0f)));
    // All three points have x = 40, so the triangle stands upright.
    AddModel(kWall, MODELINFO_SIMPLE,
             query_fixture::TriangleModel(CVector(40.0f, 0.0f, -2.0f), CVector(40.0f, 10.0f, 0.0f),
                                          CVector(40.0f, 0.0f, 2.0f)));
    Place<CBuilding>(kUnderside, CVector(0.0f, 0.0f, 0.0f));
    Place<CBuilding>(kWall, CVector(0.0f, 0.0f, 0.0f));
    // The square from (21, 1) to (23, 3) lies wholly inside the triangle, so only the way it faces
    // can refuse the shadow.
    EXPECT_FALSE(AddAt(CVector(22.0f, 2.0f, 1.0f), 0.0f, false, 128, 1));
    // The square reaches from x = 39 to 41 across the wall, so it is refused for the slope and not
    // for missing it.
    EXPECT_FALSE(AddAt(CVector(40.0f, 2.0f, 1.0f), 0.0f, false, 128, 2));
    // A quad cut by a triangle corner leaves up to seven points, all kept.
    EXPECT_TRUE(AddAt(CVector(9.5f, -9.5f, 1.0f), 0.0f, false, 128, 3));
    const int slot = SlotOf(3);
    ASSERT_GE(slot, 0);
    for (const CPolyBunch* b = Shadows::StaticShadow(slot).m_pPolyBunch; b != nullptr; b = b->m_pNext) {
        EXPECT_GE(b->m_nNumVerts, 3);
        EXPECT_LE(b->m_nNumVerts, CPolyBunch::kMaxVerts);
    }
}

TEST_F(GroundShadows, IdentitiesComeFromPoolSlotsNotAddresses) {
    // Both stand far from the floor at the origin, so they lend only their identities and receive
    // none of the shadows below.
    CEntity* a = Place<CBuilding>(kShadowFloorModel, CVector(100.0f, 100.0f, 0.0f));
    CEntity* b = Place<CBuilding>(kShadowFloorModel, CVector(200.0f, 100.0f, 0.0f));
    const uint32_t idA = Shadows::IdentityFor(a, 1), idB = Shadows::IdentityFor(b, 1);
    EXPECT_NE(idA, idB);
    // The second argument tells apart several shadows of one entity. The same pair must give the
    // same id each time, since a shadow is renewed by its id.
    EXPECT_NE(Shadows::IdentityFor(a, 2), idA);
    EXPECT_EQ(Shadows::IdentityFor(a, 1), idA);
    // Two lights of two entities keep two slots.
    ASSERT_TRUE(AddAt(CVector(0.0f, 0.0f, 1.0f), 0.0f, false, 128, idA));
    ASSERT_TRUE(AddAt(CVector(3.0f, 0.0f, 1.0f), 0.0f, false, 128, idB));
    EXPECT_NE(SlotOf(idA), SlotOf(idB));
}

TEST_F(GroundShadows, MissingTexturesAreNamedAndTheirShadowsLeftOut) {
    trace::Enable(true);
    // Drops what was traced before, so that the lines taken below come from this Init alone.
    trace::Clear();
    Shadows::Init();  // no "particle" dictionary here
    const std::vector<std::string> said = trace::Take();
    for (const char* name : {"shad_car", "shad_ped", "shad_bike", "shad_exp", "headlight", "lamp_shad_64"}) {
        EXPECT_NE(std::find(said.begin(), said.end(), std::string("Shadows::MissingTexture(") + name + ")"),
                  said.end())
            << name;
    }
    EXPECT_EQ(g_pShadowCarTex, nullptr);
    // Without a texture a shadow is kept but not drawn.
    const CVector at(0.0f, 0.0f, 1.0f);
    // An intensity of 100 is well above the floor for stored shadows, so this one is certain to be
    // waiting when they are rendered.
    Shadows::AddStoredShadow(1, g_pShadowCarTex, &at, 1.0f, 0.0f, 0.0f, 1.0f, 100, 1, 1, 1, 4.0f);
    ASSERT_TRUE(AddAt(at));
    Shadows::RenderStaticShadows();
    Shadows::RenderStoredShadows();
    // The stored list is emptied even though its shadow could not be drawn.
    EXPECT_EQ(Shadows::StoredShadowCount(), 0);
    // Depth writing must be on after both passes, or whatever is drawn next would leave no depth
    // behind.
    EXPECT_EQ(rendertest::StateValue(QVLRS_ZWRITE), 1);
}

}  // namespace
