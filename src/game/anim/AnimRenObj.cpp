/*
 * Keeps an animated object's joint matrices, its animation tracks and the objects attached to it
 * in step. The joint matrices belong to the clump's animation hierarchy and are edited in place;
 * edits are recorded in a two-word mask of dirty joints. UpdatePostPreRender passes those marks
 * on: attachments on moved joints are placed again, and the attached objects are animated and
 * place their own in turn. While kMatricesStale is set, buildMatrixStackHierarchy has to run
 * before the matrices are relied on. Each layer has one current track and a stack of tracks
 * blending out, and the object frees both.
 */
#include "game/anim/AnimRenObj.h"

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/motion/MotionTrack.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Frame.h"

namespace {

constexpr int kMaxParentStack = 66;

bool HasPop(int32_t flags) { return (flags & ANIMNODE_POP) != 0; }

// The joints below start, in order, until the subtree ends or f answers
// true.
template <typename F>
void WalkSubtree(const CAnimNodeInfo* nodes, int count, int start, F&& f) {
    // A node with the pop bit ends its branch, so it has no joints below it.
    if (start < 0 || start >= count || HasPop(nodes[start].m_nFlags)) return;
    int depth = 1;
    for (int k = start + 1; k < count; ++k) {
        // f sees a joint before the depth changes, so the joint that closes the subtree is visited
        // too. If push, pop, pop follow the start, the depth goes 2, 1, 0 and all three are
        // visited. A node with both bits leaves the depth alone.
        if (f(k)) return;
        const int32_t flags = nodes[k].m_nFlags;
        if (flags == ANIMNODE_POP) {
            if (--depth == 0) return;
        } else if (flags == ANIMNODE_PUSH) {
            ++depth;
        }
    }
}

// The rotation part of m, position cleared.
CMatrix RotationOf(const CMatrix& m) {
    CMatrix r = m;
    r.pos = CVector(0.0f, 0.0f, 0.0f);
    return r;
}

// A socket's offset rotation with its offset translation as position.
CMatrix OffsetMatrix(const AM_Socket* socket) {
    CMatrix m;
    if (socket == nullptr) return m;
    m.SetRotate(socket->GetRotation());
    m.pos = socket->GetTranslation();
    return m;
}

bool HasModelHierarchy(const AM_RenObj* object) { return object->GetHierarchy() != nullptr; }

// The manager animates an attached object between its parent's bits.
void UpdateAsAttached(AM_RenObj* object, float step, int full, uint32_t extra) {
    // kAttached is off only while the manager's Update runs and is set afterwards whatever it was
    // before. The extra bits are on for that call alone.
    object->m_nFlags = (object->m_nFlags & ~AM_RenObj::kAttached) | extra;
    RV_AnimationManager::gAnimationManager.Update(object, step, full, nullptr);
    object->m_nFlags = (object->m_nFlags | AM_RenObj::kAttached) & ~extra;
}

}  // namespace

bool AM_Attachment::NeedsUpdate(const uint32_t* mask) const {
    // Without a socket, or with a joint the mask has no bit for, there is no telling whether it
    // moved, so it counts as moved.
    if (m_pSocket == nullptr || m_pSocket->m_joint < 0 || m_pSocket->m_joint >= AM_RenObj::kMaxJoints) return true;
    return CFlagsBase::GetFlagAsBitfield(mask, m_pSocket->m_joint);
}

AM_RenObj::AM_RenObj() = default;

AM_RenObj::~AM_RenObj() {
    // The clump is kept when it is the model's own (shared at creation).
    if ((m_nFlags & kHasInstance) != 0) {
        RV_AnimationManager::gAnimationManager.DestroyModelInstance(
                this, m_pModel != nullptr && m_pClump == m_pModel->m_pClump);
    }
    // Tracks of an object never instanced go back too (unless the pool
    // itself has gone, as at shutdown; the motion tracks' pool never goes).
    const auto freeable = [](const AM_AnimTrack* t) { return AM_AnimTrack::IsPooled(t) || AM_MotionTrack::Is(t); };
    for (unsigned int layer = 0; layer < kLayers; ++layer) {
        ListSL<AM_AnimTrack>& stack = m_aBlendOutStacks[layer];
        while (freeable(stack.Front())) stack.PopFront()->Free();
        if (freeable(m_apAnimTracks[layer])) m_apAnimTracks[layer]->Free();
        m_apAnimTracks[layer] = nullptr;
    }
}

const AM_Hierarchy* AM_RenObj::GetHierarchy() const { return m_pModel != nullptr ? m_pModel->m_pHierarchy : nullptr; }

// Answers 0 until the hierarchy has matrices, so loops bounded by it do nothing on an object that
// is not set up.
int AM_RenObj::GetNumJoints() const {
    if (m_pAnimHierarchy == nullptr || m_pAnimHierarchy->GetMatrices() == nullptr) return 0;
    return m_pAnimHierarchy->GetNumNodes();
}

const CMatrix* AM_RenObj::GetJointMatrix(int joint) const {
    if (joint < 0 || joint >= GetNumJoints()) return nullptr;
    return &m_pAnimHierarchy->GetMatrices()[joint];
}

CMatrix* AM_RenObj::EditJointMatrix(int joint) {
    if (m_pAnimHierarchy == nullptr || m_pAnimHierarchy->GetMatrices() == nullptr) return nullptr;
    if (joint < 0 || joint >= m_pAnimHierarchy->GetNumNodes()) return nullptr;
    return &m_pAnimHierarchy->GetMatrices()[joint];
}

AM_AnimTrack* AM_RenObj::GetAnimTrack(unsigned int layer) const {
    // Locomotion tracks are the motion system's; callers see the others.
    AM_AnimTrack* track = GetAnimTrackDebug(layer);
    return AM_MotionTrack::Is(track) ? nullptr : track;
}

AM_AnimTrack* AM_RenObj::GetAnimTrackDebug(unsigned int layer) const {
    return layer < kLayers ? m_apAnimTracks[layer] : nullptr;
}

// Takes a track from the pool and sets its layer, but does not place it. The caller stores it in
// m_apAnimTracks and raises m_nTracks, and must expect null.
AM_AnimTrack* AM_RenObj::GetAnimNewTrack(unsigned int layer) const {
    if (layer >= kLayers) return nullptr;
    AM_AnimTrack* track = AM_AnimTrack::Create();
    if (track != nullptr) track->m_nLayer = static_cast<int>(layer);
    return track;
}

// Puts a copy of the layer's current track on its blend-out stack; the current track itself stays
// where it is, for the caller to free or replace. A copy passed in belongs to the stack once
// pushed, while null means clone the current track.
void AM_RenObj::ShiftActiveTracks(unsigned int layer, AM_AnimTrack* copy) {
    if (layer >= kLayers || m_apAnimTracks[layer] == nullptr) return;
    ListSL<AM_AnimTrack>& stack = m_aBlendOutStacks[layer];
    // Makes room first, so that the push brings a full stack back to s_MaxBlendOutStack - 1. The
    // track with the lowest blend amount goes, as the one whose loss shows least; on a tie it is
    // the one nearer the front.
    if (stack.GetCount() >= s_MaxBlendOutStack - 1) {
        _IteratorSL weakest;
        for (_IteratorSL it = stack.Begin(); !it.AtEnd(); ++it) {
            if (weakest.AtEnd() ||
                ListSL<AM_AnimTrack>::Get(it)->m_fBlendAmount < ListSL<AM_AnimTrack>::Get(weakest)->m_fBlendAmount) {
                weakest = it;
            }
        }
        if (AM_AnimTrack* gone = stack.Pop(weakest)) gone->Free();
    }
    if (copy == nullptr) copy = m_apAnimTracks[layer]->Clone();
    if (copy != nullptr) stack.PushFront(copy);
}

void AM_RenObj::ClearBlendStack(unsigned int layer) {
    if (layer >= kLayers) return;
    while (AM_AnimTrack* track = m_aBlendOutStacks[layer].PopFront()) track->Free();
}

// One bit for each joint, 32 to a word.
void AM_RenObj::SetAllDirty() { m_aDirtyJoints[0] = m_aDirtyJoints[1] = 0xFFFFFFFFu; }

// Rebuilds the joint matrices if they are stale. The rebuild replaces direct edits, which is why
// ConstrainPose calls this before it changes anything.
void AM_RenObj::buildMatrixStackHierarchy() {
    if (m_pAnimHierarchy == nullptr || (m_nFlags & kMatricesStale) == 0) return;
    m_pAnimHierarchy->UpdateMatrices();
    m_nFlags &= ~kMatricesStale;
    if ((m_nFlags & kRootFollowsJoint) != 0 && m_pRootFrame != nullptr) {
        // Only the position of joint 1 is carried to the root frame, into both its world and local
        // matrix; the frame's rotation stays.
        if (const CMatrix* root = GetJointMatrix(1)) {
            m_pRootFrame->m_world.pos = root->pos;
            m_pRootFrame->m_local.pos = root->pos;
        }
    }
    SetAllDirty();
}

// Derives each joint's parent from the push and pop flags of the depth-first node list. The flags
// child, push, pop, pop give the parents -1, 0, 1, 0: the push saves joint 0, and the first pop
// brings it back for joint 3.
void AM_RenObj::buildParentInfo() {
    if (m_pAnimHierarchy == nullptr || m_pAnimHierarchy->GetNodeInfo() == nullptr) return;
    const CAnimNodeInfo* nodes = m_pAnimHierarchy->GetNodeInfo();
    const int count = m_pAnimHierarchy->GetNumNodes() < kMaxJoints ? m_pAnimHierarchy->GetNumNodes() : kMaxJoints;
    int saved[kMaxParentStack];
    int depth = 0;
    int parent = -1;
    for (int i = 0; i < count; ++i) {
        m_aParents[i] = static_cast<int8_t>(parent);
        switch (nodes[i].m_nFlags) {
        case ANIMNODE_CHILD:
            parent = i;
            break;
        case ANIMNODE_PUSH:
            if (depth < kMaxParentStack) saved[depth++] = parent;
            parent = i;
            break;
        case ANIMNODE_POP:
            // An unbalanced pop finds no parent to restore.
            parent = depth > 0 ? saved[--depth] : -1;
            break;
        // A node with both bits is a leaf with siblings after it, so the parent stays the same.
        default:
            break;
        }
    }
}

// Without update the marks wait for a later update. A negative step asks for the current time step
// in seconds: 1.0 becomes 0.02.
void AM_RenObj::FinishEdit(bool update, float step) {
    SetAllDirty();
    if (update) UpdatePostPreRender(step < 0.0f ? CTimer::ms_fTimeStep * 0.02f : step);
}

void AM_RenObj::AdjustPose(const CVector& offset, bool update, float step) {
    for (int j = 0; j < GetNumJoints(); ++j) {
        if (CMatrix* m = EditJointMatrix(j)) m->pos += offset;
    }
    FinishEdit(update, step);
}

// Puts one joint exactly at target and carries all the others along rigidly, keeping the pose's
// shape.
void AM_RenObj::ConstrainPose(int joint, const CMatrix& target, bool update, float step) {
    if ((m_nFlags & kMatricesStale) != 0) buildMatrixStackHierarchy();
    CMatrix* j = EditJointMatrix(joint);
    if (j == nullptr) return;
    // The old position is copied because the joint's matrix is overwritten before the others are
    // moved relative to it.
    const CVector p = j->pos;
    CMatrix inverse;
    inverse.Invert(&*j);
    // The rotation that takes the joint's old orientation to the target's; making it orthogonal
    // again keeps scale and rounding out of the other joints.
    CMatrix turn = RotationOf(target) * RotationOf(inverse);
    turn.Reorthogonalize();
    turn.pos = CVector(0.0f, 0.0f, 0.0f);
    *j = target;
    for (int k = 0; k < GetNumJoints(); ++k) {
        if (k == joint) continue;
        CMatrix* m = EditJointMatrix(k);
        const CVector relative = m->pos - p;
        CMatrix turned = turn * RotationOf(*m);
        turned.Reorthogonalize();
        CMatrix moved;
        moved.pos = relative;
        // Turns the offset from the old joint position and adds it to the new one. With the joint
        // going from (1,0,0) to (5,0,0) and no turn, a joint at (1,2,0) has offset (0,2,0) and
        // lands at (5,2,0).
        turned.pos = target.pos + (turn * moved).pos;
        *m = turned;
    }
    FinishEdit(update, step);
}

void AM_RenObj::TransformJoint(int joint, const CMatrix& m, bool children, bool update, float step, int) {
    CMatrix* j = EditJointMatrix(joint);
    if (j == nullptr) return;
    j->PostConcatTransform(&m);
    CFlagsBase::SetFlagAsBitfield(m_aDirtyJoints, joint, true);
    if (children) {
        WalkSubtree(m_pAnimHierarchy->GetNodeInfo(), GetNumJoints(), joint, [&](int k) {
            // The joints below get the same transform explicitly, since their matrices are not
            // relative to their parent's.
            EditJointMatrix(k)->PostConcatTransform(&m);
            CFlagsBase::SetFlagAsBitfield(m_aDirtyJoints, k, true);
            return false;
        });
    }
    FinishEdit(update, step);
}

// Visits the joints below in node order until the visitor answers true. The answer for the joint
// itself is not looked at, so its subtree is walked either way.
void AM_RenObj::VisitChildren(int joint, AM_RenObjHierarchyVisiter* visitor, bool selfToo) {
    if (visitor == nullptr || m_pAnimHierarchy == nullptr || m_pAnimHierarchy->GetNodeInfo() == nullptr) return;
    const int count = m_pAnimHierarchy->GetNumNodes();
    if (joint < 0 || joint >= count) return;
    if (selfToo) visitor->visit(joint);
    WalkSubtree(m_pAnimHierarchy->GetNodeInfo(), count, joint, [&](int k) { return visitor->visit(k); });
}

void AM_RenObj::UpdatePostPreRender(float step) {
    if (!AnyDirty()) return;
    UpdateAttachmentPositions(step, 1);
    updatesVisSphere();
}

void AM_RenObj::UpdateAttachmentPositions(float step, int full) {
    // Placing an attachment can lead back to this object; the flag ends such a call at once
    // instead of recursing without end.
    if ((m_nFlags & kPlacingAttachments) != 0) return;
    // Placing attachments can dirty joints of this object again, so passes repeat until none is
    // marked or the limit is reached. Marks left at the limit stay for the next call.
    for (int pass = 0; pass < kMaxAttachmentPasses; ++pass) {
        m_nFlags |= kPlacingAttachments | kAnimatedThisFrame;
        // The mask is copied and cleared before the loop, so that marks made while placing belong
        // to the next pass and are not lost.
        const uint32_t moved[2] = {m_aDirtyJoints[0], m_aDirtyJoints[1]};
        m_aDirtyJoints[0] = m_aDirtyJoints[1] = 0;
        for (AM_Attachment* a : m_Attachments) {
            AM_RenObj* k = a->m_pObject;
            // Only an attached object with its own hierarchy can be skipped when its joint has not
            // moved; the others are placed on every pass.
            if (k != nullptr && k->m_pAnimHierarchy != nullptr && !a->NeedsUpdate(moved)) continue;
            UpdateAttachmentPosition(a, step, full);
            if (k == nullptr) continue;
            // An object with a model hierarchy is animated by the manager. Any other has nothing
            // to animate, but its own attachments still have to follow.
            if (HasModelHierarchy(k)) {
                UpdateAsAttached(k, step, full, 0);
            } else {
                k->UpdateAttachmentPositions(step, full);
                k->m_nFlags |= kAnimatedThisFrame;
            }
        }
        m_nFlags &= ~kPlacingAttachments;
        if (!AnyDirty()) return;
    }
}

// Places the first attachment that holds this object, and animates the object unless that was
// already done this frame.
void AM_RenObj::UpdateAttachmentPosition(AM_RenObj* object, float step, int) {
    for (AM_Attachment* a : m_Attachments) {
        if (a->m_pObject != object) continue;
        UpdateAttachmentPosition(a, step, 1);
        if (object != nullptr && object->m_pAnimHierarchy != nullptr &&
            (object->m_nFlags & kAnimatedThisFrame) == 0) {
            UpdateAsAttached(object, step, 1, 0);
        }
        return;
    }
}

// Finds where the parent's socket is, p, and writes the attachment's matrix to match. If the
// attached object hangs by a socket of its own, it is shifted so that this socket meets p.
void AM_RenObj::UpdateAttachmentPosition(AM_Attachment* a, float step, int full) {
    if (a == nullptr || a->m_pMatrix == nullptr) return;
    const bool hierarchy = m_pAnimHierarchy != nullptr;
    const CMatrix offset = full == 0 && !hierarchy ? CMatrix() : OffsetMatrix(a->m_pSocket);
    // The joint is used only in a full update. Otherwise, or when there is no such joint, the root
    // frame's matrix is the base.
    const CMatrix* joint = full != 0 && hierarchy && a->m_pSocket != nullptr ? GetJointMatrix(a->m_pSocket->m_joint)
                                                                              : nullptr;
    CMatrix base;
    if (joint != nullptr) {
        base = *joint;
    } else if (m_pRootFrame != nullptr) {
        base = m_pRootFrame->GetLTM();
    }
    const CMatrix p = base * offset;
    CMatrix& target = *a->m_pMatrix;
    AM_RenObj* k = a->m_pObject;
    bool reanimated = false;
    if (a->m_pOwnSocket != nullptr && full != 0) {
        const CMatrix s = OffsetMatrix(a->m_pOwnSocket);
        const CMatrix* kJoint = k != nullptr ? k->GetJointMatrix(a->m_pOwnSocket->m_joint) : nullptr;
        if (k != nullptr && k->m_pAnimHierarchy != nullptr && kJoint != nullptr &&
            (a->m_pOwnSocket->m_joint != 0 || (k->m_nFlags & kMatricesStale) == 0)) {
            // The object is first animated standing at p, because the position of its own socket
            // is known only once its joints are built. Its joint matrix is fetched again after the
            // update for that reason.
            target = p;
            if (a->m_pFrame != nullptr) a->m_pFrame->UpdateElements();
            UpdateAsAttached(k, step, full, kUpdatedByParent);
            reanimated = true;
            const CMatrix q = *k->GetJointMatrix(a->m_pOwnSocket->m_joint) * s;
            CMatrix qAt = q;
            qAt.pos = q.pos - p.pos;
            CMatrix qInverse;
            qInverse.Invert(&qAt);
            const CMatrix turn = RotationOf(p * qInverse);
            target = qAt * turn;
            target.pos += p.pos;
            // Turns each joint about the object's own socket and moves it so that the socket lands
            // on p. With the socket at (2,0,0), p at (5,0,0) and no turn, a joint at (3,1,0)
            // becomes (1,1,0) and then (6,1,0).
            for (int j = 0; j < k->GetNumJoints(); ++j) {
                CMatrix* m = k->EditJointMatrix(j);
                m->pos -= q.pos;
                *m = turn * *m;
                m->pos += p.pos;
            }
            k->SetAllDirty();
        } else {
            CMatrix sInverse;
            sInverse.Invert(&s);
            // Undoing the own socket's offset makes target times that offset equal p, so the
            // socket's offset meets the parent's socket without using the object's joints.
            target = p * sInverse;
        }
    } else {
        target = p;
    }
    if (a->m_pFrame != nullptr) a->m_pFrame->UpdateElements();
    // The callback runs once the joints are in their final place, and the object's own attachments
    // follow it so that they pick up what it changed.
    if (reanimated) {
        if (k->m_pPostAnimCallback != nullptr) k->m_pPostAnimCallback(k, k->m_pUserData);
        k->UpdateAttachmentPositions(step, 1);
    }
}

// Shifts one joint by the offset. Answering false keeps VisitChildren going through the whole
// subtree.
bool AdjustJointVisitor::visit(int joint) {
    if (CMatrix* m = m_pObject->EditJointMatrix(joint)) m->pos += m_vOffset;
    return false;
}
