// The manager's frame update and model instances on a small figure: tracks
// advance once a frame, layers blend in order with their weight sets,
// finished tracks leave, root motion comes out, and instances bind, count
// and release their models.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/anim/AnimFigure.h"

namespace {

using M = RV_AnimationManager;
using animtest::Figure;

struct FrameUpdate : ::testing::Test {
    Figure f;
    AM_RenObj obj;
    void SetUp() override { ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&obj, -1, &f.model, true, true), 0); }
    void TearDown() override {
        if ((obj.m_nFlags & AM_RenObj::kHasInstance) != 0) M::gAnimationManager.DestroyModelInstance(&obj, true);
        M::gAnimationManager.EndOfFrameUpdate();
    }
    // One frame: animate, build the matrices, end the frame.
    void Frame(float dt) {
        M::gAnimationManager.Update(&obj, dt, 1, nullptr);
        M::gAnimationManager.EndOfFrameUpdate();
    }
};

TEST_F(FrameUpdate, AnInstancePlaysItsFirstAnimationOncePerFrame) {
    EXPECT_EQ(M::gAnimationManager.RenderObjectCount(), 1);
    EXPECT_EQ(obj.m_pAnimHierarchy, f.skeleton);
    ASSERT_NE(obj.m_apAnimTracks[0], nullptr);
    EXPECT_EQ(obj.m_apAnimTracks[0]->GetAnimIndex(0), 0);
    Frame(0.5f);  // the first update after a start holds the time at 0
    EXPECT_NEAR(f.TurnOf(0), 0.0f, 0.1f);
    M::gAnimationManager.UpdateAnim(&obj, 1.0f, 1, nullptr);
    M::gAnimationManager.UpdateAnim(&obj, 1.0f, 1, nullptr);  // the same frame: nothing
    M::gAnimationManager.UpdatePreRender(&obj, 1.0f, 1, nullptr);
    EXPECT_NEAR(f.TurnOf(2), 45.0f, 0.2f);
    // The joints' world matrices follow the chain: 135 degrees at the tip.
    const CMatrix* tip = obj.GetJointMatrix(2);
    EXPECT_NEAR(std::atan2(tip->right.y, tip->right.x) * 180.0f / 3.14159265f, 135.0f, 0.5f);
    EXPECT_NE(obj.m_nFlags & AM_RenObj::kPreRendered, 0u);
    M::gAnimationManager.EndOfFrameUpdate();
    EXPECT_EQ(obj.m_nFlags & (AM_RenObj::kAnimatedThisFrame | AM_RenObj::kPreRendered), 0u);
    Frame(0.5f);
    EXPECT_NEAR(f.TurnOf(2), 67.5f, 0.2f);
}

TEST_F(FrameUpdate, AttachedAndUnmodelledObjectsAreNotAdvanced) {
    Frame(0.5f);
    obj.m_nFlags |= AM_RenObj::kAttached;
    Frame(1.0f);
    EXPECT_FLOAT_EQ(obj.m_apAnimTracks[0]->GetAnimTime(0), 0.0f);
    obj.m_nFlags &= ~AM_RenObj::kAttached;
    Frame(1.0f);
    EXPECT_FLOAT_EQ(obj.m_apAnimTracks[0]->GetAnimTime(0), 1.0f);
    AM_RenObj bare;
    M::gAnimationManager.Update(&bare, 1.0f, 1, nullptr);
    EXPECT_EQ(bare.m_nFlags, 0u);
}

TEST_F(FrameUpdate, AFadedOutTrackLeavesItsLayerButLayerZeroStays) {
    AM_AnimTrack* upper = nullptr;
    ASSERT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, &f.h.m_pWeightSets[0], &upper, 0.0f, 1.0f, 2), 0);
    ASSERT_EQ(M::gAnimationManager.PlayAnimBlend(&obj, 1, upper, 0, 1.0f, 0, 1.0f, 0.0f), 0);
    Frame(0.1f);
    ASSERT_EQ(M::gAnimationManager.RemoveAnimTrackFromRenObj(&obj, upper, 0.25f), 0);
    Frame(0.2f);
    EXPECT_EQ(obj.m_apAnimTracks[2], upper);  // still fading
    Frame(0.2f);
    EXPECT_EQ(obj.m_apAnimTracks[2], nullptr);
    EXPECT_EQ(obj.m_aBlendOutStacks[2].GetCount(), 1);  // its copy, cleared next frame
    Frame(0.1f);
    EXPECT_EQ(obj.m_aBlendOutStacks[2].GetCount(), 0);
    // Layer 0's animation runs out and its track stays.
    for (int i = 0; i < 5; ++i) Frame(1.0f);
    ASSERT_NE(obj.m_apAnimTracks[0], nullptr);
    EXPECT_FLOAT_EQ(obj.m_apAnimTracks[0]->GetAnimTime(0), 2.0f);
    EXPECT_NEAR(f.TurnOf(1), 90.0f, 0.2f);
}

TEST_F(FrameUpdate, LayersBlendInOrderThroughTheirWeightSets) {
    float tipOnly[3] = {0.0f, 0.0f, 1.0f};
    AM_WeightSet tip;
    tip.m_pWeights = tipOnly;
    tip.m_nWeights = 3;
    AM_AnimTrack* over = nullptr;
    ASSERT_EQ(M::gAnimationManager.AddAnimTrackToRenObj(&obj, &tip, &over, 0.0f, 1.0f, 3), 0);
    ASSERT_EQ(M::gAnimationManager.PlayAnimBlend(&obj, 1, over, 0, 1.0f, 0, 1.0f, 0.0f), 0);
    Frame(0.5f);
    Frame(1.0f);  // layer 0 at 45 degrees, layer 3 holds 30 on the tip only
    EXPECT_NEAR(f.TurnOf(0), 45.0f, 0.2f);
    EXPECT_NEAR(f.TurnOf(2), 30.0f, 0.2f);

    // With layer 3 alone its pose is written whole, its weight not applied.
    ASSERT_EQ(M::gAnimationManager.RemoveAnimTrackFromRenObj(&obj, obj.m_apAnimTracks[0], 0.0f), 0);
    over->m_fBlendAmount = 0.5f;
    Frame(0.1f);
    EXPECT_NEAR(f.TurnOf(0), 30.0f, 0.2f);
    EXPECT_NEAR(f.TurnOf(2), 30.0f, 0.2f);
}

TEST_F(FrameUpdate, RootMotionGoesOutAndTheRootStaysPut) {
    f.h.m_pAnimations[0].m_nFlags |= AM_Animation::kRootMotion;
    CVector motion(9, 9, 9);
    obj.m_pRootMotionOut = &motion;
    Frame(0.5f);
    Frame(0.5f);  // u 0 to 0.25: the root joint travels 0.25 along x
    EXPECT_NEAR(motion.x, 0.25f, 2e-3f);
    EXPECT_FLOAT_EQ(motion.z, 0.0f);
    EXPECT_NEAR(f.skeleton->GetKeyFrames()[1].m_t.x, 0.0f, 1e-4f);
    // Off screen only the motion is worked out; the pose is left alone.
    const float before = f.TurnOf(2);
    obj.m_nFlags &= ~AM_RenObj::kMayBlendOnScreen;
    M::gAnimationManager.UpdateAnim(&obj, 0.5f, 1, nullptr);
    EXPECT_NE(obj.m_nFlags & AM_RenObj::kMotionOnlyDone, 0u);
    EXPECT_NEAR(motion.x, 0.25f, 2e-3f);
    EXPECT_FLOAT_EQ(f.TurnOf(2), before);
}

TEST_F(FrameUpdate, TheRootHeightScalesToTheGroupsReferenceHeight) {
    CVector skeleton[3] = {CVector(0, 0, 0), CVector(0, 0, 2), CVector(0, 0, 0.5f)};
    f.h.m_pSkeletonTrans = skeleton;
    for (const float reference : {0.0f, 4.0f}) {
        f.h.m_pGroups[0].m_fRefHeight = reference;
        Frame(0.5f);
        // The root joint's key height is 0.5; a figure half the reference
        // height gets half of it.
        EXPECT_NEAR(f.skeleton->GetKeyFrames()[1].m_t.z, reference == 0.0f ? 0.5f : 0.25f, 1e-3f) << reference;
    }
    f.h.m_pSkeletonTrans = nullptr;
}

TEST_F(FrameUpdate, EventsOfTheUpdateReachTheCallback) {
    AM_Event events[2];
    events[0].m_fTime = 0.25f;
    events[0].m_nId = 7;
    events[1].m_fTime = 0.3f;
    events[1].m_nType = 1;  // not delivered
    f.h.m_pAnimations[0].m_pEvents = events;
    f.h.m_pAnimations[0].m_nEvents = 2;
    static std::vector<uint32_t> seen;
    seen.clear();
    obj.m_pEventCallback = [](const AM_Event* e, const AM_Animation*, void*) { seen.push_back(e->m_nId); };
    Frame(0.1f);
    Frame(1.0f);
    EXPECT_EQ(seen, std::vector<uint32_t>{7});
    EXPECT_EQ(M::gAnimationManager.EventCount(), 0);
    f.h.m_pAnimations[0].m_pEvents = nullptr;
    f.h.m_pAnimations[0].m_nEvents = 0;
}

TEST(ModelInstances, ArgumentsLimitsAndTheStartingAnimation) {
    Figure f;
    AM_RenObj obj;
    EXPECT_EQ(M::gAnimationManager.CreateModelInstance(nullptr, 0, &f.model, true, true), 22);
    EXPECT_EQ(M::gAnimationManager.DestroyModelInstance(&obj, true), 30);
    EXPECT_EQ(obj.m_nFlags, 0u);
    // An index beyond the animations starts the first loaded one.
    f.h.m_pAnimations[0].m_pData = nullptr;
    ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&obj, 5, &f.model, false, true), 0);
    EXPECT_EQ(obj.m_apAnimTracks[0]->GetAnimIndex(0), 1);
    EXPECT_NE(obj.m_pClump, f.clump);  // a clone
    EXPECT_NE(obj.m_pAnimHierarchy, f.skeleton);
    EXPECT_EQ(M::gAnimationManager.CreateModelInstance(&obj, 0, &f.model, true, true), 9);
    f.h.m_pAnimations[0].m_pData = f.clips[0].anim.m_pData;

    std::vector<std::unique_ptr<AM_RenObj>> more;
    while (M::gAnimationManager.RenderObjectCount() < M::kRenderObjects) {
        more.push_back(std::make_unique<AM_RenObj>());
        ASSERT_EQ(M::gAnimationManager.CreateModelInstance(more.back().get(), 0, &f.model, true, false), 0);
    }
    AM_RenObj extra;
    EXPECT_EQ(M::gAnimationManager.CreateModelInstance(&extra, 0, &f.model, true, false), 15);
    EXPECT_EQ(f.model.m_nInstances, M::kRenderObjects);
    more.clear();  // each destroys its instance
    EXPECT_EQ(M::gAnimationManager.DestroyModelInstance(&obj, false), 0);
    EXPECT_EQ(M::gAnimationManager.RenderObjectCount(), 0);
    EXPECT_EQ(obj.m_pClump, nullptr);
    // A clump handed in from outside is never counted down or destroyed.
    EXPECT_EQ(f.model.m_pClump, f.clump);
}

TEST(ModelInstances, TheLastInstanceReleasesAnUncachedModel) {
    struct Case {
        uint32_t flags;
        bool keeps;
    };
    for (const Case& c : {Case{AM_Model::kRegistered, false}, Case{AM_Model::kRegistered | AM_Model::kCached, true}}) {
        Figure f;
        f.model.m_nFlags = AM_Model::kClumpLoaded | c.flags;
        CClump* own = f.clump->Clone();
        f.model.m_pClump = own;
        {
            AM_RenObj obj;
            ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&obj, 0, &f.model, false, false), 0);
            EXPECT_EQ(f.model.m_nInstances, 1);
        }
        EXPECT_EQ(f.model.m_nInstances, 0);
        EXPECT_EQ(f.model.m_pClump != nullptr, c.keeps);
        EXPECT_EQ((f.model.m_nFlags & AM_Model::kClumpLoaded) != 0, c.keeps);
        if (c.keeps) CClump::Destroy(own);
    }
    EXPECT_EQ(M::gAnimationManager.CheckModel(nullptr), 22);
}

TEST(ModelInstances, MovedGroupMemoryStillSamplesTheSamePose) {
    Figure f;
    // The figure's animations in one group block, as a group file loads them.
    AM_AnimGroup& g = f.h.m_pGroups[0];
    const uint32_t a0 = f.h.m_pAnimations[0].m_nDataSize, a1 = f.h.m_pAnimations[1].m_nDataSize;
    g.m_nSize = a0 + a1;
    g.m_pBlock = new uint8_t[g.m_nSize + 4];
    g.m_bHoldsMemory = 1;
    std::memcpy(g.m_pBlock, f.h.m_pAnimations[0].m_pData, a0);
    std::memcpy(g.m_pBlock + a0, f.h.m_pAnimations[1].m_pData, a1);
    f.h.m_pAnimations[0].m_pData = reinterpret_cast<CAnimAnimation*>(g.m_pBlock);
    f.h.m_pAnimations[1].m_pData = reinterpret_cast<CAnimAnimation*>(g.m_pBlock + a0);

    CVector before, after;
    CQuaternion qb, qa;
    ASSERT_EQ(M::gAnimationManager.GetAnimFrame(&f.h.m_pAnimations[1], 1.0f, 2, &f.model, &before, &qb), 0);
    const uint8_t* old = g.m_pBlock;
    EXPECT_EQ(M::gAnimationManager.MoveGroupMemory(&f.h, 0), 1);
    EXPECT_NE(g.m_pBlock, old);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(f.h.m_pAnimations[1].m_pData), g.m_pBlock + a0);
    ASSERT_EQ(M::gAnimationManager.GetAnimFrame(&f.h.m_pAnimations[1], 1.0f, 2, &f.model, &after, &qa), 0);
    EXPECT_FLOAT_EQ(after.z, before.z);
    EXPECT_FLOAT_EQ(qa.z, qb.z);
    f.h.UnLoadAnimGroup(0);
}

}  // namespace
