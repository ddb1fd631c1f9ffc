// Start-up registers the sample disc's humanoid: the ped model list names its
// model, the model its hierarchy, and the hierarchy's first group is loaded
// and pinned; a model instance of it plays its cycles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/Hash.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "support/SkeletonHost.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleMotionControl.h"

namespace {

using M = RV_AnimationManager;

// A clump whose skeleton is the humanoid's joint list.
CClump* HumanoidClump() {
    CClump* clump = new CClump;
    CFrame* root = new CFrame;
    clump->SetFrame(root);
    CFrame* body = new CFrame;
    root->AddChild(body);
    CAnimHierarchy* skeleton = CAnimHierarchy::Create(formats::kHumanoidJoints);
    for (int j = 0; j < formats::kHumanoidJoints; ++j) skeleton->GetNodeInfo()[j].m_nFlags = formats::HumanoidNodeFlag(j);
    body->SetAnimHierarchy(skeleton);
    skeleton->Attach(body);
    return clump;
}

class StartupHumanoid : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareSkeletonHost();
        ASSERT_TRUE(M::FindModel(0, formats::kHumanoidModel, &m_model)) << "the ped model list registers it";
        ASSERT_NE(m_model->m_pHierarchy, nullptr);
        m_hierarchy = const_cast<AM_Hierarchy*>(m_model->m_pHierarchy);
    }
    AM_Model* m_model = nullptr;
    AM_Hierarchy* m_hierarchy = nullptr;
};

TEST_F(StartupHumanoid, TheModelListsNameTheHumanoidWithItsSocketsChainsAndCycles) {
    AM_Hierarchy* mainPed = nullptr;
    ASSERT_TRUE(M::FindHierarchy(0, formats::kHumanoidHierarchy, &mainPed));
    EXPECT_EQ(mainPed, m_hierarchy);
    EXPECT_EQ(m_hierarchy->m_numJoints, formats::kHumanoidJoints);
    // What people look up by name.
    for (const char* socket : {"RightHand", "LeftHand", "RightFoot", "LeftFoot", "Pelvis", "dummy"}) {
        EXPECT_NE(m_model->GetSocket(HashUCstring(socket)), nullptr) << socket;
    }
    unsigned int index = 0;
    EXPECT_NE(m_hierarchy->GetJoint(HashUCstring("Head"), &index), nullptr);
    EXPECT_EQ(index, static_cast<unsigned int>(formats::kHjHead));
    for (const char* chain : {"RightLeg", "LeftLeg", "Right", "LeftArm"}) {
        EXPECT_NE(m_hierarchy->GetIKChain(chain, &index), nullptr) << chain;
    }
    // The first group holds the four cycles, loaded and pinned at start-up.
    int group = -1;
    const AM_AnimGroup* g = m_hierarchy->GetAnimGroup(formats::kHumanoidGroup, &group);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(group, 0);
    EXPECT_NE(g->m_nFlags & AM_AnimGroup::kLoaded, 0u);
    EXPECT_NE(g->m_nFlags & AM_AnimGroup::kResident, 0u);
    for (int c = 0; c < formats::kHumanoidCycles; ++c) {
        const AM_Animation* a = m_hierarchy->GetAnimation(HashUCstring(formats::HumanoidCycleName(c)), nullptr, nullptr);
        ASSERT_NE(a, nullptr) << formats::HumanoidCycleName(c);
        EXPECT_TRUE(a->IsLoaded());
        EXPECT_EQ(a->m_nIndex, c);
    }
}

TEST_F(StartupHumanoid, AnInstanceWalksItsLegsInTurnAndTravels) {
    CClump* clump = HumanoidClump();
    ASSERT_EQ(M::SetDFF(m_model, clump), 0);
    AM_RenObj obj;
    ASSERT_EQ(M::CreateModelInstance(&obj, formats::kHumanoidWalk, m_model, true, true), 0);
    for (int j = 1; j < formats::kHumanoidJoints; ++j) {
        EXPECT_EQ(obj.m_aParents[j], formats::HumanoidJointAt(j).parent) << formats::HumanoidJointAt(j).name;
    }
    CVector motion;
    obj.m_pRootMotionOut = &motion;
    // How far ahead of the pelvis each foot is, a quarter cycle in (the
    // left leg forward) and three quarters in (the right).
    auto feetAhead = [&](float dt, float* left, float* right, float* travelled) {
        M::Update(&obj, dt, 1, nullptr);
        M::EndOfFrameUpdate();
        const CMatrix* pelvis = obj.GetJointMatrix(formats::kHjPelvis);
        *left = obj.GetJointMatrix(formats::kHjLeftFoot)->pos.y - pelvis->pos.y;
        *right = obj.GetJointMatrix(formats::kHjRightFoot)->pos.y - pelvis->pos.y;
        *travelled = motion.y;
    };
    float left = 0, right = 0, travelled = 0;
    feetAhead(0.0f, &left, &right, &travelled);  // the first update holds the start
    feetAhead(0.25f, &left, &right, &travelled);
    EXPECT_GT(left, 0.1f);
    EXPECT_LT(right, -0.1f);
    EXPECT_GT(travelled, 0.2f) << "the pelvis's travel comes out as motion";
    feetAhead(0.5f, &left, &right, &travelled);
    EXPECT_LT(left, -0.1f);
    EXPECT_GT(right, 0.1f);

    // The idle cycle moves the head, and nothing travels.
    ASSERT_EQ(M::PlayAnimExclusive(&obj, formats::kHumanoidIdle, nullptr, 1, 1.0f, 0.0f), 0);
    float heading[2] = {};
    for (float& h : heading) {
        M::Update(&obj, 0.75f, 1, nullptr);
        M::EndOfFrameUpdate();
        const CMatrix* head = obj.GetJointMatrix(formats::kHjHead);
        h = std::atan2(head->up.x, head->up.y);
    }
    EXPECT_GT(std::fabs(heading[1] - heading[0]), 0.1f);
    ASSERT_EQ(M::DestroyModelInstance(&obj, true), 0);
    ASSERT_EQ(M::SetDFF(m_model, nullptr), 0);
    CClump::Destroy(clump);
}

}  // namespace

namespace {

TEST(StartupMotionControl, RegistersTheJointConstraintsDriverModel) {
    PrepareSkeletonHost();
    AM_Model* model = nullptr;
    ASSERT_TRUE(M::FindModel(0, formats::kMotionControlModel, &model));
    ASSERT_NE(model->m_pHierarchy, nullptr);
    EXPECT_EQ(model->m_pHierarchy->m_numJoints, 2u);
    EXPECT_NE(model->m_pHierarchy->m_nFlags & AM_Hierarchy::kLoaded, 0u) << "cached at start-up";
}

}  // namespace
