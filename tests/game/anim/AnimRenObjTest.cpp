/*
 * Checks how a render object turns key frames into joint matrices, edits them, fades out old
 * tracks and places attachments. Matrices are rebuilt from the skeleton when the stale flag is
 * set; later edits work on those matrices and mark joints dirty, and the attachment pass reads the
 * dirty bits to decide whether a worn object needs placing. The base fixture builds a five-joint
 * skeleton and a fresh track pool, and the attachment fixture adds a second object with the same
 * joint layout. Positions are simple enough to add up by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimationManager.h"

namespace {

// Joint 0 holds 1 (holding 2, holding 3) and 4: each joint one unit up y
// from its parent.
struct RenObjFixture : ::testing::Test {
    // Declared before obj, which borrows it through a raw pointer, so the skeleton is destroyed
    // after the object.
    std::unique_ptr<CAnimHierarchy> skeleton{CAnimHierarchy::Create(5)};
    AM_RenObj obj;
    void SetUp() override {
        AM_AnimTrack::Shutdown();
        AM_AnimTrack::Init();
        // These flags alone encode the tree. Joint 1 pushes its parent 0, joint 2 hangs from 1 and
        // joint 3 from 2; the pop at 3 brings 0 back, so joint 4 hangs from 0.
        const int32_t flags[5] = {ANIMNODE_CHILD, ANIMNODE_PUSH, ANIMNODE_CHILD, ANIMNODE_POP, ANIMNODE_POP};
        for (int i = 0; i < 5; ++i) {
            skeleton->GetNodeInfo()[i].m_nFlags = flags[i];
            skeleton->GetKeyFrames()[i].m_t = CVector(0.0f, 1.0f, 0.0f);
        }
        obj.m_pAnimHierarchy = skeleton.get();
        obj.m_nFlags |= AM_RenObj::kMatricesStale;
        obj.buildMatrixStackHierarchy();
    }
    void TearDown() override {
        // The stacks are emptied before the shutdown because their tracks come from the pool that
        // Shutdown takes down.
        for (unsigned int l = 0; l < AM_RenObj::kLayers; ++l) obj.ClearBlendStack(l);
        AM_AnimTrack::Shutdown();
    }
    CVector Pos(int j) const { return obj.GetJointMatrix(j)->pos; }
};

void ExpectNear(const CVector& a, const CVector& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The set-up's build has cleared the stale flag and marked the whole dirty set, bit 63 included
// though there are five joints. Joint 3 ends a chain of four one-unit steps, so its y is 4; joint
// 4 is two steps up, so its y is 2.
TEST_F(RenObjFixture, MatricesAreBuiltOnlyWhenStaleAndDirtyEveryJoint) {
    EXPECT_EQ(obj.m_nFlags & AM_RenObj::kMatricesStale, 0u);
    EXPECT_TRUE(obj.IsDirty(0) && obj.IsDirty(63));
    ExpectNear(Pos(3), CVector(0.0f, 4.0f, 0.0f));
    ExpectNear(Pos(4), CVector(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(obj.GetJointMatrix(5), nullptr);
    EXPECT_EQ(obj.GetJointMatrix(-1), nullptr);

    // Not stale: the key frames are not read again.
    skeleton->GetKeyFrames()[0].m_t = CVector(5.0f, 0.0f, 0.0f);
    obj.buildMatrixStackHierarchy();
    ExpectNear(Pos(0), CVector(0.0f, 1.0f, 0.0f));

    // The root frame follows joint 1 when asked.
    CFrame root;
    obj.m_pRootFrame = &root;
    obj.m_nFlags |= AM_RenObj::kMatricesStale | AM_RenObj::kRootFollowsJoint;
    obj.buildMatrixStackHierarchy();
    // The rebuild now picks up the moved joint 0: (5, 0, 0) plus joint 1's own (0, 1, 0).
    ExpectNear(root.GetLocal().pos, CVector(5.0f, 1.0f, 0.0f));
    // The frame is a local about to go out of scope, while the object lives on into TearDown.
    obj.m_pRootFrame = nullptr;
}

TEST_F(RenObjFixture, ParentsFollowThePushAndPopFlags) {
    obj.buildParentInfo();
    const int8_t expected[5] = {-1, 0, 1, 2, 0};
    for (int j = 0; j < 5; ++j) EXPECT_EQ(obj.m_aParents[j], expected[j]) << j;
}

// The listed joints must shift by 3 in z and the rest must stay put. Joint 1 with children takes 2
// and 3 along but not its sibling 4; without children it moves alone, even though 2 hangs from it.
TEST_F(RenObjFixture, TransformJointMovesExactlyItsSubtree) {
    struct Case {
        int joint;
        bool children;
        std::vector<int> moved;
    };
    const Case cases[] = {
        {3, true, {3}}, {1, false, {1}}, {1, true, {1, 2, 3}}, {2, true, {2, 3}}, {0, true, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        // Rebuilding from the key frames puts the matrices back, so the shifts of earlier cases do
        // not pile up.
        obj.m_nFlags |= AM_RenObj::kMatricesStale;
        obj.buildMatrixStackHierarchy();
        obj.m_aDirtyJoints[0] = obj.m_aDirtyJoints[1] = 0;
        CVector before[5];
        for (int j = 0; j < 5; ++j) before[j] = Pos(j);
        CMatrix shift;
        shift.pos = CVector(0.0f, 0.0f, 3.0f);
        obj.TransformJoint(c.joint, shift, c.children, false, 0.0f, 0);
        for (int j = 0; j < 5; ++j) {
            const bool moved = std::find(c.moved.begin(), c.moved.end(), j) != c.moved.end();
            EXPECT_FLOAT_EQ(Pos(j).z - before[j].z, moved ? 3.0f : 0.0f) << c.joint << " joint " << j;
        }
    }
}

// The skeleton moves as one rigid body until joint 2 lands on the target. Joint 3 was one unit
// above joint 2; a quarter turn about z sends +y to -x, so it ends at 10 - 1 = 9. Joint 0 was two
// units below and ends at 10 + 2 = 12.
TEST_F(RenObjFixture, ConstrainPoseTurnsAndMovesTheWholeSkeleton) {
    CMatrix target;
    target.SetRotateZ(1.5707964f);
    target.pos = CVector(10.0f, 0.0f, 0.0f);
    obj.ConstrainPose(2, target, false, 0.0f);
    ExpectNear(Pos(2), CVector(10.0f, 0.0f, 0.0f));
    ExpectNear(Pos(3), CVector(9.0f, 0.0f, 0.0f));
    ExpectNear(Pos(0), CVector(12.0f, 0.0f, 0.0f));
    ExpectNear(Pos(4), CVector(11.0f, 0.0f, 0.0f));
    ExpectNear(obj.GetJointMatrix(0)->forward, CVector(-1.0f, 0.0f, 0.0f));
}

// The third argument says whether the starting joint is visited too. Returning true ends the walk:
// starting below joint 1 and stopping at 2, the recorder does not see 3. A leaf with its own visit
// left out gives no visits.
TEST_F(RenObjFixture, VisitorsWalkTheSubtreeAndMayStopIt) {
    struct Recorder : AM_RenObjHierarchyVisiter {
        std::vector<int> seen;
        int stopAt = -1;
        bool visit(int joint) override {
            seen.push_back(joint);
            return joint == stopAt;
        }
    };
    Recorder all;
    obj.VisitChildren(0, &all, true);
    EXPECT_EQ(all.seen, (std::vector<int>{0, 1, 2, 3, 4}));
    Recorder stopped;
    stopped.stopAt = 2;
    obj.VisitChildren(1, &stopped, false);
    EXPECT_EQ(stopped.seen, (std::vector<int>{2}));
    Recorder leaf;
    obj.VisitChildren(4, &leaf, false);
    EXPECT_TRUE(leaf.seen.empty());

    // Joint 3 rises by 2 and not 4, although its parent 2 is lifted as well: the offset is added
    // once to a joint's finished matrix, with no carry from parent to child.
    AdjustJointVisitor lift(&obj, CVector(0.0f, 0.0f, 2.0f));
    obj.VisitChildren(1, &lift, false);
    EXPECT_FLOAT_EQ(Pos(1).z, 0.0f);
    EXPECT_FLOAT_EQ(Pos(3).z, 2.0f);
}

// With false the edit leaves its dirty bits standing; with true they are settled before the call
// returns. The edits add up, so joint 0 has x = 2 after two shifts of 1.
TEST_F(RenObjFixture, PoseEditsDirtyTheJointsAndAnUpdateSettlesThem) {
    obj.m_aDirtyJoints[0] = obj.m_aDirtyJoints[1] = 0;
    obj.AdjustPose(CVector(1.0f, 0.0f, 0.0f), false, 0.0f);
    EXPECT_TRUE(obj.AnyDirty());
    ExpectNear(Pos(4), CVector(1.0f, 2.0f, 0.0f));
    obj.AdjustPose(CVector(1.0f, 0.0f, 0.0f), true, -1.0f);
    EXPECT_FALSE(obj.AnyDirty());
    ExpectNear(Pos(0), CVector(2.0f, 1.0f, 0.0f));
}

// Layer 7 is out of range and yields null from both getters. A new track is tagged with its layer
// but not installed, so the first shift finds nothing to push until the test stores the track in
// m_apAnimTracks itself.
TEST_F(RenObjFixture, LayersAndTheBlendOutStack) {
    EXPECT_EQ(obj.GetAnimTrack(7), nullptr);
    EXPECT_EQ(obj.GetAnimNewTrack(7), nullptr);
    AM_AnimTrack* current = obj.GetAnimNewTrack(3);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->m_nLayer, 3);
    obj.ShiftActiveTracks(3, nullptr);  // an empty layer: nothing
    EXPECT_EQ(obj.m_aBlendOutStacks[3].GetCount(), 0);

    obj.m_apAnimTracks[3] = current;
    EXPECT_EQ(obj.GetAnimTrack(3), current);
    EXPECT_EQ(obj.GetAnimTrackDebug(3), current);
    const float amounts[9] = {0.9f, 0.5f, 0.2f, 0.7f, 0.2f, 0.8f, 0.6f, 0.4f, 0.3f};
    // The blend timer tags each copy with its push.
    for (int i = 0; i < 9; ++i) {
        current->m_fBlendAmount = amounts[i];
        current->m_fBlendTimer = static_cast<float>(i);
        obj.ShiftActiveTracks(3, nullptr);
    }
    ASSERT_EQ(obj.m_aBlendOutStacks[3].GetCount(), 9);
    // Nine copies fill the stack, so the tenth push has to evict one. One track is freed and one
    // taken, which leaves the number in use unchanged.
    const int inUse = AM_AnimTrack::InUse();
    current->m_fBlendAmount = 1.0f;
    current->m_fBlendTimer = 9.0f;
    obj.ShiftActiveTracks(3, nullptr);
    // Of the two weakest (pushes 2 and 4) the first in stack order went.
    EXPECT_EQ(obj.m_aBlendOutStacks[3].GetCount(), 9);
    EXPECT_EQ(AM_AnimTrack::InUse(), inUse);
    std::vector<int> left;
    for (_IteratorSL it = obj.m_aBlendOutStacks[3].Begin(); !it.AtEnd(); ++it) {
        left.push_back(static_cast<int>(ListSL<AM_AnimTrack>::Get(it)->m_fBlendTimer));
    }
    // Newest comes first, as pushes go to the front. Pushes 2 and 4 tie at 0.2, and 4 is met first
    // from the front, so it is the one missing.
    EXPECT_EQ(left, (std::vector<int>{9, 8, 7, 6, 5, 3, 2, 1, 0}));

    obj.ClearBlendStack(3);
    EXPECT_EQ(AM_AnimTrack::InUse(), 1);
    // With the stack cleared, this is the single track still in use. Its slot is nulled after the
    // free so the object does not keep a track already given back.
    current->Free();
    obj.m_apAnimTracks[3] = nullptr;
}

// A wearer (the fixture's object) and a worn object on the same skeleton
// shape, the hat's joint 2 its own socket.
struct AttachFixture : RenObjFixture {
    std::unique_ptr<CAnimHierarchy> hatSkeleton{CAnimHierarchy::Create(5)};
    AM_RenObj hat;
    AM_SocketOffSet headSocket, hatSocket;
    CMatrix placed;
    AM_Attachment attachment;
    void SetUp() override {
        // The base set-up runs first, since the loop copies the node flags it filled in. The hat's
        // joints step along x instead of y, so its joint 2 starts at (3, 0, 0), well away from the
        // wearer's.
        RenObjFixture::SetUp();
        for (int i = 0; i < 5; ++i) {
            hatSkeleton->GetNodeInfo()[i].m_nFlags = skeleton->GetNodeInfo()[i].m_nFlags;
            hatSkeleton->GetKeyFrames()[i].m_t = CVector(1.0f, 0.0f, 0.0f);
        }
        hat.m_pAnimHierarchy = hatSkeleton.get();
        hat.m_nFlags |= AM_RenObj::kMatricesStale | AM_RenObj::kAttached;
        hat.buildMatrixStackHierarchy();
        headSocket.m_joint = 3;
        headSocket.m_offset = CVector(0.0f, 0.0f, 0.5f);
        headSocket.SetSocketDir(0.0f, 0.0f, 90.0f);
        hatSocket.m_joint = 2;
        attachment.m_pMatrix = &placed;
        attachment.m_pSocket = &headSocket;
        obj.m_Attachments.CreateMemoryPool(4);
        obj.m_Attachments.PushBack(&attachment);
    }
    // The expected placement is the joint's matrix times the socket's own offset. Joint 3 stands
    // unturned at (0, 4, 0), so the position comes to (0, 4, 0.5).
    CMatrix Head() const {
        CMatrix offset;
        offset.SetRotate(headSocket.GetRotation());
        offset.pos = headSocket.GetTranslation();
        return *obj.GetJointMatrix(3) * offset;
    }
};

// The dirty bits are cleared first to show that an attachment with a bare matrix and no object is
// placed regardless of them.
TEST_F(AttachFixture, AMatrixFollowsItsSocketEveryPass) {
    obj.m_aDirtyJoints[0] = obj.m_aDirtyJoints[1] = 0;
    obj.UpdateAttachmentPositions(0.02f, 1);
    const CMatrix head = Head();
    ExpectNear(placed.pos, head.pos);
    ExpectNear(placed.right, head.right);
    EXPECT_NE(obj.m_nFlags & AM_RenObj::kAnimatedThisFrame, 0u);
    EXPECT_EQ(obj.m_nFlags & AM_RenObj::kPlacingAttachments, 0u);
}

// While joint 3 is clean the pass skips the object, and the matrix keeps y = 0 rather than 4.
// Setting the one bit for joint 3 is enough to get it placed.
TEST_F(AttachFixture, AWornObjectIsPlacedOnlyWhenItsSocketJointMoved) {
    attachment.m_pObject = &hat;
    obj.m_aDirtyJoints[0] = obj.m_aDirtyJoints[1] = 0;
    obj.UpdateAttachmentPositions(0.02f, 1);
    EXPECT_FLOAT_EQ(placed.pos.y, 0.0f);  // joint 3 did not move: never placed
    CFlagsBase::SetFlagAsBitfield(obj.m_aDirtyJoints, 3, true);
    obj.UpdateAttachmentPositions(0.02f, 1);
    ExpectNear(placed.pos, Head().pos);
    EXPECT_NE(hat.m_nFlags & AM_RenObj::kAttached, 0u);
}

TEST_F(AttachFixture, AWornSkeletonMovesSoItsSocketMeetsTheWearers) {
    attachment.m_pObject = &hat;
    attachment.m_pOwnSocket = &hatSocket;
    // Static so that the lambda can use it without a capture. It is reset by hand because a static
    // keeps its value if the test runs again in the same process.
    static int calls;
    calls = 0;
    hat.m_pUserData = &obj;
    // The first call dirties the wearer again, so the pass runs twice.
    hat.m_pPostAnimCallback = [](AM_RenObj*, void* wearer) {
        if (calls++ == 0) static_cast<AM_RenObj*>(wearer)->SetAllDirty();
    };
    obj.UpdateAttachmentPositions(0.02f, 1);
    // The second call leaves the wearer's dirty bits alone, so no third pass follows.
    EXPECT_EQ(calls, 2);
    const CMatrix head = Head();
    const CMatrix* socket = hat.GetJointMatrix(2);
    ExpectNear(socket->pos, head.pos);
    ExpectNear(socket->right, head.right);
    ExpectNear(socket->forward, head.forward);
    // The rest of the hat keeps its shape: joint 3 one unit along the
    // socket's own x.
    ExpectNear(hat.GetJointMatrix(3)->pos - socket->pos, head.right);
    EXPECT_EQ(hat.m_nFlags & AM_RenObj::kUpdatedByParent, 0u);
}

// With no skeleton there is no joint matrix to start from, so the object's own socket counts
// through its offset alone. The placed matrix therefore sits two units back along its forward axis
// from the head socket.
TEST_F(AttachFixture, AnObjectWithoutSkeletonHangsByItsOwnSocket) {
    AM_RenObj plain;
    attachment.m_pObject = &plain;
    attachment.m_pOwnSocket = &hatSocket;
    hatSocket.m_offset = CVector(0.0f, 2.0f, 0.0f);
    obj.UpdateAttachmentPositions(0.02f, 1);
    // Its socket, two units along its own y, lands on the wearer's.
    const CMatrix head = Head();
    ExpectNear(placed.pos + placed.forward * 2.0f, head.pos);
    EXPECT_NE(plain.m_nFlags & AM_RenObj::kAnimatedThisFrame, 0u);
}

}  // namespace
