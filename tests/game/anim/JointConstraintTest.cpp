/*
 * Runs a JointConstraint as a driver inside a group, with its position coming from an animated
 * model instance. The fixture replaces the constraint pool, resets the global animation manager
 * and can build a small driver model on a temporary disc. That model has to be registered before a
 * constraint is constructed, because the constraint looks for it then and reports the outcome
 * through GetInitResult. The two tests cover the constraint without the model and with it,
 * including the release of everything it created.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/BlendDriverGroup.h"
#include "game/anim/JointConstraint.h"
#include "host/Disc.h"
#include "support/TempDir.h"
#include "writers/formats/SampleMotionControl.h"

namespace {

std::string ConstraintBytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Counts what the group applies; the constraint's target is read back.
class ConstraintGroup : public BlendDriverGroup {
public:
    // Calls that let the joint go arrive with false and are left out of the count.
    void applyContstraint(bool active) override { applied += active ? 1 : 0; }
    // The animated pose is the identity, so a position found in the group can only come from the
    // constraint.
    bool getCurrentTargetMatrix(CMatrix* out) const override {
        *out = CMatrix();
        return true;
    }
    int applied = 0;
};

class JointConstraintTest : public ::testing::Test {
protected:
    void SetUp() override {
        RV_AnimationManager::gAnimationManager.ResetRegistries();
        RV_AnimationManager::gAnimationManager.Init();
        saved = CPools::ms_pJointConstraintPool;
        // The pool is a global pointer. The test gets two slots of its own, and the former pool is
        // kept for TearDown.
        CPools::ms_pJointConstraintPool = new CPool<JointConstraint, JointConstraint>(2, "test");
    }
    void TearDown() override {
        delete CPools::ms_pJointConstraintPool;
        CPools::ms_pJointConstraintPool = saved;
        // The registries are emptied while the clumps handed to the manager still exist; the
        // clumps are destroyed after that.
        RV_AnimationManager::gAnimationManager.ResetRegistries();
        for (CClump* clump : clumps) CClump::Destroy(clump);
        // RegisterDriverModel mounts a directory owned by the disc member, which goes away with
        // the fixture, so later tests need the sample disc mounted again.
        platform::DiscMount(SAMPLE_DISC_DIR);
    }
    // The sample driver model on a disc of its own, its clump (a root and
    // the driver joint) handed in, its group loaded.
    AM_Model* RegisterDriverModel() {
        const formats::SampleMotionControl m = formats::BuildSampleMotionControl();
        // All three files have to be in place before the disc is mounted and the model is loaded
        // from it.
        disc.Write(formats::kMotionControlHierarchyFile, ConstraintBytes(formats::WriteHxd(m.hierarchy)));
        disc.Write(formats::kMotionControlGroupFile, ConstraintBytes(m.groupFile));
        disc.Write(formats::kMotionControlModelFile, ConstraintBytes(formats::WriteMxd(m.model)));
        platform::DiscMount(disc.Path().string());
        EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadMXDFile(formats::kMotionControlModelFile), 0);
        AM_Model* model = nullptr;
        if (!RV_AnimationManager::gAnimationManager.FindModel(0, formats::kMotionControlModel, &model)) return nullptr;
        CClump* clump = new CClump;
        CFrame* root = new CFrame;
        clump->SetFrame(root);
        CFrame* body = new CFrame;
        root->AddChild(body);
        CAnimHierarchy* skeleton = CAnimHierarchy::Create(2);
        skeleton->GetNodeInfo()[0].m_nFlags = ANIMNODE_CHILD;
        skeleton->GetNodeInfo()[1].m_nFlags = ANIMNODE_POP;
        // The skeleton belongs to the child frame and is attached to that same frame, not to the
        // clump's root.
        body->SetAnimHierarchy(skeleton);
        skeleton->Attach(body);
        // Noted before SetDFF, so TearDown destroys the clump even when a later expectation fails.
        clumps.push_back(clump);
        EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetDFF(model, clump), 0);
        auto* h = const_cast<AM_Hierarchy*>(model->m_pHierarchy);
        EXPECT_NE(h, nullptr);
        // An ASSERT cannot be used in a function that returns a value, and EXPECT_NE carries on
        // after a failure, hence the separate null check.
        if (h != nullptr) {
            EXPECT_EQ(RV_AnimationManager::gAnimationManager.LoadAnimGroup(h, 0, nullptr), 0);
        }
        return model;
    }

    CPool<JointConstraint, JointConstraint>* saved = nullptr;
    TempDir disc;
    std::vector<CClump*> clumps;
};

TEST_F(JointConstraintTest, WithoutItsModelThereIsNoDriverObject) {
    auto* c = new JointConstraint;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetInitResult(), 8) << "not registered";
    EXPECT_EQ(c->GetDriverObject(), nullptr);
    EXPECT_EQ(c->GetWeight(), 0.0f);
    c->Update(0.02f);
    EXPECT_FALSE(c->IsUpdated()) << "nothing animates it";
    delete c;
}

TEST_F(JointConstraintTest, TheDriverObjectDecidesTheTarget) {
    AM_Model* model = RegisterDriverModel();
    ASSERT_NE(model, nullptr);
    // Taken before the constraint exists, so the test can see one instance appear with it and
    // vanish again.
    const int objects = RV_AnimationManager::gAnimationManager.RenderObjectCount();
    auto* c = new JointConstraint;
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->GetInitResult(), 0);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RenderObjectCount(), objects + 1);
    ASSERT_NE(c->GetDriverObject(), nullptr);
    ConstraintGroup group;
    // Without a blend-in the constraint has its full weight in the first step, so the group's
    // position is the constraint's own and not a mixture.
    c->SetBlendInTime(0.0f);
    // The test takes no reference of its own, so RemoveAllDrivers below deletes the constraint and
    // c must not be used afterwards.
    group.AddDriver(c);
    CMatrix placed;
    placed.pos = CVector(4, 5, 0);
    c->SetMatrix(placed);
    group.SetTargetReady(true);
    EXPECT_TRUE(c->IsUpdated()) << "its object's animation step marked it";
    EXPECT_EQ(group.applied, 1);
    EXPECT_EQ(c->GetWeight(), 1.0f);
    EXPECT_NEAR(group.GetPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(group.GetPosition().y, 5.0f, 1e-4f);
    // The matrix was placed at height 0, so x and y show the placement while z shows the height
    // added by the model's joint.
    EXPECT_NEAR(group.GetPosition().z, formats::kMotionControlHeight, 1e-4f) << "the held driver joint";
    group.RemoveAllDrivers();
    EXPECT_EQ(CPools::ms_pJointConstraintPool->GetNoOfUsedSpaces(), 0) << "the group held the last reference";
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RenderObjectCount(), objects) << "its model instance went with it";
}

}  // namespace
