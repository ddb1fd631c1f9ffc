/*
 * Checks the lift that mod_Buoyancy gives a box-shaped body at chosen heights. The fixture gives
 * one model a box as its collision and sets the body's z for each call, with the water surface at
 * z 0. Results come back through the centre and force pointers and also stay in the shared
 * mod_Buoyancy object, so they have to be read before the next call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/Timer.h"
#include "game/physics/Physical.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Buoyancy.h"
#include "support/ColTestModels.h"
#include "support/WorldTestSupport.h"
#include "support/ModelInfoTestSupport.h"

namespace {

constexpr int kBoxModel = 11980;

// A box of x -1..1, y -1..1 and z -0.5..0.5: three samples a side fall on
// it exactly.
class Floating : public ::testing::Test {
protected:
    void SetUp() override {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
        SetBox(CVector(-1.0f, -1.0f, -0.5f), CVector(1.0f, 1.0f, 0.5f));
        body_.SetModelIndexNoCreate(kBoxModel);
        CTimer::ms_fTimeStep = 1.0f;
    }
    void TearDown() override { CModelInfo::Initialise(); }
    // The model info is handed a collision that model_ owns, so model_ has to live as long as the
    // entry is in use. A second call within a test reuses the entry and changes only its box.
    void SetBox(const CVector& lo, const CVector& hi) {
        coltest::ModelDesc d;
        d.boxes.push_back(coltest::Box(lo, hi));
        model_ = coltest::MakeModel(d);
        CBaseModelInfo* mi = CModelInfo::GetModelInfo(kBoxModel);
        if (mi == nullptr) mi = AddTestModel(kBoxModel, "floatbox", MODELINFO_SIMPLE);
        mi->SetColModel(model_->col, false);
    }
    bool Float(float z, CVector* centre, CVector* force) {
        body_.SetPosition(CVector(10.0f, 20.0f, z));
        return mod_Buoyancy.ProcessBuoyancy(&body_, 2.0f, centre, force);
    }

    CPhysical body_;
    std::unique_ptr<coltest::Model> model_;
};

TEST_F(Floating, UnderHalfUnderAndAbove) {
    const CVector untouched(7.0f, 7.0f, 7.0f);
    CVector centre = untouched, force = untouched;
    EXPECT_FALSE(Float(0.6f, &centre, &force)) << "wholly above the water";
    EXPECT_EQ(force, untouched);
    EXPECT_EQ(centre, untouched);

    ASSERT_TRUE(Float(-3.0f, &centre, &force));
    EXPECT_FLOAT_EQ(mod_Buoyancy.m_volume, 1.0f) << "all nine samples fully under";
    EXPECT_EQ(force, CVector(0.0f, 0.0f, 2.0f));
    EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);

    // At z 0 the water cuts the box in half: volume 0.5 times buoyancy 2.0 times time step 1.0
    // gives a force of 1.0.
    ASSERT_TRUE(Float(0.0f, &centre, &force));
    EXPECT_FLOAT_EQ(mod_Buoyancy.m_volume, 0.5f);
    EXPECT_FLOAT_EQ(force.z, 1.0f);
    EXPECT_LT(centre.z, 0.0f) << "the push acts below the middle";

    CTimer::ms_fTimeStep = 2.0f;
    ASSERT_TRUE(Float(0.0f, &centre, &force));
    EXPECT_FLOAT_EQ(force.z, 2.0f);
}

TEST_F(Floating, TheLongestSideSetsTheStepRatios) {
    SetBox(CVector(-1.0f, -2.0f, -0.5f), CVector(1.0f, 2.0f, 0.5f));
    CVector centre, force;
    Float(0.0f, &centre, &force);
    // The half sides 1, 2 and 0.5 divided by the longest, 2, give 0.5, 1 and 0.25.
    EXPECT_EQ(mod_Buoyancy.m_stepRatio, CVector(0.5f, 1.0f, 0.25f));
    SetBox(CVector(-0.5f, -0.5f, -2.0f), CVector(0.5f, 0.5f, 2.0f));
    Float(0.0f, &centre, &force);
    EXPECT_EQ(mod_Buoyancy.m_stepRatio, CVector(0.25f, 0.25f, 1.0f));
}

}  // namespace
