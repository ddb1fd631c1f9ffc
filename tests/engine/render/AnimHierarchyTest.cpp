/*
 * Checks skeletal animation from stored keyframes to finished matrices on small hand-made data.
 * Keyframes are read from a stream, interpolated, blended or added; a CAnimHierarchy turns one
 * keyframe per node into matrices, walking its nodes in array order while their flags decide which
 * matrix the next node builds on. Its parent matrix and node frames tie it to the CFrame tree. The
 * scheme registry is static, so its test empties it before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/BufferedStream.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/AnimInterpolator.h"
#include "engine/render/scenegraph/Frame.h"

namespace {

// Sets only flags and translation. The rotation stays as Create left it, and the positions
// expected in the tests count on that being no rotation.
void SetNode(CAnimHierarchy* h, int i, int flags, float x, float y, float z) {
    h->m_pNodeInfo[i].m_nFlags = flags;
    h->m_pKeyFrames[i].m_t = CVector(x, y, z);
}

void ExpectPos(const CMatrix& m, float x, float y, float z) {
    EXPECT_NEAR(m.pos.x, x, 1e-5f);
    EXPECT_NEAR(m.pos.y, y, 1e-5f);
    EXPECT_NEAR(m.pos.z, z, 1e-5f);
}

TEST(AnimHierarchy, PushPopAndSiblingFlagsChooseEachNodesParent) {
    CAnimHierarchy* h = CAnimHierarchy::Create(4);
    SetNode(h, 0, ANIMNODE_CHILD, 10, 0, 0);
    // PUSH keeps node 0's matrix before the walk goes down to P; the POP on Q brings it back, so R
    // starts from node 0 again.
    SetNode(h, 1, ANIMNODE_PUSH, 1, 0, 0);    // P
    SetNode(h, 2, ANIMNODE_POP, 0, 1, 0);     // Q, P's child
    SetNode(h, 3, ANIMNODE_SIBLING, 0, 0, 1); // R, P's sibling
    // A quarter turn about z on node 0: its children's offsets turn with it.
    h->m_pKeyFrames[0].m_q = CQuaternion(0, 0, std::sin(0.785398163f), std::cos(0.785398163f));
    ASSERT_TRUE(h->UpdateMatrices());
    ExpectPos(h->m_pMatrices[0], 10, 0, 0);
    // The quarter turn takes P's (1, 0, 0) to (0, 1, 0), added to (10, 0, 0). Q's (0, 1, 0) turns
    // into (-1, 0, 0), which puts it at (9, 1, 0).
    ExpectPos(h->m_pMatrices[1], 10, 1, 0);
    ExpectPos(h->m_pMatrices[2], 9, 1, 0);   // built on P
    ExpectPos(h->m_pMatrices[3], 10, 0, 1);  // built on what P was built on
    delete h;
}

TEST(AnimHierarchy, PushesDeeperThanTheStackAndPopsOfAnEmptyStackAreRefused) {
    const int depth = CAnimHierarchy::kMaxPushDepth;
    CAnimHierarchy* h = CAnimHierarchy::Create(depth + 2);
    for (int i = 0; i < depth; ++i) SetNode(h, i, ANIMNODE_PUSH, 1, 0, 0);
    SetNode(h, depth, ANIMNODE_CHILD, 1, 0, 0);
    SetNode(h, depth + 1, ANIMNODE_CHILD, 1, 0, 0);
    EXPECT_TRUE(h->UpdateMatrices());  // 39 nested pushes fit
    ExpectPos(h->m_pMatrices[depth + 1], float(depth + 2), 0, 0);

    // The -7 is a marker: if the walk went on past the refused push, this matrix would be
    // overwritten.
    h->m_pMatrices[depth + 1].pos.x = -7.0f;
    h->m_pNodeInfo[depth].m_nFlags = ANIMNODE_PUSH;  // a 40th push
    EXPECT_FALSE(h->UpdateMatrices());
    EXPECT_EQ(h->m_pMatrices[depth + 1].pos.x, -7.0f);  // nothing after the fault
    delete h;

    CAnimHierarchy* pop = CAnimHierarchy::Create(2);
    SetNode(pop, 0, ANIMNODE_POP, 0, 0, 0);
    EXPECT_FALSE(pop->UpdateMatrices());
    delete pop;
}

TEST(AnimHierarchy, ParentMatrixComesFromTheFrameTreeWithoutARebuild) {
    CFrame* root = new CFrame;
    CFrame* holder = new CFrame;
    CFrame* bone = new CFrame;
    root->AddChild(holder);
    const CVector up(0, 0, 5);
    root->PostConcatTranslation(&up);
    CAnimHierarchy* h = CAnimHierarchy::Create(2);
    h->Attach(holder);
    SetNode(h, 0, ANIMNODE_CHILD, 1, 0, 0);
    SetNode(h, 1, ANIMNODE_CHILD, 0, 2, 0);
    h->m_pNodeInfo[1].m_pFrame = bone;
    h->m_bUpdateFrames = 1;

    // The tree is dirty: the parent matrix is built from local matrices
    // and the tree stays dirty.
    ASSERT_TRUE(h->UpdateMatrices());
    ExpectPos(h->m_pMatrices[1], 1, 2, 5);
    EXPECT_TRUE(root->IsDirty());
    ExpectPos(bone->m_local, 0, 2, 0);  // the node's own keyframe
    ExpectPos(bone->m_world, 1, 2, 5);  // with the update-frames flag

    // A clean tree gives the parent's world matrix.
    root->GetLTM();
    // Root's m_local still holds 5, so the 8 expected below can only have come from its world
    // matrix.
    root->m_world.pos.z = 8.0f;  // tell the two sources apart
    ASSERT_TRUE(h->UpdateMatrices());
    ExpectPos(h->m_pMatrices[1], 1, 2, 8);
    delete h;
    // bone was never added to the tree, so DestroyHierarchy on root does not reach it.
    delete bone;
    CFrame::DestroyHierarchy(root);
}

TEST(AnimHierarchy, RebuildNodeInfoWalksDepthFirstUntilTheInfosRunOut) {
    CFrame* root = new CFrame;
    CFrame* a = new CFrame;
    CFrame* a1 = new CFrame;
    CFrame* b = new CFrame;
    // AddChild puts the newest child first, so b has to go in before a to give the order a, b.
    root->AddChild(b);
    root->AddChild(a);  // children a, b
    a->AddChild(a1);
    CAnimHierarchy* h = CAnimHierarchy::Create(3);
    // Four frames meet three infos. The walk takes root, a and a1 and must stop there, since an
    // entry for b would lie past the end of the array.
    h->RebuildAnimNodeInfo(h->m_pNodeInfo, root);
    EXPECT_EQ(h->m_pNodeInfo[0].m_pFrame, root);
    EXPECT_EQ(h->m_pNodeInfo[1].m_pFrame, a);
    EXPECT_EQ(h->m_pNodeInfo[2].m_pFrame, a1);  // b finds no info left
    delete h;
    CFrame::DestroyHierarchy(root);
}

TEST(AnimHierarchy, CopiesOwnTheirArrays) {
    CAnimHierarchy* h = CAnimHierarchy::Create(2);
    h->m_bUpdateFrames = 1;
    h->m_nFlags = 9;
    h->m_pKeyFrames[1].m_fTime = 3.0f;
    CAnimHierarchy copy(*h);
    EXPECT_EQ(copy.GetNumNodes(), 2);
    EXPECT_EQ(copy.m_bUpdateFrames, 1);
    EXPECT_EQ(copy.m_nFlags, 0u);
    EXPECT_NE(copy.m_pKeyFrames, h->m_pKeyFrames);
    // The source goes first, so the read below would touch freed memory if copy merely shared its
    // arrays.
    delete h;
    EXPECT_EQ(copy.m_pKeyFrames[1].m_fTime, 3.0f);
    CAnimHierarchy three;
    three = copy;
    three = CAnimHierarchy();
    EXPECT_EQ(three.GetNumNodes(), 0);
}

float Length(const CQuaternion& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

TEST(KeyFrames, SlerpTakesTheShortWayAndFlipsTheSecondKey) {
    const float h = std::sqrt(0.5f);
    CAnimKeyFrame a, b, out;
    a.m_q = CQuaternion(0, 0, h, h);
    // q and -q turn alike, but their dot product is -1 and halfway between them the plain sum is
    // zero. So the second key's sign is changed before interpolating, and in the key itself: the
    // caller's b is altered by the call.
    b.m_q = CQuaternion(0, 0, -h, -h);  // the same rotation
    b.m_fTime = 1.0f;
    AnimKeyFrameInterpolate(&out, &a, &b, 0.5f);
    EXPECT_NEAR(out.m_q.z, h, 1e-5f);
    EXPECT_NEAR(out.m_q.w, h, 1e-5f);
    EXPECT_NEAR(b.m_q.z, h, 1e-6f);  // flipped in the data

    // Identity to a half turn about z, a quarter of the way in time.
    CAnimKeyFrame c, d;
    c.m_fTime = 2.0f;
    d.m_fTime = 6.0f;
    d.m_q = CQuaternion(0, 0, 1, 0);
    c.m_t = CVector(0, 0, 0);
    d.m_t = CVector(4, 8, 0);
    // The weight is (3 - 2) / (6 - 2) = 0.25. The quaternions lie 90 degrees apart, so the result
    // is 22.5 degrees along, z = 0.383; the translation is linear, a quarter of (4, 8, 0).
    AnimKeyFrameInterpolate(&out, &c, &d, 3.0f);
    EXPECT_NEAR(out.m_q.z, std::sin(0.3926991f), 1e-5f);
    EXPECT_NEAR(Length(out.m_q), 1.0f, 1e-5f);
    ExpectPos([&] { CMatrix m; m.pos = out.m_t; return m; }(), 1, 2, 0);
    AnimKeyFrameBlend(&out, &c, &d, 0.5f);
    EXPECT_NEAR(out.m_q.z, std::sqrt(0.5f), 1e-5f);

    // Two keys at one time hold the first.
    d.m_fTime = 2.0f;
    // The span is now 2 - 2 = 0, by which no weight can be worked out, so the first key comes back
    // as it is.
    AnimKeyFrameInterpolate(&out, &c, &d, 2.0f);
    EXPECT_NEAR(out.m_q.w, 1.0f, 1e-6f);
}

TEST(KeyFrames, AddComposesAndApplyBuildsTheMatrix) {
    const float h = std::sqrt(0.5f);
    CAnimKeyFrame a, b, out;
    a.m_q = CQuaternion(h, 0, 0, h);  // quarter about x
    b.m_q = CQuaternion(0, 0, h, h);  // quarter about z
    a.m_t = CVector(1, 2, 3);
    b.m_t = CVector(10, 20, 30);
    AnimKeyFrameAdd(&out, &a, &b);
    // b * a: (w, v) = (0.5, 0.5 (1, 1, 1)) for these two.
    EXPECT_NEAR(out.m_q.w, 0.5f, 1e-6f);
    EXPECT_NEAR(out.m_q.x, 0.5f, 1e-6f);
    // The sign of y tells the order of the product: a * b would give -0.5 here.
    EXPECT_NEAR(out.m_q.y, 0.5f, 1e-6f);
    EXPECT_NEAR(out.m_q.z, 0.5f, 1e-6f);
    EXPECT_EQ(out.m_t.y, 22.0f);

    CMatrix m;
    AnimKeyFrameApply(&m, &b);
    EXPECT_NEAR(m.right.y, 1.0f, 1e-6f);  // right row (1 - 2(y²+z²), 2(xy+wz), 2(zx-wy))
    EXPECT_NEAR(m.forward.x, -1.0f, 1e-6f);
    EXPECT_EQ(m.pos.z, 30.0f);
}

// Big-endian words of stored keyframes: time, quaternion, translation and
// its fourth word, previous-keyframe offset.
std::vector<uint8_t> Stored(const std::vector<std::vector<float>>& frames, const std::vector<uint32_t>& prev) {
    // Each keyframe becomes 10 words, 40 bytes: nine floats from frames[i], then prev[i], so prev
    // needs an entry for every frame. A float's bits are copied into an integer and shifted out
    // top byte first, which gives the same bytes on a host of either byte order.
    std::vector<uint8_t> out;
    auto word = [&](uint32_t w) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(w >> s));
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        for (float f : frames[i]) {
            uint32_t w;
            std::memcpy(&w, &f, 4);
            word(w);
        }
        word(prev[i]);
    }
    return out;
}

TEST(KeyFrames, StreamReadChecksLengthAndPreviousOffsets) {
    const std::vector<std::vector<float>> frames = {{0, 0, 0, 0, 1, 1, 2, 3, 0}, {0.5f, 0, 0, 1, 0, 4, 5, 6, 0}};
    std::vector<uint8_t> bytes = Stored(frames, {0, 0});
    EXPECT_EQ(AnimKeyFrameStreamGetSize(2), int(bytes.size()));
    CAnimKeyFrame keys[2];
    MemoryBufferedStream s(bytes.data(), int32_t(bytes.size()));
    ASSERT_EQ(AnimKeyFrameStreamRead(&s, keys, 2), keys);
    EXPECT_EQ(keys[1].m_fTime, 0.5f);
    EXPECT_EQ(keys[1].m_q.z, 1.0f);
    EXPECT_EQ(keys[1].m_t.z, 6.0f);
    // Offset 0 links to the first record. Below, 40 links to the second, as offsets count stored
    // bytes at 40 a record.
    EXPECT_EQ(keys[1].m_pPrev, &keys[0]);

    std::vector<uint8_t> linked = Stored(frames, {0, 40});
    MemoryBufferedStream l(linked.data(), int32_t(linked.size()));
    ASSERT_NE(AnimKeyFrameStreamRead(&l, keys, 2), nullptr);
    EXPECT_EQ(keys[1].m_pPrev, &keys[1]);

    MemoryBufferedStream shortStream(bytes.data(), int32_t(bytes.size() - 1));
    EXPECT_EQ(AnimKeyFrameStreamRead(&shortStream, keys, 2), nullptr);
    // 80 points just past the two records and 20 into the middle of the first, so neither is the
    // start of a keyframe.
    for (uint32_t bad : {80u, 20u}) {
        std::vector<uint8_t> wrong = Stored(frames, {0, bad});
        MemoryBufferedStream w(wrong.data(), int32_t(wrong.size()));
        EXPECT_EQ(AnimKeyFrameStreamRead(&w, keys, 2), nullptr) << bad;
    }
    EXPECT_EQ(AnimKeyFrameStreamWrite(nullptr, keys, 2), 1);
}

TEST(KeyFrames, RegistryHoldsSixteenDistinctSchemes) {
    CAnimInterpolator::ResetAnimInterpSchemes();
    CAnimInterpolatorInfo standard = AnimKeyFrameSchemeInfo();
    ASSERT_TRUE(CAnimInterpolator::RegisterAnimInterpScheme(&standard));
    EXPECT_FALSE(CAnimInterpolator::RegisterAnimInterpScheme(&standard));  // the type id twice
    // Ids from 2 to 16 are 15 schemes; with the standard one the table is full, and 99 is refused
    // although its id is new.
    for (int id = 2; id <= CAnimInterpolator::kMaxSchemes; ++id) {
        CAnimInterpolatorInfo other;
        other.m_nTypeId = id;
        EXPECT_TRUE(CAnimInterpolator::RegisterAnimInterpScheme(&other)) << id;
    }
    CAnimInterpolatorInfo seventeenth;
    seventeenth.m_nTypeId = 99;
    EXPECT_FALSE(CAnimInterpolator::RegisterAnimInterpScheme(&seventeenth));
    const CAnimInterpolatorInfo* found = CAnimInterpolator::GetAnimInterpolatorInfo(kAnimKeyFrameTypeId);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_pInterpolate, standard.m_pInterpolate);
    EXPECT_EQ(CAnimInterpolator::GetAnimInterpolatorInfo(99), nullptr);
    CAnimInterpolator::ResetAnimInterpSchemes();
}

TEST(KeyFrames, InterpolatorBlockStartsEmptyWithRoomForEveryNode) {
    CAnimInterpolator* block = CAnimInterpolator::AnimInterpolatorCreate(3, 48);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_pParent, block);
    EXPECT_EQ(block->m_fCallbackTime, -1.0f);
    EXPECT_EQ(block->m_nAnimFrameSize, -1);
    EXPECT_EQ(block->m_nMaxFrameSize, 48);
    EXPECT_EQ(block->m_nNodes, 3);
    // Filling all 48 bytes of the last of three frames lets a memory checker catch a block that
    // was allocated too small.
    std::memset(block->GetFrame(2), 0xab, 48);  // the last frame lies within the block
    CAnimInterpolator::AnimInterpolatorDestroy(block);
    EXPECT_EQ(CAnimInterpolator::AnimInterpolatorCreate(-1, 48), nullptr);
}

}  // namespace
