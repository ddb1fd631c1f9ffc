/*
 * Tests how blend drivers move a ped: a driver proposes a position and rotation with a weight, a
 * group mixes its drivers with the animated pose, and the controller sorts drivers into groups for
 * joints, arms and the root. A frame consists of Reset, then an update that runs the drivers; a
 * group applies its result once all of them are marked as updated. Drivers are reference counted,
 * and a group's reference may be the last one. The first tests use drivers and recording groups
 * alone, the later ones a whole controller with a test ped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/Timer.h"
#include "game/anim/BlendDriverGroup.h"
#include "game/anim/MotionController.h"
#include "game/anim/MotionTestPed.h"

namespace {

using motiontest::TestPed;

// Proposes a fixed position and rotation; counts its deletions.
class FixedDriver : public BlendDriverBasic {
public:
    FixedDriver(const CVector& p, const CQuaternion& q, int priority, int* deleted = nullptr)
        : m_p(p), m_q(q), m_pDeleted(deleted) {
        SetPriority(priority);
        // No blend-in, so the first Update already gives full weight unless a test sets another
        // time.
        SetBlendInTime(0.0f);
    }
    ~FixedDriver() override {
        // Lets a test see the deletion from outside, when the driver itself can no longer be
        // asked.
        if (m_pDeleted != nullptr) ++*m_pDeleted;
    }
    void Update(float dt) override {
        BlendDriverBasic::Update(dt);
        // A test clears m_bSelfUpdating to imitate a driver whose result arrives later in the
        // frame; the blend still advances.
        if (m_bSelfUpdating) SetIsUpdated(true);
    }
    CMatrix GetMatrix() const override { return MakeMatrix(m_q, m_p); }
    CQuaternion GetRotation() const override { return m_q; }
    CVector GetPosition() const override { return m_p; }

    bool m_bSelfUpdating = true;

private:
    CVector m_p;
    CQuaternion m_q;
    int* m_pDeleted;
};

class RecordingGroup : public BlendDriverGroup {
public:
    // Counts both outcomes apart: true means that a target is applied, false that the joint is let
    // go.
    void applyContstraint(bool active) override { (active ? applied : letGo) += 1; }
    bool getCurrentTargetMatrix(CMatrix* out) const override {
        *out = animated;
        return true;
    }
    CMatrix animated;
    int applied = 0;
    int letGo = 0;
};

// Quaternions hold half the angle; AngleAboutZ undoes this and is meant for turns about z only.
CQuaternion AboutZ(float radians) { return CQuaternion(0.0f, 0.0f, std::sin(radians / 2), std::cos(radians / 2)); }
float AngleAboutZ(const CQuaternion& q) { return 2.0f * std::atan2(q.z, q.w); }

class MotionControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = CTimer::ms_fTimeStep;
        // The time step is global, so it is fixed here and put back in TearDown to keep other
        // tests unaffected.
        CTimer::ms_fTimeStep = 1.0f;  // groups step 0.02 s
    }
    void TearDown() override { CTimer::ms_fTimeStep = saved; }
    float saved = 0.0f;
};

TEST(BlendDriverBasic, CurrentWeightFollowsTheRunningState) {
    struct Case {
        const char* what;
        float blendIn;
        float step;
        float expected[3];
    };
    // An update gives the weight for the time that had passed before it: with 0.1 s in steps of
    // 0.05 s the weights are 0, 0.5 and 1. Hence the first update of a real fade still has no
    // effect.
    const Case cases[] = {
        {"below a 60th of a second: full weight at once", 0.01f, 0.005f, {1.0f, 1.0f, 1.0f}},
        {"0.1 s in steps of 0.05 s", 0.1f, 0.05f, {0.0f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        FixedDriver d(CVector(), AboutZ(0), 0);
        d.SetBlendInTime(c.blendIn);
        EXPECT_EQ(d.GetRunningState(), IBlendDriver::kBlendingIn) << "constructed blending in";
        for (float e : c.expected) {
            d.Update(c.step);
            EXPECT_NEAR(d.GetWeight(), e, 1e-5f) << c.what;
        }
        EXPECT_EQ(d.GetRunningState(), IBlendDriver::kOn) << c.what;
    }
}

TEST(BlendDriverBasic, DeactivatingHalfWayInFadesFromHalfWeight) {
    FixedDriver d(CVector(), AboutZ(0), 0);
    d.SetBlendInTime(0.1f);
    d.SetBlendOutTime(0.1f);
    d.Update(0.05f);
    d.Update(0.05f);
    ASSERT_NEAR(d.GetWeight(), 0.5f, 1e-5f);
    d.DeActivate();
    d.Update(0.05f);
    // The weight again belongs to the time before the step, while the state is already that of its
    // end. Half of a 0.1 s fade was left, so one step of 0.05 s switches the driver off although
    // it still reports 0.5.
    EXPECT_NEAR(d.GetWeight(), 0.5f, 1e-5f) << "continues from where the fade-in was";
    EXPECT_EQ(d.GetRunningState(), IBlendDriver::kOff) << "the rest of the fade-out took 0.05 s";
    d.DeActivate();
    EXPECT_EQ(d.GetRunningState(), IBlendDriver::kOff);
    d.Activate();
    EXPECT_EQ(d.GetRunningState(), IBlendDriver::kBlendingIn);
}

TEST_F(MotionControllerTest, AGroupHoldsEightDriversOnceEach) {
    RecordingGroup g;
    FixedDriver* drivers[9];
    for (FixedDriver*& d : drivers) {
        d = new FixedDriver(CVector(), AboutZ(0), 0);
        // A new driver starts without references. The test takes one of its own, so the drivers
        // survive the group and can be inspected afterwards.
        d->AddRef();
        g.AddDriver(d);
        // Adding the same driver twice must neither use a second slot nor take a second reference.
        g.AddDriver(d);
    }
    EXPECT_EQ(g.GetNumDrivers(), 8);
    EXPECT_FALSE(g.HasDriver(drivers[8]));
    EXPECT_EQ(drivers[0]->GetRefCount(), 2) << "the group took one reference, not two";
    EXPECT_EQ(drivers[8]->GetRefCount(), 1);
    EXPECT_EQ(drivers[0]->GetBlendDriverGroup(), &g);
    g.RemoveAllDrivers();
    EXPECT_EQ(drivers[0]->GetBlendDriverGroup(), nullptr);
    for (FixedDriver* d : drivers) {
        EXPECT_EQ(d->GetRefCount(), 1);
        // Gives back the test's reference, the last one, so the driver is deleted here.
        d->Release();
    }
}

TEST_F(MotionControllerTest, EqualDriversAreAveragedAndAppliedAtTheirWeight) {
    RecordingGroup g;  // the animated joint: identity at the origin
    auto* a = new FixedDriver(CVector(2, 0, 0), AboutZ(0), 1);
    auto* b = new FixedDriver(CVector(0, 2, 0), AboutZ(1.0f), 1);
    a->SetWeight(0.5f);
    b->SetWeight(0.5f);
    g.AddDriver(a);
    g.AddDriver(b);
    g.SetTargetReady(true);
    ASSERT_EQ(g.applied, 1);
    // The mean of (2, 0, 0) and (0, 2, 0) is (1, 1, 0); at weight 0.5 from the origin this becomes
    // (0.5, 0.5, 0). In the same way the mean turn of 0.5 radian becomes 0.25.
    EXPECT_NEAR(g.GetPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(g.GetPosition().y, 0.5f, 1e-5f);
    EXPECT_NEAR(AngleAboutZ(g.GetRotation()), 0.25f, 1e-4f) << "halfway between, applied at half weight";
}

TEST_F(MotionControllerTest, LowerPriorityNumbersPrevail) {
    RecordingGroup g;
    g.AddDriver(new FixedDriver(CVector(5, 0, 0), AboutZ(1.0f), 2));
    g.AddDriver(new FixedDriver(CVector(0, 7, 0), AboutZ(0.5f), 0));
    // Priority 0 is served first and takes the full weight, so nothing is left for priority 2,
    // although that driver was added earlier.
    g.SetTargetReady(true);
    EXPECT_NEAR(g.GetPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(g.GetPosition().y, 7.0f, 1e-5f);
    EXPECT_NEAR(AngleAboutZ(g.GetRotation()), 0.5f, 1e-4f);
}

TEST_F(MotionControllerTest, AGroupWaitsForEveryDriverAndAppliesAtMostTwice) {
    RecordingGroup g;
    auto* late = new FixedDriver(CVector(1, 0, 0), AboutZ(0), 0);
    late->m_bSelfUpdating = false;
    g.AddDriver(new FixedDriver(CVector(1, 0, 0), AboutZ(0), 0));
    g.AddDriver(late);
    g.SetTargetReady(true);
    EXPECT_EQ(g.applied, 0) << "one driver is not updated yet";
    late->SetIsUpdated(true);
    // The first notification finds every driver updated and applies the result. Three in a row
    // show that the count stops at s_MaxUpdates within a frame.
    g.notifyUpdate();
    g.notifyUpdate();
    g.notifyUpdate();
    EXPECT_EQ(g.applied, BlendDriverGroup::s_MaxUpdates);
    // Starts a new frame: the updated marks and the count are cleared, so the group waits for its
    // drivers again.
    g.Reset();
    EXPECT_FALSE(late->IsUpdated());
    EXPECT_EQ(g.GetUpdateCount(), 0);
}

TEST_F(MotionControllerTest, DriversSwitchedOffAreReleasedAndTheGroupLetsGo) {
    RecordingGroup g;
    int deleted = 0;
    auto* d = new FixedDriver(CVector(), AboutZ(0), 0, &deleted);
    g.AddDriver(d);
    g.SetTargetReady(true);
    EXPECT_TRUE(g.IsActive());
    EXPECT_TRUE(g.GetAverageVelocity(0.02f) == CVector(0, 0, 0)) << "no previous position on the first frame";
    d->SetBlendOutTime(0.0f);
    // With no blend-out time the driver is off by the next update, and that update drops it from
    // the group.
    d->DeActivate();
    g.Reset();
    g.SetTargetReady(true);
    EXPECT_EQ(deleted, 1) << "the group held the only reference";
    EXPECT_FALSE(g.IsActive());
    // Letting go is reported once, when the group that had been active runs out of drivers.
    EXPECT_EQ(g.letGo, 1);
}

TEST_F(MotionControllerTest, DriverKindsChooseTheGroup) {
    TestPed ped(CVector(0, 0, 0));
    CMotionController c;
    c.Init(&ped.object, &ped);
    EXPECT_EQ(c.GetIKGroupA().GetEffector(), ped.GetArmEffector(MotionPed::kRightArm));
    EXPECT_EQ(c.GetIKGroupB().GetEffector(), ped.GetArmEffector(MotionPed::kLeftArm));
    EXPECT_EQ(c.GetJointGroupB().GetJoint(), 1);
    struct Case {
        int kind;
        BlendDriverGroup* group;
    };
    // Kinds 22 and 30 lead to the left and the right arm, 0 to joint group A, 5 to joint group B
    // and -1 to the root group.
    const Case cases[] = {{0, &c.GetJointGroupA()}, {22, &c.GetIKGroupB()}, {30, &c.GetIKGroupA()},
                          {-1, &c.GetRootGroup()},  {5, &c.GetJointGroupB()}};
    for (const Case& k : cases) {
        auto* d = new FixedDriver(CVector(), AboutZ(0), 0);
        // Without this reference RemoveDriver would delete the driver before its group can be
        // read.
        d->AddRef();
        c.AddDriver(d, k.kind);
        EXPECT_EQ(d->GetBlendDriverGroup(), k.group) << "kind " << k.kind;
        c.RemoveDriver(d);
        if (k.kind != -1) {
            EXPECT_EQ(d->GetBlendDriverGroup(), nullptr) << "kind " << k.kind;
        }
        // The root group is emptied by its own call, so its reference is gone before the test
        // releases the driver.
        c.GetRootGroup().RemoveDriver(d);
        d->Release();
    }
}

TEST_F(MotionControllerTest, AJointGroupMovesThePedWithThePose) {
    TestPed ped(CVector(0, 0, 0));
    CMotionController c;
    c.Init(&ped.object, &ped);
    // Joint 0 (the right shoulder, at (0.2, 0, 1.4)) is moved 1 along x.
    c.AddDriver(new FixedDriver(CVector(1.2f, 0, 1.4f), AboutZ(0), 0), CMotionController::kKindJoint);
    // Reset opens the frame and Update runs it; this order is kept throughout.
    c.Reset();
    c.Update(0.02f);
    EXPECT_EQ(ped.fixUps, 1);
    // The shoulder belongs at x = 1.2 and the pose has it at 0.2, so the whole ped is shifted by
    // 1.
    EXPECT_NEAR(ped.placement.pos.x, 1.0f, 1e-4f);
    EXPECT_NEAR(ped.placement.up.z, 1.0f, 1e-5f) << "kept upright";
    c.Reset();
    EXPECT_TRUE(ped.adjusting);
    // A driver in joint group B holds the whole ped: A is emptied.
    c.AddDriver(new FixedDriver(CVector(1.2f, 0, 1.4f), AboutZ(0), 0), 7);
    c.Update(0.02f);
    EXPECT_EQ(c.GetJointGroupA().GetNumDrivers(), 0);
    c.RemoveAllDrivers();
    // The root group is emptied separately, so that the next frame runs without drivers.
    c.GetRootGroup().RemoveAllDrivers();
    c.Reset();
    c.Update(0.02f);
    // The adjusting state is settled by the Reset after a frame, so one whole frame without
    // drivers has to pass before it is false.
    c.Reset();
    EXPECT_FALSE(ped.adjusting);
}

TEST_F(MotionControllerTest, AnArmGroupSteersItsEffectorWhileItHasDrivers) {
    TestPed ped(CVector(0, 0, 0));
    CMotionController c;
    c.Init(&ped.object, &ped);
    auto* d = new FixedDriver(CVector(0.5f, 0.4f, 1.2f), AboutZ(0), 0);
    c.AddDriver(d, CMotionController::kKindRightArm);
    c.Reset();
    c.Update(0.02f);
    const AM_IKEffector& right = ped.effectors[MotionPed::kRightArm];
    EXPECT_NE(right.m_nFlags & AM_IKEffector::kEnabled, 0u);
    // The driver has full weight, so its position becomes the effector's target unmixed.
    EXPECT_TRUE(right.m_vTarget == CVector(0.5f, 0.4f, 1.2f));
    EXPECT_EQ(ped.effectors[MotionPed::kLeftArm].m_nFlags & AM_IKEffector::kEnabled, 0u);
    // The group held the only reference, so d must not be used after this.
    c.RemoveDriver(d);
    // The effector is switched off by the next frame of the empty group, not by the removal
    // itself.
    c.Reset();
    c.Update(0.02f);
    EXPECT_EQ(right.m_nFlags & AM_IKEffector::kEnabled, 0u) << "let go once the group is empty";
}

TEST_F(MotionControllerTest, FullPoolsGiveNull) {
    auto* savedPool = CPools::ms_pMotionControllerPool;
    // One slot is enough to show both a full pool and the reuse of a freed slot.
    CPools::ms_pMotionControllerPool = new CPool<CMotionController, CMotionController>(1, "test");
    auto* first = new CMotionController;
    EXPECT_NE(first, nullptr);
    // A full pool makes new return null instead of throwing, so callers have to check the pointer.
    EXPECT_EQ(new CMotionController, nullptr);
    delete first;
    auto* again = new CMotionController;
    EXPECT_NE(again, nullptr) << "the slot is free again";
    delete again;
    // Both controllers are deleted by now, so no object is left in the pool when it goes and the
    // former one returns.
    delete CPools::ms_pMotionControllerPool;
    CPools::ms_pMotionControllerPool = savedPool;
}

}  // namespace
