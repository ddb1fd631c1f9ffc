// The test vehicle in the sample town, headless: dropped onto the main
// street it comes to rest on its four wheels, dropped into the kerb it is
// shifted out of it, and lowered into the pond below the water it floats up.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/World.h"
#include "support/ColTestModels.h"
#include "support/TestVehicle.h"
#include "support/TownStage.h"
#include "support/WorldTestSupport.h"

namespace {

// A stone kerb along the main street's south edge, 20 m long, 0.3 m wide
// and 0.15 m high, its north face on the road's edge at y = -392.5.
constexpr int kKerbModel = 11990;
const CVector kKerbAt(-50.0f, -392.65f, 0.0f);
// The road's middle, and the pond's middle (its water at z = 0).
const CVector kStreet(-55.0f, -387.5f, 0.0f);
const CVector kPond(62.5f, -337.5f, 0.0f);
constexpr float kFacingEast = -1.5707964f;

class VehicleTown : public ::testing::Test {
protected:
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        ASSERT_TRUE(town_.Stand(SampleTownStage::Tiles)) << town_.Failure();
        coltest::ModelDesc kerb;
        kerb.boxes.push_back(coltest::Box({-10.0f, -0.15f, 0.0f}, {10.0f, 0.15f, 0.15f}));
        kerb_ = coltest::MakeModel(kerb);
        CModelInfo::AddSimpleModel(kKerbModel, "kerbstone")->SetColModel(kerb_->col, false);
        town_.StandOne(kKerbModel, kKerbAt, 0.0f);
        ASSERT_TRUE(testvehicle::LoadSampleHandling());
        kart_ = testvehicle::DescribeKart();
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override {
        for (CVehicle* v : vehicles_) delete v;
        town_.TakeDown();
    }
    testvehicle::TestVehicle* Drop(const CVector& at, float heading) {
        auto* v = new testvehicle::TestVehicle();
        vehicles_.push_back(v);
        v->SetHeading(heading);
        v->SetPosition(at);
        CWorld::Add(v);
        return v;
    }

    SampleTownStage town_;
    std::vector<CVehicle*> vehicles_;
    std::unique_ptr<coltest::Model> kerb_, kart_;
};

// How far the body's spheres stay clear of the kerb (below 0: into it).
float ClearanceFromKerb(const CVehicle& v) {
    const CColModel* body = v.GetColModel();
    CMatrix m;
    v.GetTransform(&m);
    float nearest = 1e9f;
    for (int i = 0; i < body->m_pColData->m_numSpheres; ++i) {
        const CColSphere& s = body->m_pColData->m_pSpheres[i];
        const CVector c = Multiply4x3(m, s.m_center);
        // The kerb: y from -392.8 to -392.5, z from 0 to 0.15.
        const float dy = std::max({-392.8f - c.y, 0.0f, c.y + 392.5f});
        const float dz = std::max({0.0f - c.z, 0.0f, c.z - 0.15f});
        nearest = std::min(nearest, std::sqrt(dy * dy + dz * dz) - s.GetRadius());
    }
    return nearest;
}

TEST_F(VehicleTown, DroppedOnTheMainStreetItRestsOnItsFourWheels) {
    testvehicle::TestVehicle* v = Drop(kStreet + CVector(0.0f, 0.0f, 0.5f), kFacingEast);
    for (int frame = 0; frame < 100; ++frame) testvehicle::Step(*v);
    EXPECT_EQ(v->m_wheelsOnGround, 4);
    const CVector settled = v->GetPosition();
    for (int frame = 0; frame < 20; ++frame) testvehicle::Step(*v);
    EXPECT_LT((v->GetPosition() - settled).Magnitude(), 0.002f) << "at rest";
    EXPECT_NEAR(v->GetUpVector().z, 1.0f, 1e-3f);
    EXPECT_GT(v->GetPosition().z, 0.0f);
    EXPECT_LT(v->GetPosition().z, 0.2f);
    EXPECT_EQ(v->m_horizontalShift, 0);
    EXPECT_EQ(v->m_verticalShift, 0) << "the body clears the road";
}

TEST_F(VehicleTown, DroppedIntoTheKerbItIsShiftedOutOfIt) {
    // Its right side comes down on the kerb's edge; its wheels on the road.
    testvehicle::TestVehicle* v = Drop(CVector(-50.0f, -391.9f, 0.4f), kFacingEast);
    bool struck = false;
    for (int frame = 0; frame < 100; ++frame) {
        testvehicle::Step(*v);
        struck = struck || v->m_horizontalShift != 0 || v->m_verticalShift != 0;
    }
    EXPECT_TRUE(struck) << "the kerb was met";
    EXPECT_GT(v->GetPosition().y, -391.9f) << "pushed away from the kerb";
    EXPECT_GE(ClearanceFromKerb(*v), -1e-3f);
    EXPECT_EQ(v->m_wheelsOnGround, 4);
    EXPECT_NEAR(v->GetUpVector().z, 1.0f, 1e-2f);
}

TEST_F(VehicleTown, LoweredIntoThePondItFloatsUp) {
    testvehicle::TestVehicle* v = Drop(kPond + CVector(0.0f, 0.0f, -1.5f), kFacingEast);
    float lowest = v->GetPosition().z;
    for (int frame = 0; frame < 40; ++frame) {
        testvehicle::Step(*v);
        lowest = std::min(lowest, v->GetPosition().z);
    }
    EXPECT_GT(lowest, -1.6f) << "it hardly sinks";
    EXPECT_GT(v->GetPosition().z, -1.0f);
    EXPECT_GT(v->m_vecMoveSpeed.z, 0.0f) << "still rising";
    // Out of the water it settles on the pond's ground.
    for (int frame = 0; frame < 200; ++frame) testvehicle::Step(*v);
    EXPECT_GT(v->GetPosition().z, -0.1f);
}

}  // namespace
