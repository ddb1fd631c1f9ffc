// Attachments and IK effectors from the manager's pools, socket queries
// before and after the frame's pose, the visibility sphere, and the
// two-bone IK solve on a straight arm.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/scenegraph/Atomic.h"
#include "game/anim/AnimFigure.h"

namespace {

using M = RV_AnimationManager;
using animtest::Figure;

// Compares component by component with non-fatal checks, so one call can report up to three
// failures and the test goes on; the failure line printed is the one in here, not the caller's.
void ExpectNear(const CVector& a, const CVector& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The figure with a socket half a unit along x from its tip joint, an IK
// chain (upper 0, middle 1, end 2) and an instance of its own.
struct Sockets : ::testing::Test {
    // Members are destroyed in reverse, so f outlives the socket and chain that its model and
    // hierarchy point at; TearDown therefore has to unhook both.
    Figure f;
    AM_SocketOffSet socket;
    AM_2B_IK_Chain chain;
    AM_RenObj obj;
    void SetUp() override {
        socket.m_joint = 2;
        socket.m_offset = CVector(0.5f, 0.0f, 0.0f);
        f.model.m_pSockets = &socket;
        f.model.m_numSockets = 1;
        // These values sit one below the joints the tests use: 0 stands for the middle joint 1 and
        // 1 for the end joint 2, the joint the socket is on.
        chain.m_nMidJoint = 0;
        chain.m_nEndJoint = 1;
        f.h.m_pIKChains = &chain;
        f.h.m_numIKChains = 1;
        ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&obj, 1, &f.model, true, true), 0);
    }
    // The instance goes first, while the model still has its socket and chain. A test that
    // destroys obj itself has to create it again for this call.
    void TearDown() override {
        M::gAnimationManager.DestroyModelInstance(&obj, true);
        f.h.m_pIKChains = nullptr;
        f.h.m_numIKChains = 0;
        f.model.m_pSockets = nullptr;
        f.model.m_numSockets = 0;
        M::gAnimationManager.EndOfFrameUpdate();
    }
};

TEST_F(Sockets, ASocketIsItsJointUntilTheFramesPoseIsBuilt) {
    // Moves joint 0 away from the origin so that its position can be told apart from the socket's;
    // marking the matrices stale and rebuilding applies it without running Update.
    f.skeleton->GetKeyFrames()[0].m_t = CVector(3.0f, 0.0f, 0.0f);
    obj.m_nFlags |= AM_RenObj::kMatricesStale;
    obj.buildMatrixStackHierarchy();
    CVector at;
    ASSERT_EQ(M::gAnimationManager.GetCurSocketPos(&obj, 0, &at, nullptr), 0);
    ExpectNear(at, CVector(3.0f, 0.0f, 0.0f));  // joint 0, not the socket
    M::gAnimationManager.Update(&obj, 0.1f, 1, nullptr);
    // Every joint holds 30 degrees: the tip's world turn is 90, its place
    // (0, 0.5 sin 30 + ...) along the chain, the socket 0.5 further along y.
    const CMatrix* tip = obj.GetJointMatrix(2);
    ASSERT_EQ(M::gAnimationManager.GetCurSocketPos(&obj, 0, &at, nullptr), 0);
    // The offset (0.5, 0, 0) lies along the joint's own x axis, so it follows the matrix: with the
    // tip turned 90 degrees, right is (0, 1, 0) and the socket lies 0.5 further along y.
    ExpectNear(at, tip->pos + 0.5f * tip->right);
    CVector dir;
    ASSERT_EQ(M::gAnimationManager.GetCurSocketDir(&obj, 0, &dir, nullptr), 0);
    ExpectNear(dir, tip->forward);
    // Code 2 answers an index past the model's single socket, 22 a missing output pointer.
    EXPECT_EQ(M::gAnimationManager.GetCurSocketPos(&obj, 3, &at, nullptr), 2);
    EXPECT_EQ(M::gAnimationManager.GetCurSocketPos(&obj, 0, nullptr, nullptr), 22);
}

TEST_F(Sockets, AttachmentsComeFromAPoolOf250AndGoBack) {
    // Sized once up front, since attachments keep pointers into it and growth would move the
    // matrices. The extra element serves the request made when the pool is empty.
    std::vector<CMatrix> placed(M::kAttachments + 1);
    std::vector<AM_Attachment*> taken;
    AM_Attachment* a = nullptr;
    // With no matrix, child or other target given, there is nothing to attach, and the call
    // returns 22.
    EXPECT_EQ(M::gAnimationManager.AddAttachment(&obj, 0, nullptr, &a, nullptr, nullptr, nullptr), 22);
    EXPECT_EQ(M::gAnimationManager.AddAttachment(&obj, 5, nullptr, &a, nullptr, nullptr, &placed[0]), 2);
    // Counted rather than assumed, so the loop drains exactly what is left and the same number can
    // be expected back at the end.
    const int free = M::gAnimationManager.FreeAttachments();
    for (int i = 0; i < free; ++i) {
        ASSERT_EQ(M::gAnimationManager.AddAttachment(&obj, 0, nullptr, &a, nullptr, nullptr, &placed[i]), 0);
        taken.push_back(a);
    }
    EXPECT_EQ(M::gAnimationManager.AddAttachment(&obj, 0, nullptr, &a, nullptr, nullptr, &placed.back()), 16);
    // A matrix attachment is placed on its socket by the next update.
    M::gAnimationManager.Update(&obj, 0.1f, 1, nullptr);
    CVector at;
    M::gAnimationManager.GetCurSocketPos(&obj, 0, &at, nullptr);
    ExpectNear(placed[0].pos, at);
    ASSERT_EQ(M::gAnimationManager.RemoveAttachment(&obj, taken[3]), 0);
    EXPECT_EQ(M::gAnimationManager.RemoveAttachment(&obj, taken[3]), 29);  // in no list now
    AM_RenObj other;
    other.m_pModel = &f.model;
    // taken[4] hangs on obj, so asking through another instance is refused and leaves it in place;
    // the count of 1 below is taken[3] alone.
    EXPECT_EQ(M::gAnimationManager.RemoveAttachment(&other, taken[4]), 29);
    EXPECT_EQ(M::gAnimationManager.FreeAttachments(), 1);
    // Destroying the instance gives every attachment back.
    M::gAnimationManager.DestroyModelInstance(&obj, true);
    EXPECT_EQ(M::gAnimationManager.FreeAttachments(), free);
    ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&obj, 1, &f.model, true, true), 0);
}

TEST_F(Sockets, ALateAttachmentIsPlacedAndItsChildPosedAtOnce) {
    Figure worn;
    AM_RenObj child;
    ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&child, 1, &worn.model, true, true), 0);
    // The frame's update has already run when the child is added, so AddAttachment itself must
    // place and pose it.
    M::gAnimationManager.Update(&obj, 0.1f, 1, nullptr);
    AM_Attachment* a = nullptr;
    ASSERT_EQ(M::gAnimationManager.AddAttachment(&obj, 0, nullptr, &a, nullptr, &child, nullptr), 0);
    EXPECT_NE(child.m_nFlags & AM_RenObj::kAttached, 0u);
    EXPECT_EQ(child.m_pParent, &obj);
    EXPECT_NE(child.m_nFlags & AM_RenObj::kAnimatedThisFrame, 0u);
    CVector at;
    M::gAnimationManager.GetCurSocketPos(&obj, 0, &at, nullptr);
    ExpectNear(child.m_pRootFrame->m_local.pos, at);
    // An effector aiming at the child goes with the child's attachment.
    AM_IKEffector* e = nullptr;
    ASSERT_EQ(M::gAnimationManager.AddIKEffector(&obj, 0, &e), 0);
    EXPECT_EQ(e->m_pOwnSocket, &socket);  // the model's socket on the chain's end joint
    // The effector's own socket is refused as its target with 43; grip, on joint 1 of the same
    // child, is accepted.
    EXPECT_EQ(e->SetTargetSocket(&socket, &child, 0.0f), 43);
    AM_SocketOffSet grip;
    grip.m_joint = 1;
    ASSERT_EQ(e->SetTargetSocket(&grip, &child, 0.0f), 0);
    // Taken while e is still in use, so its release along with the attachment shows as one more
    // free effector.
    const int effectors = M::gAnimationManager.FreeEffectors();
    ASSERT_EQ(M::gAnimationManager.RemoveAttachment(&obj, &child), 0);
    EXPECT_EQ(M::gAnimationManager.FreeEffectors(), effectors + 1);
    EXPECT_EQ(child.m_nFlags & AM_RenObj::kAttached, 0u);
    EXPECT_EQ(M::gAnimationManager.RemoveAttachment(&obj, &child), 29);
    EXPECT_EQ(M::gAnimationManager.AddIKEffector(&obj, 1, &e), 2);
    // Detaching does not destroy the child's instance; that is done here, before child and worn go
    // out of scope.
    M::gAnimationManager.DestroyModelInstance(&child, true);
}

TEST_F(Sockets, TheVisibilitySphereFollowsTheRootJointAndGrowsOnce) {
    auto* atomic = new CAtomic;
    atomic->SetFrame(f.clump->GetFrame());
    atomic->SetBoundingSphere(CVector(0.0f, 0.0f, 0.0f, 2.0f));
    f.clump->AddAtomic(atomic);
    obj.m_nFlags |= AM_RenObj::kKeepVisSphere | AM_RenObj::kEnlargeVisSphere;
    M::gAnimationManager.Update(&obj, 0.1f, 1, nullptr);
    ExpectNear(CVector(atomic->m_bsphere.x, atomic->m_bsphere.y, atomic->m_bsphere.z), obj.GetJointMatrix(1)->pos);
    EXPECT_FLOAT_EQ(atomic->m_bsphere.w, 3.0f);
    // Ends the frame so the second Update is a new one, where a repeated enlargement would push
    // the radius beyond 3.
    M::gAnimationManager.EndOfFrameUpdate();
    M::gAnimationManager.Update(&obj, 0.1f, 1, nullptr);
    EXPECT_FLOAT_EQ(atomic->m_bsphere.w, 3.0f);  // enlarged once only
}

// A straight arm along x: upper joint at the origin, middle at 1, end at 2,
// each joint's hinge the z axis.
struct Arm : Sockets {
    AM_IKEffector* e = nullptr;
    void SetUp() override {
        // The base creates the instance first; the pose is then written by hand and built without
        // Update, so no animation overwrites it. Enabling with a fade time of 0 gives the effector
        // full weight at once.
        Sockets::SetUp();
        for (int i = 0; i < 3; ++i) {
            f.skeleton->GetKeyFrames()[i].m_q = CQuaternion(0, 0, 0, 1);
            f.skeleton->GetKeyFrames()[i].m_t = CVector(i == 0 ? 0.0f : 1.0f, 0.0f, 0.0f);
        }
        obj.m_nFlags |= AM_RenObj::kMatricesStale;
        obj.buildMatrixStackHierarchy();
        ASSERT_EQ(M::gAnimationManager.AddIKEffector(&obj, 0, &e), 0);
        e->SetEnabled(true, 0.0f);
    }
    CVector Pos(int j) const { return obj.GetJointMatrix(j)->pos; }
};

TEST_F(Arm, AReachableTargetBendsTheElbowWithBonesKept) {
    // The target is 1.414 from the shoulder, inside the full reach of 2. With both bones 1 long
    // the elbow makes a right angle, as 1 + 1 = 1.414 squared.
    e->SetTargetPos(CVector(1.0f, 1.0f, 0.0f), 0.0f);
    obj.ProcessIKChain(e, 0.0f);
    ExpectNear(Pos(2), CVector(1.0f, 1.0f, 0.0f));
    EXPECT_NEAR((Pos(1) - Pos(0)).Magnitude(), 1.0f, 1e-3f);
    EXPECT_NEAR((Pos(2) - Pos(1)).Magnitude(), 1.0f, 1e-3f);
    EXPECT_TRUE(obj.IsDirty(0) && obj.IsDirty(1) && obj.IsDirty(2));
}

TEST_F(Arm, AnEndRotationTurnsTheHandAtTheGoal) {
    e->SetTargetPos(CVector(1.0f, 1.0f, 0.0f), 0.0f);
    // Sine and cosine of 45 degrees, half the quarter turn, as a quaternion needs. The turn takes
    // x to y and y to -x, which are the right and forward expected below.
    const float s = 0.70710677f;
    e->m_qEndRotation = CQuaternion(0.0f, 0.0f, s, s);  // a quarter turn about z
    obj.ProcessIKChain(e, 0.0f);
    const CMatrix* hand = obj.GetJointMatrix(2);
    ExpectNear(hand->pos, CVector(1.0f, 1.0f, 0.0f));
    ExpectNear(hand->right, CVector(0.0f, 1.0f, 0.0f));
    ExpectNear(hand->forward, CVector(-1.0f, 0.0f, 0.0f));
}

TEST_F(Arm, TargetsOutOfReachOrTooCloseAreClampedToTheReach) {
    struct Case {
        CVector target;
        CVector end;
    };
    // The minimum reach is a fraction of the arm's full length: 0.5 of 2 gives 1, so a target at
    // 0.2 is pushed out to 1, while one at 5 is pulled in to 2. SetUp leaves this field alone, so
    // it holds for both cases.
    chain.m_fMinReach = 0.5f;
    for (const Case& c : {Case{CVector(0.0f, 5.0f, 0.0f), CVector(0.0f, 2.0f, 0.0f)},
                          Case{CVector(0.0f, 0.2f, 0.0f), CVector(0.0f, 1.0f, 0.0f)}}) {
        // The previous solve leaves the arm bent, so each case starts from a new instance and a
        // straight pose. SetUp also replaces e, whose old value must not be used after this.
        M::gAnimationManager.DestroyModelInstance(&obj, true);
        SetUp();
        e->SetTargetPos(c.target, 0.0f);
        obj.ProcessIKChain(e, 0.0f);
        ExpectNear(Pos(2), c.end);
        EXPECT_NEAR((Pos(1) - Pos(0)).Magnitude(), 1.0f, 1e-3f);
    }
}

TEST_F(Arm, AGoalAlreadyReachedOrStraightAheadLeavesThePose) {
    for (const CVector& target : {CVector(2.0f, 0.0f, 0.0f), CVector(9.0f, 0.0f, 0.0f)}) {
        // Clears earlier marks so that AnyDirty reports on this solve alone. The target at 9 is
        // clamped to 2, where the end already is, so neither case moves a joint.
        obj.m_aDirtyJoints[0] = obj.m_aDirtyJoints[1] = 0;
        e->SetTargetPos(target, 0.0f);
        obj.ProcessIKChain(e, 0.0f);
        ExpectNear(Pos(2), CVector(2.0f, 0.0f, 0.0f));
        EXPECT_FALSE(obj.AnyDirty());
    }
}

TEST_F(Arm, HalfWayThroughAFadeInTheGoalIsHalfWay) {
    e->SetEnabled(true, 1.0f);
    e->SetTargetPos(CVector(1.0f, 1.0f, 0.0f), 1.0f);
    // Half of the one-second fades: the end goes from (2, 0, 0) halfway to (1, 1, 0). The enable
    // fade and the target blend do not multiply, which would give a quarter, (1.75, 0.25, 0).
    e->Update(0.5f);
    obj.ProcessIKChain(e, 0.0f);
    ExpectNear(Pos(2), CVector(1.5f, 0.5f, 0.0f));
}

}  // namespace
