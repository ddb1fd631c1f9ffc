// Occluders: which volumes become outlines (size on screen, depth, the near
// plane), which entities they hide, and the attribute zones' answers.
#include <gtest/gtest.h>

#include "base/Matrix.h"
#include "game/core/GameState.h"
#include "game/visuals/CullZones.h"
#include "game/visuals/Occlusion.h"
#include "game/world/Building.h"
#include "game/world/WorldQueryFixture.h"
#include "support/StandIns.h"

namespace {

constexpr int kOccludedModel = 4301;

// A camera at the origin, 1.5 up, looking north with a 70-degree view.
class OccluderCameraDouble : public standins::CameraServiceForwarder {
public:
    OccluderCameraDouble() {
        m_matrix.right = CVector(1.0f, 0.0f, 0.0f);
        m_matrix.forward = CVector(0.0f, 1.0f, 0.0f);
        m_matrix.up = CVector(0.0f, 0.0f, 1.0f);
        m_matrix.pos = CVector(0.0f, 0.0f, 1.5f);
    }
    const CVector& Position() const override { return m_matrix.pos; }
    const CMatrix& Matrix() const override { return m_matrix; }
    float FieldOfView() const override { return 70.0f; }
    CMatrix m_matrix;
};

class Occluders : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        camera_.m_inner = &CameraService();
        SetCameraService(&camera_);
        savedArea_ = CGameState::currArea;
        CGameState::currArea = 0;
        COcclusion::Init();
    }
    void TearDown() override {
        COcclusion::Init();
        CGameState::currArea = savedArea_;
        SetCameraService(camera_.m_inner);
        QueryWorld::TearDown();
    }
    // Brings every occluder near the camera into the frame's outlines.
    static void Process() {
        for (int i = 0; i < 1 + COcclusion::kMaxOccluders / 16; ++i) COcclusion::ProcessBeforeRendering();
    }

    OccluderCameraDouble camera_;
    int savedArea_ = 0;
};

TEST_F(Occluders, OnlyLargeNearEnoughOutlinesAreUsed) {
    struct Case {
        const char* what;
        float y, width, height;
        int area;
        bool active;
    };
    const Case cases[] = {
        {"a block ahead", 30.0f, 20.0f, 10.0f, 0, true},
        {"narrower than a tenth of the screen", 30.0f, 3.0f, 10.0f, 0, false},
        {"lower than 7 % of the screen", 30.0f, 20.0f, 1.5f, 0, false},
        {"deeper than 300", 320.0f, 400.0f, 200.0f, 0, false},
        {"behind the camera", -30.0f, 20.0f, 10.0f, 0, false},
        {"in another area", 30.0f, 20.0f, 10.0f, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COcclusion::Init();
        // Width runs east-west at heading 0, length north-south.
        COcclusion::AddOne(0.0f, c.y, c.height * 0.5f, c.width, 4.0f, c.height, 0.0f, c.area, 0);
        Process();
        EXPECT_EQ(COcclusion::NumActiveOccluders, c.active ? 1 : 0);
    }
}

TEST_F(Occluders, ABoxCrossingTheNearPlaneIsClippedNotDropped) {
    // East of the camera, reaching from behind it to 20 ahead.
    COcclusion::AddOne(5.0f, 8.0f, 3.0f, 8.0f, 24.0f, 6.0f, 0.0f, 0, 0);
    Process();
    EXPECT_EQ(COcclusion::NumActiveOccluders, 1);
}

TEST_F(Occluders, EntitiesWhollyBehindAnOutlineAreHidden) {
    AddModel(kOccludedModel, MODELINFO_SIMPLE,
             query_fixture::BoxModel(CVector(-1.0f, -1.0f, 0.0f), CVector(1.0f, 1.0f, 2.0f)));
    CEntity* behind = Place<CBuilding>(kOccludedModel, CVector(0.0f, 60.0f, 3.0f));
    CEntity* before = Place<CBuilding>(kOccludedModel, CVector(0.0f, 15.0f, 3.0f));
    CEntity* beside = Place<CBuilding>(kOccludedModel, CVector(40.0f, 60.0f, 3.0f));
    // Near the outline's right edge (x = 10 at 28 ahead): the first shows
    // past it, the second's sphere does but its box lies inside.
    CEntity* straddling = Place<CBuilding>(kOccludedModel, CVector(20.9f, 60.0f, 3.0f));
    CEntity* tucked = Place<CBuilding>(kOccludedModel, CVector(20.0f, 60.0f, 3.0f));
    EXPECT_FALSE(COcclusion::IsEntityOccluded(behind));  // no outlines yet

    COcclusion::AddOne(0.0f, 30.0f, 6.0f, 20.0f, 4.0f, 12.0f, 0.0f, 0, 0);
    Process();
    ASSERT_EQ(COcclusion::NumActiveOccluders, 1);
    EXPECT_TRUE(COcclusion::IsEntityOccluded(behind));
    EXPECT_FALSE(COcclusion::IsEntityOccluded(before));
    EXPECT_FALSE(COcclusion::IsEntityOccluded(beside));
    EXPECT_FALSE(COcclusion::IsEntityOccluded(straddling));
    EXPECT_TRUE(COcclusion::IsEntityOccluded(tucked));
}

TEST_F(Occluders, AnOutlineInsideANearerOneIsDropped) {
    COcclusion::AddOne(0.0f, 20.0f, 6.0f, 30.0f, 4.0f, 12.0f, 0.0f, 0, 0);
    COcclusion::AddOne(0.0f, 40.0f, 6.0f, 20.0f, 4.0f, 12.0f, 0.0f, 0, 0);
    Process();
    ASSERT_EQ(COcclusion::NumActiveOccluders, 1);
    EXPECT_LT(COcclusion::aActiveOccluders[0].m_fDistance, 35.0f);  // the nearer block
}

TEST_F(Occluders, AFlatWallHidesWhatLiesBeyondItsPlane) {
    AddModel(kOccludedModel, MODELINFO_SIMPLE,
             query_fixture::BoxModel(CVector(-1.0f, -1.0f, 0.0f), CVector(1.0f, 1.0f, 2.0f)));
    CEntity* beyond = Place<CBuilding>(kOccludedModel, CVector(0.0f, 50.0f, 3.0f));
    CEntity* before = Place<CBuilding>(kOccludedModel, CVector(0.0f, 20.0f, 3.0f));
    COcclusion::AddOne(0.0f, 30.0f, 6.0f, 24.0f, 0.0f, 12.0f, 0.0f, 0, 0);  // no depth: flat
    Process();
    ASSERT_EQ(COcclusion::NumActiveOccluders, 1);
    EXPECT_TRUE(COcclusion::aActiveOccluders[0].m_bFlat);
    EXPECT_TRUE(COcclusion::IsEntityOccluded(beyond));
    EXPECT_FALSE(COcclusion::IsEntityOccluded(before));
}

TEST_F(Occluders, AFullTableDropsFurtherOccludersAndARepeatedOneIsKeptOnce) {
    for (int i = 0; i < COcclusion::kMaxOccluders + 5; ++i) {
        COcclusion::AddOne(1000.0f, float(i), 0.0f, 10.0f, 10.0f, 10.0f, -30.0f, 0, 0);
    }
    EXPECT_EQ(COcclusion::NumOccludersOnMap, COcclusion::kMaxOccluders);
    COcclusion::Init();
    // A volume handed on again (its slot streamed in once more) is kept once.
    COcclusion::AddOne(1000.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f, -30.0f, 0, 0);
    COcclusion::AddOne(1000.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f, 330.0f, 0, 0);
    EXPECT_EQ(COcclusion::NumOccludersOnMap, 1);
    // Headings are kept in 65536ths of a turn.
    EXPECT_EQ(COcclusion::aOccluders[0].m_nAngle, uint16_t(330.0f * 182.04445f));
}

TEST(AttributeZones, WithNoZonesNothingIsFlaggedAndZonesAreStrict) {
    CCullZones::Init();
    EXPECT_FALSE(CCullZones::CamNoRain());
    EXPECT_FALSE(CCullZones::PlayerNoRain());
    int drop = 7;
    EXPECT_EQ(CCullZones::FindAttributesForCoors(CVector(1.0f, 2.0f, 3.0f), &drop), 0);
    EXPECT_EQ(drop, 0);
    // A zone placed by hand: the point must lie strictly inside.
    CCullZones::aAttributeZones[0] = CAttributeZone{0, 10, 0, 10, 0, 10, CCullZones::kNoRain, 2};
    CCullZones::NumAttributeZones = 1;
    EXPECT_EQ(CCullZones::FindAttributesForCoors(CVector(5.0f, 5.0f, 5.0f), &drop), CCullZones::kNoRain);
    EXPECT_EQ(drop, 2);
    EXPECT_EQ(CCullZones::FindAttributesForCoors(CVector(10.0f, 5.0f, 5.0f), nullptr), 0);
    CCullZones::Init();
    EXPECT_EQ(CCullZones::NumAttributeZones, 0);
}

}  // namespace
