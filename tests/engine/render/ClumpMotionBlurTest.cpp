// Clump motion blur: the ring of stored poses, the ghosts drawn after
// Start and Stop, their fades and spacing, the blurred joints and the
// reallocation when a skeleton grows. The entity is a test subject lent
// through the blur's hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/Matrix.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/ClumpMotionBlur.h"

namespace {

struct Drawn {
    uint32_t alpha;
    std::vector<CVector> positions;  // node positions, or the model's
};

struct Subject {
    std::unique_ptr<CAnimHierarchy> hierarchy;
    CClump clump;
    bool withClump = true;
    CMatrix model;
    bool withObject = true;
    const int8_t* parents = nullptr;
    int numParents = 0;
    std::vector<Drawn> draws;

    CEntity* entity() { return reinterpret_cast<CEntity*>(this); }
    // Every node (or the model) at x = base + node index.
    void MoveTo(float base) {
        if (hierarchy) {
            for (int i = 0; i < hierarchy->GetNumNodes(); ++i) {
                hierarchy->GetMatrices()[i].SetUnity();
                hierarchy->GetMatrices()[i].GetPosition() = CVector(base + static_cast<float>(i), 0.0f, 0.0f);
            }
        } else {
            model.SetUnity();
            model.GetPosition() = CVector(base, 0.0f, 0.0f);
        }
    }
    void SetSkeleton(int nodes) {
        hierarchy.reset(CAnimHierarchy::Create(nodes));
        ASSERT_NE(hierarchy, nullptr);
    }
};

bool PoseOfSubject(CEntity* entity, MotionBlurPose& out) {
    auto* s = reinterpret_cast<Subject*>(entity);
    if (!s->withObject) return false;
    out.hierarchy = s->hierarchy.get();
    out.clump = s->withClump ? &s->clump : nullptr;
    out.modelMatrix = &s->model;
    out.parents = s->parents;
    out.numParents = s->numParents;
    return true;
}

void DrawSubject(CEntity* entity, bool) {
    auto* s = reinterpret_cast<Subject*>(entity);
    Drawn d{s->clump.m_alpha, {}};
    if (s->hierarchy) {
        for (int i = 0; i < s->hierarchy->GetNumNodes(); ++i) d.positions.push_back(s->hierarchy->GetMatrices()[i].pos);
    } else {
        d.positions.push_back(s->model.pos);
    }
    s->draws.push_back(d);
}

class MotionBlur : public ::testing::Test {
protected:
    void SetUp() override { SetClumpMotionBlurHooks({&PoseOfSubject, &DrawSubject}); }
    void TearDown() override { SetClumpMotionBlurHooks({}); }
    // One draw at x = base; answers what the call returned and how many
    // times the subject was drawn.
    int Frame(CClumpMotionBlur& blur, Subject& s, float base, size_t* drawn = nullptr) {
        s.MoveTo(base);
        s.draws.clear();
        const int inUse = blur.RenderClumpMotionBlur(s.entity(), false);
        if (drawn != nullptr) *drawn = s.draws.size();
        return inUse;
    }
};

TEST_F(MotionBlur, GhostsGrowAfterStartAndShrinkAfterStop) {
    Subject s;
    CClumpMotionBlur blur;
    blur.AllocateMemory(s.entity(), 8, 0);
    EXPECT_EQ(blur.GetNodesPerFrame(), 1);  // no skeleton
    blur.StartMotionBlur(1.0f, 0.0f, 5, 100.0f, 0.0f, 0, nullptr);
    const int grow[] = {1, 2, 3, 4, 5, 5, 5};
    for (int i = 0; i < 7; ++i) {
        size_t drawn = 0;
        EXPECT_EQ(Frame(blur, s, static_cast<float>(i), &drawn), grow[i]) << i;
        EXPECT_EQ(drawn, static_cast<size_t>(grow[i])) << i;  // the current pose and frames - 1 ghosts
    }
    blur.StopMotionBlur();
    const int shrink[] = {4, 3, 2, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        size_t drawn = 0;
        EXPECT_EQ(Frame(blur, s, 10.0f + static_cast<float>(i), &drawn), shrink[i]) << i;
        EXPECT_EQ(drawn, static_cast<size_t>(std::max(shrink[i], 1))) << i;
    }
    EXPECT_EQ(s.clump.m_alpha, 255u);  // an ended trail gives its alpha back too
}

TEST_F(MotionBlur, FrameCountsAreKeptWithinTheCapacity) {
    Subject s;
    CClumpMotionBlur blur;
    blur.StartMotionBlur(1.0f, 0.0f, 5, 100.0f, 0.0f, 0, nullptr);
    EXPECT_EQ(blur.GetMaxFrames(), 0);  // nothing allocated: no trail
    EXPECT_EQ(Frame(blur, s, 0.0f), 0);
    blur.AllocateMemory(s.entity(), 3, 0);
    const struct {
        int frames;
        int max;
    } cases[] = {{0, 1}, {-2, 1}, {2, 2}, {3, 3}, {9, 3}};
    for (const auto& c : cases) {
        blur.StartMotionBlur(1.0f, 0.0f, c.frames, 50.0f, 10.0f, 0, nullptr);
        EXPECT_EQ(blur.GetMaxFrames(), c.max) << c.frames;
        EXPECT_EQ(blur.GetFramesInUse(), 0);
        EXPECT_EQ(blur.GetStep(), 1);
    }
    EXPECT_FLOAT_EQ(blur.GetStartFade(), 0.5f);
    EXPECT_FLOAT_EQ(blur.GetEndFade(), 0.1f);
    blur.AllocateMemory(s.entity(), 2, 0);  // never shrinks
    EXPECT_EQ(blur.GetFrameCapacity(), 3);
    s.withObject = false;
    EXPECT_EQ(blur.RenderClumpMotionBlur(s.entity(), true), -1);
    SetClumpMotionBlurHooks({});
    EXPECT_EQ(blur.RenderClumpMotionBlur(s.entity(), true), -1);
}

TEST_F(MotionBlur, GhostsFadeFromTheStartToTheEndAlpha) {
    Subject s;
    s.clump.m_alpha = 200;
    CClumpMotionBlur blur;
    blur.AllocateMemory(s.entity(), 4, 0);
    blur.StartMotionBlur(1.0f, 0.0f, 4, 80.0f, 20.0f, 0, nullptr);
    for (int i = 0; i < 3; ++i) Frame(blur, s, static_cast<float>(i));
    ASSERT_EQ(Frame(blur, s, 3.0f), 4);
    // The current pose one below the clump's alpha; then from a0 = 200 x
    // 0.8 down to a1 = 200 x 0.2 in steps of (a0 - a1) / 5 (cut to whole
    // numbers as the fades are kept: about 160, 40 and 24).
    ASSERT_EQ(s.draws.size(), 4u);
    const int a0 = static_cast<int>(200.0f * blur.GetStartFade());
    const int a1 = static_cast<int>(200.0f * blur.GetEndFade());
    const int step = (a0 - a1) / 5;
    EXPECT_NEAR(a0, 160, 1);
    EXPECT_NEAR(a1, 40, 1);
    EXPECT_EQ(s.draws[0].alpha, 199u);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(static_cast<int>(s.draws[static_cast<size_t>(k)].alpha), a0 - k * step) << k;
    EXPECT_EQ(s.clump.m_alpha, 200u);
    // Without a clump nothing fades, and the draws still come.
    s.withClump = false;
    Frame(blur, s, 4.0f);
    EXPECT_EQ(s.draws.size(), 4u);
}

TEST_F(MotionBlur, GhostsArePushedAlongTheMoveBySpacing) {
    Subject s;
    CClumpMotionBlur blur;
    blur.AllocateMemory(s.entity(), 4, 0);
    blur.StartMotionBlur(2.0f, 0.0f, 3, 100.0f, 0.0f, 0, nullptr);
    Frame(blur, s, 1.0f);
    Frame(blur, s, 2.0f);
    ASSERT_EQ(Frame(blur, s, 3.0f), 3);
    // Reference 3: ghost 1 (stored 2) at 3 + (2 - 3) x 1 x 2 = 1; ghost 2
    // (stored 1) at 3 + (1 - 3) x 2 x 2 = -5.
    ASSERT_EQ(s.draws.size(), 3u);
    EXPECT_FLOAT_EQ(s.draws[0].positions[0].x, 3.0f);
    EXPECT_FLOAT_EQ(s.draws[1].positions[0].x, 1.0f);
    EXPECT_FLOAT_EQ(s.draws[2].positions[0].x, -5.0f);
    EXPECT_FLOAT_EQ(s.model.pos.x, 3.0f);  // the current pose is back
    EXPECT_FLOAT_EQ(blur.GetFrameNode(0, 0)->pos.x, 3.0f);
}

TEST_F(MotionBlur, OnlyTheBlurredJointsKeepTheOlderPose) {
    Subject s;
    s.SetSkeleton(4);
    // 0 -> 1 -> 2 (with a later sibling 3): node 2 does not pop, node 3 does.
    const int32_t flags[] = {ANIMNODE_CHILD, ANIMNODE_CHILD, ANIMNODE_SIBLING, ANIMNODE_POP};
    for (int i = 0; i < 4; ++i) s.hierarchy->GetNodeInfo()[i].m_nFlags = flags[i];
    CClumpMotionBlur blur;
    blur.AllocateMemory(s.entity(), 3, 9);
    EXPECT_EQ(blur.GetNodesPerFrame(), 4);
    const int blurred[] = {1, 0, 0, 0, 0};
    blur.StartMotionBlur(1.0f, 0.0f, 2, 100.0f, 0.0f, 5, blurred);
    EXPECT_EQ(blur.GetBlurredNodeCount(), 4);  // at most the capacity of 4
    const int one[] = {1};
    blur.StartMotionBlur(1.0f, 0.0f, 2, 100.0f, 0.0f, 1, one);
    Frame(blur, s, 0.0f);
    ASSERT_EQ(Frame(blur, s, 10.0f), 2);
    ASSERT_EQ(s.draws.size(), 2u);
    const Drawn& ghost = s.draws[1];
    const float expected[] = {10.0f, 1.0f, 2.0f, 13.0f};  // nodes 1 and 2 in the older pose
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ghost.positions[static_cast<size_t>(i)].x, expected[i]) << i;
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s.hierarchy->GetMatrices()[i].pos.x, 10.0f + static_cast<float>(i));
}

TEST_F(MotionBlur, JointsKeptRelativeToTheirParentFollowTheParentGhost) {
    Subject s;
    s.SetSkeleton(3);
    static const int8_t parents[] = {-1, 0, 1};
    s.parents = parents;
    s.numParents = 3;
    CClumpMotionBlur blur;
    blur.AllocateMemory(s.entity(), 2, 0);
    blur.StartMotionBlur(3.0f, 0.0f, 2, 100.0f, 0.0f, 0, nullptr);
    Frame(blur, s, 0.0f);
    // Stored relative to the parent: one unit along x each.
    EXPECT_FLOAT_EQ(blur.GetFrameNode(0, 2)->pos.x, 1.0f);
    ASSERT_EQ(Frame(blur, s, 4.0f), 2);
    // The root ghost is spaced (4 + (0 - 4) x 3 = -8); its children keep
    // their offsets from it.
    const Drawn& ghost = s.draws[1];
    EXPECT_FLOAT_EQ(ghost.positions[0].x, -8.0f);
    EXPECT_FLOAT_EQ(ghost.positions[1].x, -7.0f);
    EXPECT_FLOAT_EQ(ghost.positions[2].x, -6.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(s.hierarchy->GetMatrices()[i].pos.x, 4.0f + static_cast<float>(i));
}

TEST_F(MotionBlur, AGrownSkeletonGetsNewFramesInTheCurrentPose) {
    Subject s;
    s.SetSkeleton(2);
    CClumpMotionBlur blur;
    blur.AllocateMemory(s.entity(), 3, 1);
    blur.StartMotionBlur(1.0f, 0.0f, 3, 100.0f, 0.0f, 0, nullptr);
    Frame(blur, s, 0.0f);
    Frame(blur, s, 1.0f);
    s.SetSkeleton(5);  // a clothing change
    ASSERT_EQ(Frame(blur, s, 7.0f), 3);
    EXPECT_EQ(blur.GetNodesPerFrame(), 5);
    EXPECT_EQ(blur.GetFrameCapacity(), 3);
    for (int f = 0; f < 3; ++f) {
        for (int n = 0; n < 5; ++n) EXPECT_FLOAT_EQ(blur.GetFrameNode(f, n)->pos.x, 7.0f + static_cast<float>(n));
    }
    // Every ghost is the one pose there is, spread by its spacing: ghost j
    // puts node n at 7 + n x j.
    ASSERT_EQ(s.draws.size(), 3u);
    for (size_t j = 0; j < 3; ++j) {
        const float spread = static_cast<float>(std::max<size_t>(j, 1));
        for (int n = 0; n < 5; ++n)
            EXPECT_FLOAT_EQ(s.draws[j].positions[static_cast<size_t>(n)].x, 7.0f + static_cast<float>(n) * spread);
    }
    // A model that loses its skeleton goes back to one matrix a frame.
    s.hierarchy.reset();
    Frame(blur, s, 2.0f);
    EXPECT_EQ(blur.GetNodesPerFrame(), 1);
    EXPECT_FLOAT_EQ(blur.GetFrameNode(2, 0)->pos.x, 2.0f);
}

}  // namespace
