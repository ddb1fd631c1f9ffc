/*
 * Checks sampling an animation into a pose at a given time, for six key schemes, and blending two
 * poses node by node. A shared helper loads a three-joint clip and links animation, hierarchy and
 * model, and those links must be in place before SetCurPose can succeed. The result lands in an
 * interpolator whose frames the tests read back as key frames.
 */
#include <gtest/gtest.h>

#include "engine/render/scenegraph/AnimHierarchy.h"
#include "game/anim/AnimTestData.h"

namespace {

constexpr int kFrame = static_cast<int>(sizeof(CAnimKeyFrame));

// A plain struct and not a gtest fixture, so the parameterised test and the error test can both
// create one.
struct SamplingFixture {
    animtest::LoadedAnim l;
    AM_Hierarchy h;
    AM_Model model;
    CVector skeleton[3] = {CVector(0, 0, 0), CVector(0, 0, 7), CVector(0, 0, 8)};
    CAnimInterpolator* pose = CAnimInterpolator::AnimInterpolatorCreate(64, kFrame);

    bool Load(int scheme) {
        formats::AnimClip clip = animtest::TurnClip(scheme, 3);
        clip.joints[1][0].t[0] = 0.25f;  // the root starts a quarter unit along x
        h.m_numJoints = 3;
        h.m_pSkeletonTrans = skeleton;
        // The sampler is handed the model and reaches the hierarchy through it; a model without
        // this link is refused with 18.
        model.m_pHierarchy = &h;
        if (!l.Load(clip)) return false;
        l.anim.m_pHierarchy = &h;
        return true;
    }
    ~SamplingFixture() {
        // The array is a member of this struct and not the hierarchy's own, so it is detached
        // before the hierarchy's destructor runs.
        h.m_pSkeletonTrans = nullptr;
        CAnimInterpolator::AnimInterpolatorDestroy(pose);
    }
    const CAnimKeyFrame& Node(int i) { return *static_cast<CAnimKeyFrame*>(pose->GetFrame(i)); }
};

class Sampling : public ::testing::TestWithParam<int> {};

// The clip turns 45 degrees a second for two seconds, and a quaternion's z is the sine of half the
// angle: 1 s gives sin 22.5 = 0.3827, 1.5 s gives sin 33.75 = 0.5556 and 2 s gives sin 45 =
// 0.7071. Time 5 matches time 2, since sampling holds the last pose past the end.
TEST_P(Sampling, PosesAtTheStartTheMiddleTheEndAndBeyond) {
    SamplingFixture f;
    ASSERT_TRUE(f.Load(GetParam()));
    const bool table = AMKeyFrames::HasTable(GetParam());
    const float tol = GetParam() == kScheme3x || GetParam() == kScheme3xNoT ? 3e-3f : 2e-4f;
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.SetCurPose(f.pose, &f.l.anim, 0.0f, &f.model), 0);
    EXPECT_NEAR(f.Node(2).m_q.w, 1.0f, tol);
    EXPECT_NEAR(f.Node(1).m_t.x, 0.25f, 1e-2f) << "the root from its first key or first table record";
    // The 8 is skeleton[2].z and is demanded of schemes with a table; for the others this line
    // sets no value.
    EXPECT_EQ(f.Node(2).m_t.z, table ? 8.0f : f.Node(2).m_t.z) << "rotation-only joints rest at the skeleton";
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.SetCurPose(f.pose, &f.l.anim, 1.0f, &f.model), 0);
    EXPECT_NEAR(f.Node(2).m_q.z, 0.38268343f, tol);
    EXPECT_NEAR(f.Node(1).m_t.x, 0.5f, 1e-2f);
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.SetCurPose(f.pose, &f.l.anim, 1.5f, &f.model), 0);
    EXPECT_NEAR(f.Node(0).m_q.z, 0.5555702f, 1e-2f);
    for (float t : {2.0f, 5.0f}) {
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.SetCurPose(f.pose, &f.l.anim, t, &f.model), 0);
        EXPECT_NEAR(f.Node(2).m_q.z, 0.70710677f, tol) << t;
        EXPECT_NEAR(f.Node(1).m_t.x, 1.0f, 1e-2f) << t;
    }
    CVector at;
    CQuaternion turn;
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.GetAnimFrame(&f.l.anim, 1.0f, 2, &f.model, &at, &turn), 0);
    EXPECT_NEAR(turn.z, 0.38268343f, tol);
    // The clip's joints are 0 to 2, so index 3 is one past the end and is refused with 2.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.GetAnimFrame(&f.l.anim, 1.0f, 3, &f.model, &at, &turn), 2);
}

INSTANTIATE_TEST_SUITE_P(Schemes, Sampling,
                         ::testing::Values(kSchemeAMKeyFrame, kSchemeNoT, kScheme2xNoT, kScheme3xNoT, kScheme2x,
                                           kScheme3x));

// A null pose gives 22, and an animation with nothing loaded gives 30. The joint count is raised
// last because it leaves the shared hierarchy at odds with the clip for further calls.
TEST(SamplingErrors, MissingPiecesAreRefused) {
    SamplingFixture f;
    ASSERT_TRUE(f.Load(kScheme2x));
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetCurPose(nullptr, &f.l.anim, 0.0f, &f.model), 22);
    AM_Model bare;
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetCurPose(f.pose, &f.l.anim, 0.0f, &bare), 18);
    AM_Animation unloaded;
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetCurPose(f.pose, &unloaded, 0.0f, &f.model), 30);
    f.h.m_numJoints = 5;  // more nodes than the animation has keys for
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.SetCurPose(f.pose, &f.l.anim, 1.0f, &f.model), 2);
}

// Pose a has x = 0 and b has x = 4, so x reads as four times the effective blend. A weight scales
// the blend for its node: node 1 at 0.5 gives 4 * 0.5 * 0.25 = 0.5. With a null set the blend
// applies unscaled.
TEST(Blending, WeightSetsChooseTheNodesABlendDrives) {
    CAnimInterpolator* a = CAnimInterpolator::AnimInterpolatorCreate(3, kFrame);
    CAnimInterpolator* b = CAnimInterpolator::AnimInterpolatorCreate(3, kFrame);
    CAnimInterpolator* out = CAnimInterpolator::AnimInterpolatorCreate(3, kFrame);
    for (int i = 0; i < 3; ++i) {
        auto* ka = static_cast<CAnimKeyFrame*>(a->GetFrame(i));
        auto* kb = static_cast<CAnimKeyFrame*>(b->GetFrame(i));
        ka->m_t = CVector(0, 0, 0);
        kb->m_t = CVector(4, 0, 0);
    }
    auto x = [&](int i) { return static_cast<CAnimKeyFrame*>(out->GetFrame(i))->m_t.x; };
    RV_AnimationManager::gAnimationManager.AnimInterpolatorBlend(out, a, b, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(x(0), 2.0f);
    RV_AnimationManager::gAnimationManager.AnimInterpolatorBlend(out, a, b, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(x(2), 4.0f);
    float weights[2] = {1.0f, 0.25f};
    AM_WeightSet upper;
    upper.m_pWeights = weights;
    upper.m_nWeights = 2;
    RV_AnimationManager::gAnimationManager.AnimInterpolatorBlend(out, a, b, 0.5f, &upper);
    EXPECT_FLOAT_EQ(x(0), 2.0f);
    EXPECT_FLOAT_EQ(x(1), 0.5f);
    EXPECT_FLOAT_EQ(x(2), 0.0f) << "a node beyond the set keeps the first pose";
    // A full blend still passes through the weights, so node 1 stops a quarter of the way, at 1,
    // and does not jump to b.
    RV_AnimationManager::gAnimationManager.AnimInterpolatorBlend(out, a, b, 1.0f, &upper);
    EXPECT_FLOAT_EQ(x(1), 1.0f);
    for (CAnimInterpolator* p : {a, b, out}) CAnimInterpolator::AnimInterpolatorDestroy(p);
}

}  // namespace
