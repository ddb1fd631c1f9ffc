// A ped's movement: root motion along its heading, its own gravity, the
// liquid rule, slides on steep ground and the curb test, and foot IK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/IKEffector.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Building.h"
#include "game/world/WorldQueryFixture.h"
#include "support/TestSupport.h"
#include "support/StandIns.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;
constexpr int kGroundSlab = 5101;
constexpr int kSteepRamp = 5102;
constexpr int kKerbBlock = 5103;

class PedMovement : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 0;
        CTimer::m_FrameCounter = 0;
    }
    void TearDown() override {
        for (CPed* p : peds_) delete p;
        peds_.clear();
        QueryWorld::TearDown();
    }
    CPed* Walker(const CVector& at) {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->SetPosition(at);
        ped->m_vecPreviousPosition = at;
        return ped;
    }
    // A flat slab whose top is at z = top, around (x, y).
    CBuilding* Slab(float x, float y, float top, float half = 4.0f) {
        AddModel(kGroundSlab, MODELINFO_SIMPLE, query_fixture::BoxModel({-half, -half, -1.0f}, {half, half, 0.0f}));
        return Place<CBuilding>(kGroundSlab, {x, y, top});
    }
    std::vector<CPed*> peds_;
};

// Flag 8 turns the root translation by the heading; the ped moves by it
// whatever the step, and a zero step gives no velocity and no move.
TEST_F(PedMovement, RootMotionMovesThePedAlongItsHeading) {
    struct Case {
        float heading, step;
        CVector expected;
    } cases[] = {
        {0.0f, 1.0f, {0.0f, 0.5f, 0.0f}},
        {kQuarterTurn, 1.0f, {-0.5f, 0.0f, 0.0f}},
        {-kQuarterTurn, 2.0f, {0.5f, 0.0f, 0.0f}},
        {3.1415927f, 0.5f, {0.0f, -0.5f, 0.0f}},
        {kQuarterTurn, 0.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        CTimer::ms_fTimeStep = c.step;
        CPed* ped = Walker({10.0f, 10.0f, 5.0f});
        ped->m_nGravityFlags = 0;  // no fall, to see the walk alone
        ped->SetCurrentHeading(c.heading);
        ped->m_vecRootTranslation = CVector(0.0f, 0.5f, 0.0f);
        ped->ApplyMoveSpeed();
        const CVector moved = ped->GetPosition() - CVector(10.0f, 10.0f, 5.0f);
        EXPECT_NEAR(moved.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(moved.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(moved.z, 0.0f, 1e-6f);
        if (c.step > 0.0f) {
            EXPECT_NEAR(ped->m_vecNewVelocity.x, c.expected.x / c.step, 1e-5f);
            EXPECT_NEAR(ped->m_vecMoveSpeed.y, c.expected.y / c.step, 1e-5f);
            // The matrix heading follows the ped's.
            const CVector f = ped->GetForwardVector();
            EXPECT_NEAR(f.x, -std::sin(c.heading), 1e-5f);
            EXPECT_NEAR(f.y, std::cos(c.heading), 1e-5f);
        } else {
            EXPECT_EQ(ped->m_vecNewVelocity, CVector(0.0f, 0.0f, 0.0f));
        }
    }
}

// Without flag 8 the new velocity is the move speed and the root
// translation moves nothing.
TEST_F(PedMovement, WithoutRootMotionTheVelocityIsTheMoveSpeed) {
    CPed* ped = Walker({0.0f, 0.0f, 5.0f});
    ped->m_nGravityFlags = 0;
    ped->m_PedFlags.Set(kPedFlagRootMotionVelocity, false);
    ped->m_vecMoveSpeed = CVector(0.2f, 0.1f, 0.0f);
    ped->m_vecRootTranslation = CVector(0.0f, 3.0f, 0.0f);
    ped->ApplyMoveSpeed();
    EXPECT_EQ(ped->m_vecNewVelocity, CVector(0.2f, 0.1f, 0.0f));
    EXPECT_EQ(ped->GetPosition(), CVector(0.0f, 0.0f, 5.0f));
}

// A root rotation turns the ped; its translation is taken in the ped's
// frame before the turn, the velocity is the whole displacement and both
// root outputs are spent.
TEST_F(PedMovement, RootRotationTurnsThePedAndItsHeadingFollows) {
    CPed* ped = Walker({0.0f, 0.0f, 5.0f});
    ped->m_nGravityFlags = 0;
    ped->m_vecRootTranslation = CVector(0.0f, 1.0f, 0.0f);
    const float s = std::sin(kQuarterTurn / 2.0f), c = std::cos(kQuarterTurn / 2.0f);
    ped->m_qRootRotation = CQuaternion(0.0f, 0.0f, s, c);
    ped->ApplyMoveSpeed();
    EXPECT_NEAR(ped->GetPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(ped->GetPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(ped->m_vecNewVelocity.y, 1.0f, 1e-5f);
    EXPECT_NEAR(ped->m_vecMoveSpeed.y, 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(ped->m_fCurrentHeading), kQuarterTurn, 1e-4f);
    const CVector f = ped->GetForwardVector();
    EXPECT_NEAR(f.x, -std::sin(ped->m_fCurrentHeading), 1e-4f);
    EXPECT_EQ(ped->m_vecRootTranslation, CVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(ped->m_qRootRotation.w, 1.0f);
}

// The ped's own gravity needs the entity's gravity bit and both of its
// own bits (may fall, active); it integrates by half steps.
TEST_F(PedMovement, GravityNeedsTheEntityBitAndBothPedBits) {
    struct Case {
        uint8_t pedBits;
        bool entityGravity;
        bool falls;
    } cases[] = {{3, true, true}, {1, true, false}, {2, true, false}, {3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pedBits) * 10 + c.entityGravity);
        CPed* ped = Walker({0.0f, 0.0f, 20.0f});
        ped->m_nGravityFlags = c.pedBits;
        if (!c.entityGravity) ped->m_nPhysicsFlagsA &= static_cast<uint8_t>(~CPhysical::kPfaGravity);
        for (int frame = 0; frame < 5; ++frame) ped->ApplyMoveSpeed();
        // z falls by factor * n^2 / 2 after n steps of one.
        const float expected = c.falls ? 20.0f - 0.016f * 25.0f / 2.0f : 20.0f;
        EXPECT_NEAR(ped->GetPosition().z, expected, 1e-4f);
        EXPECT_NEAR(ped->m_vecMoveSpeed.z, c.falls ? -0.08f : 0.0f, 1e-6f);
    }
}

// A frozen entity does not move and loses its speed.
TEST_F(PedMovement, AFrozenPedKeepsStill) {
    CPed* ped = Walker({0.0f, 0.0f, 20.0f});
    ped->m_nPhysicsFlagsB |= CPhysical::kPfbFrozen;
    ped->m_vecRootTranslation = CVector(0.0f, 1.0f, 0.0f);
    ped->m_vecMoveSpeed = CVector(1.0f, 1.0f, -1.0f);
    ped->ApplyMoveSpeed();
    EXPECT_EQ(ped->GetPosition(), CVector(0.0f, 0.0f, 20.0f));
    EXPECT_EQ(ped->m_vecMoveSpeed, CVector(0.0f, 0.0f, 0.0f));
}

// Without the entity's gravity, a ped in liquid deeper than 1.45 is held at
// 1.44 below the surface, between 1.45 and 1.25 it floats up, and nearer
// the surface nothing changes.
TEST_F(PedMovement, LiquidHoldsOrLiftsASubmergedPed) {
    struct Case {
        float depth;
        float expectedZ;
    } cases[] = {
        {-1.5f, 5.0f - 1.44f},
        {-3.0f, 5.0f - 1.44f},
        {-1.3f, 5.0f - 1.3f + 0.008f},
        {-1.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        CPed* ped = Walker({0.0f, 0.0f, 5.0f + c.depth});
        ped->m_nPhysicsFlagsA = static_cast<uint8_t>((ped->m_nPhysicsFlagsA & ~CPhysical::kPfaGravity) |
                                                     CPhysical::kPfaInLiquid);
        ped->m_fLiquidSurfaceHeight = 5.0f;
        ped->ApplyMoveSpeed();
        EXPECT_NEAR(ped->GetPosition().z, c.expectedZ, 1e-5f);
    }
}

// Standing on flat ground with no root motion the ped keeps its place and
// heading and never starts a slide, at an edge or not.
TEST_F(PedMovement, APedStandingOnFlatGroundStaysPut) {
    CBuilding* ground = Slab(0.0f, 0.0f, 0.0f);
    CPed* ped = Walker({0.5f, -0.5f, 0.0f});
    ped->SetPedHeading(0.7f);
    ped->m_pStandingOnEntity = ground;
    ped->m_GroundColPoint.m_normal = CVector(0.0f, 0.0f, 1.0f);
    ped->m_nFlatEdge = true;
    ped->SetStat(20, 100);
    CTimer::ms_fTimeStep = 50.0f;
    for (int frame = 0; frame < 50; ++frame) {
        ped->ApplyMoveSpeed();
        // The collision step's landing, which stops the fall each frame.
        ped->m_vecMoveSpeed.z = 0.0f;
        ped->SetPosition(ped->GetPosition().x, ped->GetPosition().y, 0.0f);
    }
    EXPECT_EQ(ped->GetPosition(), CVector(0.5f, -0.5f, 0.0f));
    EXPECT_FLOAT_EQ(ped->m_fCurrentHeading, 0.7f);
    EXPECT_EQ(ped->m_fSlideTime, 0.0f);
}

// The slide's step is the ped's animation speed (stat 20, in percent) times
// the frame's step in 50ths; a ped in a vehicle or on a skateboard does not
// slide.
TEST_F(PedMovement, TheSlideRunsAtTheAnimationSpeedOnFoot) {
    CBuilding* ground = Slab(60.0f, 60.0f, -30.0f);
    CVehicle* vehicle = new CAutomobile;
    struct Case {
        const char* name;
        int speed;
        bool inVehicle, skateboarding;
        float slide;
    } cases[] = {
        {"on foot", 100, false, false, 1.0f},
        {"slow", 50, false, false, 0.5f},
        {"in a vehicle", 100, true, false, 0.0f},
        {"skateboarding", 100, false, true, 0.0f},
    };
    CTimer::ms_fTimeStep = 50.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPed* ped = Walker({60.0f, 60.0f, 0.0f});
        ped->m_nGravityFlags = 0;
        ped->m_pStandingOnEntity = ground;
        ped->m_GroundColPoint.m_normal = CVector(0.0f, -0.766f, 0.643f);
        ped->m_nSteepEdge = true;
        ped->SetStat(20, c.speed);
        if (c.inVehicle) ped->SetVehicle(vehicle);
        ped->m_PedFlags.Set(kPedFlagSkateboarding, c.skateboarding);
        ped->ApplyMoveSpeed();
        EXPECT_FLOAT_EQ(ped->m_fSlideTime, c.slide);
        ped->SetVehicle(nullptr);
    }
    for (CPed* p : peds_) p->m_pLastVehicle = nullptr;
    delete vehicle;
}

// Physics-driven (flag 88) the physical step moves the ped; with flag 92 the
// root rotation alone turns it and the root translation is dropped.
TEST_F(PedMovement, PhysicsDrivenPedsIntegrateLikeBodies) {
    CPed* ped = Walker({0.0f, 0.0f, 5.0f});
    ped->m_nPhysicsFlagsA &= static_cast<uint8_t>(~CPhysical::kPfaGravity);
    ped->m_PedFlags.Set(kPedFlagSkateLocomotion, true);
    ped->m_PedFlags.Set(kPedFlagPhysicsRootRotation, true);
    ped->m_vecMoveSpeed = CVector(0.1f, 0.0f, 0.0f);
    ped->m_vecRootTranslation = CVector(0.0f, 5.0f, 0.0f);
    ped->m_qRootRotation = CQuaternion(0.0f, 0.0f, std::sin(kQuarterTurn / 2.0f), std::cos(kQuarterTurn / 2.0f));
    ped->ApplyMoveSpeed();
    EXPECT_NEAR(ped->GetPosition().x, 0.1f, 1e-5f);
    EXPECT_NEAR(ped->GetPosition().y, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(ped->m_fCurrentHeading), kQuarterTurn, 1e-4f);
    EXPECT_EQ(ped->m_vecRootTranslation, CVector(0.0f, 0.0f, 0.0f));

    // Without flag 92 the rotation waits.
    ped->m_PedFlags.Set(kPedFlagPhysicsRootRotation, false);
    ped->m_qRootRotation = CQuaternion(0.0f, 0.0f, std::sin(kQuarterTurn / 2.0f), std::cos(kQuarterTurn / 2.0f));
    const float heading = ped->m_fCurrentHeading;
    ped->ApplyMoveSpeed();
    EXPECT_EQ(ped->m_fCurrentHeading, heading);
    EXPECT_NE(ped->m_qRootRotation.w, 1.0f);
}

// The curb test: three probes around the start point must find walkable
// ground near its height, else the way is blocked.
TEST_F(PedMovement, CurbTestBlocksWithoutWalkableGroundAhead) {
    bool blocked = false;
    TestForCurb({50.0f, 50.0f, 1.0f}, {0.0f, 0.5f, 0.0f}, blocked);
    EXPECT_TRUE(blocked) << "nothing ahead";

    Slab(0.0f, 0.0f, 1.0f);
    TestForCurb({0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f}, blocked);
    EXPECT_FALSE(blocked) << "flat ground all round";
    TestForCurb({0.0f, 0.0f, 1.4f}, {0.0f, 0.5f, 0.0f}, blocked);
    EXPECT_TRUE(blocked) << "the ground lies 0.4 below";

    // A kerb ahead higher than a quarter unit.
    AddModel(kKerbBlock, MODELINFO_SIMPLE, query_fixture::BoxModel({-0.5f, 0.0f, -1.0f}, {0.5f, 1.0f, 0.4f}));
    Place<CBuilding>(kKerbBlock, {0.0f, 0.1f, 1.0f});
    TestForCurb({0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f}, blocked);
    EXPECT_TRUE(blocked) << "a kerb ahead";
}

// A ramp rising along y is walkable at 20 degrees, not at 50.
TEST_F(PedMovement, CurbTestBlocksOnGroundTooSteepToWalk) {
    for (float degrees : {20.0f, 50.0f}) {
        SCOPED_TRACE(degrees);
        const float rise = std::tan(degrees * 3.1415927f / 180.0f);
        const float x = degrees;
        AddModel(kSteepRamp + static_cast<int>(degrees), MODELINFO_SIMPLE,
                 query_fixture::TriangleModel({-3.0f, -2.0f, -2.0f * rise}, {0.0f, 2.0f, 2.0f * rise},
                                              {3.0f, -2.0f, -2.0f * rise}));
        Place<CBuilding>(kSteepRamp + static_cast<int>(degrees), {x, 0.0f, 0.0f});
        bool blocked = false;
        TestForCurb({x, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, blocked);
        EXPECT_EQ(blocked, degrees > 45.0f);
    }
}

// On steep ground at an edge with nothing walkable ahead the slide time
// grows to 3 s at most and each step of the slide locomotion pushes the ped
// down the slope; on flat ground it fades, faster the longer it was.
TEST_F(PedMovement, SlideGrowsOnSteepGroundAndFadesOnFlat) {
    EnsureRegistries();  // the slide locomotion track
    CBuilding* ground = Slab(60.0f, 60.0f, -30.0f);  // far below: nothing near ahead
    CPed* ped = Walker({60.0f, 60.0f, 0.0f});
    ped->m_pStandingOnEntity = ground;
    ped->m_GroundColPoint.m_normal = CVector(0.0f, -0.766f, 0.643f);  // 50 degrees
    ped->m_vecGroundNormal = ped->m_GroundColPoint.m_normal;
    ped->m_nSteepEdge = true;
    ped->DoSliding(0.5f);
    // The slide step of a ped no animation moves adds its own time.
    EXPECT_FLOAT_EQ(ped->m_fSlideTime, 1.0f);
    EXPECT_LT(ped->m_vecAnimDrivenVelocity.y, 0.0f) << "pushed down the slope";
    EXPECT_LT(ped->m_vecAnimDrivenVelocity.z, 0.0f);
    for (int i = 0; i < 10; ++i) ped->DoSliding(0.5f);
    EXPECT_FLOAT_EQ(ped->m_fSlideTime, 3.0f);

    ped->m_GroundColPoint.m_normal = CVector(0.0f, 0.0f, 1.0f);
    ped->DoSliding(0.1f);
    EXPECT_NEAR(ped->m_fSlideTime, 3.0f - 0.1f * 2.0f, 1e-5f);
    ped->m_fSlideTime = 1.5f;
    ped->DoSliding(0.1f);
    EXPECT_NEAR(ped->m_fSlideTime, 1.5f - 0.1f * 1.5f, 1e-5f);
    ped->m_fSlideTime = 0.05f;
    ped->DoSliding(0.1f);
    EXPECT_EQ(ped->m_fSlideTime, 0.0f);

    // Steep ground with walkable ground ahead, no edge, in liquid or with
    // sliding switched off: no slide (or it ends at once).
    ped->m_GroundColPoint.m_normal = CVector(0.0f, -0.766f, 0.643f);
    ped->m_fSlideTime = 2.0f;
    ped->m_nSteepEdge = false;
    ped->DoSliding(0.1f);
    EXPECT_EQ(ped->m_fSlideTime, 0.0f) << "no edge";
    ped->m_nSteepEdge = true;
    ped->m_fSlideTime = 2.0f;
    ped->m_PedFlags.Set(kPedFlagNoSliding, true);
    ped->DoSliding(0.1f);
    EXPECT_EQ(ped->m_fSlideTime, 0.0f) << "flag 135";
    ped->m_PedFlags.Set(kPedFlagNoSliding, false);
    ped->m_nPhysicsFlagsA |= CPhysical::kPfaInLiquid;
    ped->m_fSlideTime = 2.0f;
    ped->DoSliding(0.5f);
    EXPECT_NEAR(ped->m_fSlideTime, 2.0f - 0.5f * (1.0f + 2.0f / 3.0f), 1e-5f) << "in liquid the slide fades";
    trace::Enable(false);
}

// A slope a player stands on at a flat edge needs only 20 degrees to slide.
TEST_F(PedMovement, APlayerAtAFlatEdgeSlidesOnGentlerGround) {
    CBuilding* ground = Slab(60.0f, 60.0f, -30.0f);
    CPed* ped = Walker({60.0f, 60.0f, 0.0f});
    ped->m_pStandingOnEntity = ground;
    ped->m_GroundColPoint.m_normal = CVector(0.0f, -0.5f, 0.866f);  // 30 degrees
    ped->m_nFlatEdge = true;
    ped->DoSliding(0.5f);
    EXPECT_EQ(ped->m_fSlideTime, 0.0f) << "a civilian walks 30 degrees";
    ped->m_nPedType = 13;
    ped->DoSliding(0.5f);
    EXPECT_FLOAT_EQ(ped->m_fSlideTime, 0.5f);
}

// Foot IK: a foot the pose puts below the ground plane is lifted onto it;
// a foot above it, a contact over 2 units away or foot IK off release it.
class PedFeet : public PedMovement {
protected:
    void SetUp() override {
        PedMovement::SetUp();
        chain_.m_nMidJoint = 1;
        chain_.m_nEndJoint = 2;  // the foot is joint 3
        for (AM_IKEffector& e : legs_) e.m_pChain = &chain_;
        standins::SetJoints(object_, joints_, 4);
    }
    void TearDown() override {
        for (CPed* p : peds_) p->m_pAnimInstance = nullptr;
        standins::SetJoints(object_, nullptr, 0);
        PedMovement::TearDown();
    }
    CPed* Stander() {
        CPed* ped = Walker({0.0f, 0.0f, 1.0f});
        ped->m_pAnimInstance = &object_;
        ped->m_apLegEffectors[0] = &legs_[0];
        ped->m_apLegEffectors[1] = &legs_[1];
        ped->m_PedFlags.Set(kPedFlagFootIk, true);
        return ped;
    }
    AM_2B_IK_Chain chain_;
    AM_IKEffector legs_[2];
    CMatrix joints_[4];
    AM_RenObj object_;
};

TEST_F(PedFeet, AFootBelowTheGroundIsLiftedOntoIt) {
    struct Case {
        const char* name;
        CVector foot, contact, normal;
        bool enabled;
        float targetZ;
    } cases[] = {
        {"flat, sole below", {0.0f, 0.0f, 0.1f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, true, 0.145f},
        {"on a step", {0.0f, 0.0f, 0.1f}, {0.0f, 0.3f, 0.3f}, {0.0f, 0.0f, 1.0f}, true, 0.445f},
        {"tilted ground", {0.0f, 0.0f, 0.1f}, {0.0f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.8f}, true, 0.1f + 0.045f * 0.64f},
        {"foot above", {0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false, 0.0f},
        {"contact far", {0.0f, 0.0f, 0.1f}, {2.5f, 0.0f, 0.3f}, {0.0f, 0.0f, 1.0f}, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPed* ped = Stander();
        joints_[3].pos = c.foot;
        legs_[0] = AM_IKEffector();
        legs_[0].m_pChain = &chain_;
        legs_[1] = legs_[0];
        ped->m_GroundColPoint.m_point = c.contact;
        ped->m_GroundColPoint.m_normal = c.normal;
        ped->IKAdjustFeet();
        for (const AM_IKEffector& leg : legs_) {
            EXPECT_EQ((leg.m_nFlags & AM_IKEffector::kEnabled) != 0, c.enabled);
            if (c.enabled) {
                EXPECT_NEAR(leg.m_vTarget.z, c.targetZ, 1e-5f);
                EXPECT_EQ(leg.m_vTarget.x, c.foot.x);
            }
        }
        EXPECT_EQ(ped->m_aLegColPoints[1].m_point, c.contact);
    }
}

TEST_F(PedFeet, FootIkOffReleasesBothLegs) {
    CPed* ped = Stander();
    for (AM_IKEffector& leg : legs_) leg.SetEnabled(true, 0.3f);
    ped->m_PedFlags.Set(kPedFlagFootIk, false);
    ped->IKAdjustFeet();
    for (const AM_IKEffector& leg : legs_) {
        EXPECT_EQ(leg.m_nFlags & AM_IKEffector::kEnabled, 0u);
        EXPECT_EQ(leg.m_fBlendTimer, 0.0f);
        EXPECT_EQ(leg.m_fBlendTime, 0.0f);
    }
}

TEST_F(PedFeet, TheAnimationCallbackPlacesTheFeet) {
    CPed* ped = Stander();
    joints_[3].pos = CVector(0.0f, 0.0f, 0.1f);
    ped->m_GroundColPoint.m_point = CVector(0.0f, 0.0f, 0.0f);
    ped->m_GroundColPoint.m_normal = CVector(0.0f, 0.0f, 1.0f);
    CPed::AnimProcControlCB(&object_, ped);
    for (const AM_IKEffector& leg : legs_) {
        EXPECT_NE(leg.m_nFlags & AM_IKEffector::kEnabled, 0u);
        EXPECT_NEAR(leg.m_vTarget.z, 0.145f, 1e-5f);
    }
}

TEST_F(PedFeet, GroundProbeUnderAJoint) {
    Slab(0.0f, 0.0f, 0.2f);
    joints_[3].pos = CVector(0.0f, 0.0f, 0.5f);
    CColPoint contact;
    EXPECT_TRUE(GetGroundCollisionConstraint(object_, 3, contact, 0.5f, 1.0f));
    EXPECT_NEAR(contact.m_point.z, 0.2f, 1e-4f);
    EXPECT_FALSE(GetGroundCollisionConstraint(object_, 3, contact, 0.5f, 0.2f)) << "not reaching down far enough";
    EXPECT_FALSE(GetGroundCollisionConstraint(object_, 9, contact, 0.5f, 1.0f)) << "no such joint";
}

}  // namespace

namespace {

// The animation callback's drivers follow the ped's flags each frame: the
// ground tilts a skater (on a board or skating along) unless tilting is
// forbidden, which holds the floor motion instead; holding hands reaches,
// by the hand side. The refresh flags are the callers' own and stay.
TEST_F(PedMovement, MotionDriverFlagsFollowThePedsFlags) {
    struct Case {
        const char* name;
        bool board, skate, noTilt, hands, handSide;
        bool floor, hold, reach, reachSide;
    } cases[] = {
        {"walking", false, false, false, false, false, false, false, false, false},
        {"on a board", true, false, false, false, false, true, false, false, false},
        {"skating along", false, true, false, false, false, true, false, false, false},
        {"on a board, no tilt", true, false, true, false, false, false, true, false, false},
        {"no tilt on foot", false, false, true, false, false, false, false, false, false},
        {"holding hands", false, false, false, true, false, false, false, true, false},
        {"holding hands, other side", false, false, false, true, true, false, false, true, true},
        {"hand side alone", false, false, false, false, true, false, false, false, true},
    };
    CPed* ped = Walker({0.0f, 0.0f, 1.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ped->m_PedFlags.Set(kPedFlagSkateboarding, c.board);
        ped->m_PedFlags.Set(kPedFlagSkateLocomotion, c.skate);
        ped->m_PedFlags.Set(kPedFlagNoFloorTilt, c.noTilt);
        ped->m_PedFlags.Set(kPedFlagHoldingHands, c.hands);
        ped->m_PedFlags.Set(kPedFlagHandHoldingSide, c.handSide);
        ped->m_bReachRefresh = ped->m_bReachRefreshSide = true;
        ped->SyncMotionDriverFlags();
        EXPECT_EQ(ped->m_bFloorMotion, c.floor);
        EXPECT_EQ(ped->m_bFloorMotionHold, c.hold);
        EXPECT_EQ(ped->m_bReach, c.reach);
        EXPECT_EQ(ped->m_bReachSide, c.reachSide);
        EXPECT_TRUE(ped->m_bReachRefresh && ped->m_bReachRefreshSide);
    }
}

}  // namespace
