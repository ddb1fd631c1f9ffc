// A track's pose: its slots sampled into an interpolator, and the root motion
// (how far the motion joint travelled and turned since the last update)
// taken out of the pose so that the body moves through the entity instead.
#include "engine/render/scenegraph/AnimInterpolator.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimTrack.h"
#include "game/anim/AnimationManager.h"

namespace {

// The index is not checked here, so HasNode must have passed for it first.
CAnimKeyFrame* Node(CAnimInterpolator* interp, int i) { return static_cast<CAnimKeyFrame*>(interp->GetFrame(i)); }

const AM_Hierarchy* HierarchyOf(const AM_RenObj* object) {
    return object != nullptr && object->m_pModel != nullptr ? object->m_pModel->m_pHierarchy : nullptr;
}

// The joint whose travel is the root motion: the last joint for an
// animation that carries a motion joint, else the root joint.
int MotionJoint(const AM_Hierarchy* h, const AM_Animation* a) {
    // Neither pointer may be null. A motion-joint animation on a hierarchy with no joints gives
    // -1, which HasNode rejects.
    return (a->m_nFlags & AM_Animation::kMotionJoint) != 0 ? h->m_numJoints - 1 : a->GetRootJoint();
}

bool HasNode(const CAnimInterpolator* interp, int node) { return node >= 0 && node < interp->m_nNodes; }

void ZeroRootFrame(AM_RenObj* object) {
    if (object->m_pRootFrame == nullptr) return;
    object->m_pRootFrame->m_local.pos = CVector(0.0f, 0.0f, 0.0f);
    object->m_pRootFrame->m_world.pos = CVector(0.0f, 0.0f, 0.0f);
}

CQuaternion Multiply(const CQuaternion& a, const CQuaternion& b) {
    // Hamilton product a * b with w as the real part; the order matters, since swapping a and b
    // gives a different turn.
    return CQuaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// This is the inverse rotation only for a unit quaternion, and nothing here normalises it.
CQuaternion Conjugate(const CQuaternion& q) { return CQuaternion(-q.x, -q.y, -q.z, q.w); }

CMatrix MatrixOf(const CAnimKeyFrame& k) {
    CMatrix m;
    m.SetRotate(k.m_q);
    m.pos = k.m_t;
    return m;
}

}  // namespace

// Only slot 0 is sampled. Travel is added to motion, so the caller has to start it at a known
// value, and turn is written only when a motion joint with kMotionTurn yields one.
bool AM_AnimTrack::UpdatePose(AM_RenObj* object, CAnimInterpolator* interp, CVector& motion, CQuaternion& turn) {
    return updatePose1Tracker(object, interp, motion, turn, 0);
}

// Returns true when the slot counts as posed and false when the caller should ignore it. In the
// usual case interp is filled with the pose at m_fTime, the travel since m_fPrevTime is measured
// and added to motion, and the root node is then rid of it. Both tracker times must therefore be
// set for this update beforehand.
bool AM_AnimTrack::updatePose1Tracker(AM_RenObj* object, CAnimInterpolator* interp, CVector& motion,
                                      CQuaternion& turn, int slot) {
    const AM_Hierarchy* h = HierarchyOf(object);
    if (h == nullptr || interp == nullptr || slot < 0 || slot > 1) return false;
    AM_AnimTracker& tracker = m_aTrackers[slot];
    const AM_Animation* a = tracker.m_pAnimation;
    if (a == nullptr) return false;
    const float amount = GetAnimBlendAmount(slot);
    // A slot 0 without weight reports false, which lets updatePoseMultiTrackers write slot 1
    // straight into interp.
    if (amount == 0.0f) {
        tracker.m_nFlags &= ~AM_AnimTracker::kStarted;
        return false;
    }
    // A negative amount counts as posed, yet interp, motion and kStarted stay as they were.
    if (amount < 0.0f) return true;
    if (RV_AnimationManager::gAnimationManager.SetCurPose(interp, a, tracker.m_fTime, object->m_pModel) != 0)
        return false;
    // Here the travel stays in the pose, so none goes into motion; reporting it as well would
    // count it twice.
    if ((object->m_nFlags & AM_RenObj::kRootFollowsJoint) != 0) {
        ZeroRootFrame(object);
        tracker.m_nFlags |= AM_AnimTracker::kStarted;
        return true;
    }
    const uint32_t flags = a->m_nFlags;
    // Only the root node is rewritten, so the motion joint's node still holds its sampled value
    // for the reads below.
    if ((flags & AM_Animation::kMotionJoint) != 0) extractRotationTranslation(object, interp, slot);
    CVector d(0.0f, 0.0f, 0.0f);
    if ((flags & AM_Animation::kMotionJoint) != 0 && (flags & AM_Animation::kMotionTurn) != 0) {
        getRotationTranslation(object, interp, turn, d, slot);
    } else if ((flags & AM_Animation::kRootMotion) != 0) {
        d = getTranslation(object, interp, slot);
        // Must follow getTranslation: without a motion joint the root is itself the joint
        // measured, and resetting its x and y first would lose the travel.
        if ((flags & AM_Animation::kMotionJoint) == 0) extractTranslation(object, interp, slot);
    }
    // The slot contributes by its share: a travel of 4 at amount 0.25 adds 1 to motion.
    if (amount < 1.0f) d *= amount;
    motion += d;
    // A figure taller or shorter than the one the group was made for keeps
    // its feet on the ground.
    const AM_AnimGroup* group = h->m_pGroups != nullptr && a->m_nGroup < h->m_numGroups ? &h->m_pGroups[a->m_nGroup]
                                                                                       : nullptr;
    const int root = a->GetRootJoint();
    // Scales the root's height by the length of this skeleton's root offset over the group's
    // reference: 1.1 against 1.0 turns a z of 0.9 into 0.99. d was taken earlier, so the scale
    // does not reach motion. A reference of 0 skips the step and with it the division.
    if (h->m_pSkeletonTrans != nullptr && group != nullptr && group->m_fRefHeight != 0.0f && root < h->m_numJoints &&
        HasNode(interp, root)) {
        Node(interp, root)->m_t.z *= h->m_pSkeletonTrans[root].Magnitude() / group->m_fRefHeight;
    }
    tracker.m_nFlags |= AM_AnimTracker::kStarted;
    return true;
}

// The first slot that poses writes into interp directly, and a later one is blended over it; both
// add to the same motion. The result is true even if neither slot posed, so it does not prove that
// interp was written.
bool AM_AnimTrack::updatePoseMultiTrackers(AM_RenObj* object, CAnimInterpolator* interp, CVector& motion,
                                           CQuaternion& turn) {
    if (HierarchyOf(object) == nullptr) return false;
    bool posed = false;
    for (int slot = 0; slot < 2; ++slot) {
        if (!posed) {
            posed = updatePose1Tracker(object, interp, motion, turn, slot);
            continue;
        }
        // interp already holds the first slot's pose, which sampling again would overwrite, hence
        // the separate interpolator. An amount of 0.25 for slot 1 then moves interp a quarter of
        // the way towards scratch.
        CAnimInterpolator* scratch = RV_AnimationManager::gAnimationManager.ScratchInterpolator(1);
        if (scratch != nullptr && updatePose1Tracker(object, scratch, motion, turn, slot)) {
            RV_AnimationManager::gAnimationManager.AnimInterpolatorBlend(interp, interp, scratch,
                                                                         GetAnimBlendAmount(slot), nullptr);
        }
    }
    return true;
}

// Works from slot 0 without an interpolator. Unlike updatePose1Tracker it assigns motion instead
// of adding to it, does not scale by the blend amount, and leaves motion untouched when the
// animation lacks kRootMotion.
bool AM_AnimTrack::UpdateMotionOnly(AM_RenObj* object, CVector& motion, CQuaternion&) {
    const AM_Animation* a = m_aTrackers[0].m_pAnimation;
    if (a == nullptr || object == nullptr) return false;
    if ((object->m_nFlags & AM_RenObj::kRootFollowsJoint) != 0) {
        ZeroRootFrame(object);
        return true;
    }
    if ((a->m_nFlags & AM_Animation::kRootMotion) != 0) motion = getTranslationOnly(object, 0);
    return true;
}

// interp must hold this slot's pose at m_fTime with the measured joint not yet altered. A joint
// outside the interpolator gives no travel.
CVector AM_AnimTrack::getTranslation(const AM_RenObj* object, CAnimInterpolator* interp, int slot) const {
    const int m = MotionJoint(HierarchyOf(object), m_aTrackers[slot].m_pAnimation);
    if (!HasNode(interp, m)) return CVector(0.0f, 0.0f, 0.0f);
    return getTransMotionDelta(object, Node(interp, m)->m_t, slot);
}

CVector AM_AnimTrack::getTranslationOnly(const AM_RenObj* object, int slot) const {
    const AM_AnimTracker& tracker = m_aTrackers[slot];
    const AM_Hierarchy* h = HierarchyOf(object);
    if (h == nullptr || tracker.m_pAnimation == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    CVector current(0.0f, 0.0f, 0.0f);
    // Samples just the one joint at the current time, so no full pose is needed.
    RV_AnimationManager::gAnimationManager.GetAnimFrame(tracker.m_pAnimation, tracker.m_fTime,
                                                        MotionJoint(h, tracker.m_pAnimation), object->m_pModel,
                                                        &current, nullptr);
    return getTransMotionDelta(object, current, slot);
}

CVector AM_AnimTrack::getTransMotionDelta(const AM_RenObj* object, const CVector& current, int slot) const {
    const AM_AnimTracker& tracker = m_aTrackers[slot];
    const AM_Animation* a = tracker.m_pAnimation;
    const AM_Hierarchy* h = HierarchyOf(object);
    if (h == nullptr || a == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    const int m = MotionJoint(h, a);
    const bool isRoot = a->IsAMRootNode(m);
    CVector previous(0.0f, 0.0f, 0.0f);
    RV_AnimationManager::gAnimationManager.GetAnimFrame(a, tracker.m_fPrevTime, m, object->m_pModel, &previous,
                                                        nullptr);
    CVector delta;
    if (tracker.m_fPrevTime > tracker.m_fTime && (tracker.m_nFlags & AM_AnimTracker::kLooping) != 0) {
        // Wrapped forwards: the rest of the cycle, then from its start.
        CVector last, first(0.0f, 0.0f, 0.0f);
        h->GetTranslationFromKFOfAnim(a, m, &last, -1);
        if (!isRoot) h->GetTranslationFromKFOfAnim(a, m, &first, 0);
        // With keys running from x 0 to 10, a previous 9 and a current 1 give (10 - 0) - 9 + 1 =
        // 2, where the plain difference would be -8.
        delta = (last - first) - previous + current;
    } else {
        delta = current - previous;
    }
    // The root's vertical movement stays in the pose, matching extractTranslation, which resets
    // only x and y for the root.
    if (isRoot) delta.z = 0.0f;
    return delta;
}

// The caller must have checked the hierarchy and animation. If the node is missing, both outputs
// keep the caller's values; after a loop wrap only motion is set and turn is kept.
void AM_AnimTrack::getRotationTranslation(const AM_RenObj* object, CAnimInterpolator* interp, CQuaternion& turn,
                                          CVector& motion, int slot) const {
    const AM_AnimTracker& tracker = m_aTrackers[slot];
    const AM_Animation* a = tracker.m_pAnimation;
    const AM_Hierarchy* h = HierarchyOf(object);
    const int m = h->m_numJoints - 1;
    if (!HasNode(interp, m)) return;
    CVector previous(0.0f, 0.0f, 0.0f);
    CQuaternion previousTurn(0.0f, 0.0f, 0.0f, 1.0f);
    RV_AnimationManager::gAnimationManager.GetAnimFrame(a, tracker.m_fPrevTime, m, object->m_pModel, &previous,
                                                        &previousTurn);
    const CAnimKeyFrame& current = *Node(interp, m);
    if (tracker.m_fPrevTime > tracker.m_fTime && (tracker.m_nFlags & AM_AnimTracker::kLooping) != 0) {
        CVector last, first;
        h->GetTranslationFromKFOfAnim(a, m, &last, -1);
        h->GetTranslationFromKFOfAnim(a, m, &first, 0);
        motion = (last - first) - previous + current.m_t;
        return;
    }
    // What is left after undoing the previous rotation: 30 degrees before and 40 now about the
    // same axis give a turn of 10.
    turn = Multiply(current.m_q, Conjugate(previousTurn));
    const CVector d = current.m_t - previous;
    CMatrix back;
    back.SetRotate(Conjugate(previousTurn));
    back.Reorthogonalize();
    // Expresses the travel relative to the joint's previous facing: if that was turned 90 degrees
    // from x towards y, a step of (0, 1) becomes (1, 0). Height bypasses the rotation.
    const CVector flat = Multiply3x3(back, CVector(d.x, d.y, 0.0f));
    motion = CVector(flat.x, flat.y, d.z);
}

void AM_AnimTrack::extractTranslation(const AM_RenObj* object, CAnimInterpolator* interp, int slot) const {
    const AM_Animation* a = m_aTrackers[slot].m_pAnimation;
    const AM_Hierarchy* h = HierarchyOf(object);
    const int root = a->GetRootJoint();
    if (!HasNode(interp, root)) return;
    CAnimKeyFrame& r = *Node(interp, root);
    if ((a->m_nFlags & AM_Animation::kMotionJoint) != 0) {
        const int m = h->m_numJoints - 1;
        if (!HasNode(interp, m)) return;
        CVector start;
        h->GetTranslationFromKFOfAnim(a, m, &start, 0);
        // Cancels the motion joint's travel but keeps the root's offset from it: with start at x
        // 0, the joint at 5 and the root at 5.5, the root ends at 0.5.
        r.m_t += start - Node(interp, m)->m_t;
    } else {
        CVector start;
        h->GetTranslationFromKFOfAnim(a, root, &start, 0);
        // z is left as sampled, so the body still rises and falls with the animation.
        r.m_t.x = start.x;
        r.m_t.y = start.y;
    }
}

void AM_AnimTrack::extractRotationTranslation(const AM_RenObj* object, CAnimInterpolator* interp, int slot) const {
    const AM_Animation* a = m_aTrackers[slot].m_pAnimation;
    const int root = a->GetRootJoint();
    const int m = HierarchyOf(object)->m_numJoints - 1;
    // If both were the same joint, the inverse times itself would be the identity and the root's
    // pose would be lost.
    if (!HasNode(interp, root) || !HasNode(interp, m) || m == root) return;
    const CMatrix motionJoint = MatrixOf(*Node(interp, m));
    CMatrix motionInverse;
    motionInverse.Invert(&motionJoint);
    // Re-expresses the root relative to the motion joint, which takes out the joint's turn as well
    // as its travel. Both nodes are treated as lying in one common space.
    CMatrix body = motionInverse * MatrixOf(*Node(interp, root));
    body.Reorthogonalize();
    CAnimKeyFrame& r = *Node(interp, root);
    r.m_q.Set(body);
    r.m_t = body.pos;
}
