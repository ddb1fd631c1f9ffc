// Attachments and IK effectors handed out from the manager's fixed pools
// and linked into render objects' lists, and where a socket is in the world.
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Frame.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/AnimationManager.h"

// The attachments and IK effectors, free ones on their lists; every
// object's lists of them draw on these pools' links.
struct RV_AnimationManager::Pools {
    AM_Attachment attachments[RV_AnimationManager::kAttachments];
    // Sized by the same constant as the array beside it, since the constructor puts every record
    // on the free list at the start.
    RV::List<AM_Attachment*> freeAttachments{RV_AnimationManager::kAttachments};
    AM_IKEffector effectors[RV_AnimationManager::kEffectors];
    RV::List<AM_IKEffector*> freeEffectors{RV_AnimationManager::kEffectors};
    Pools() {
        for (AM_Attachment& a : attachments) freeAttachments.PushBack(&a);
        for (AM_IKEffector& e : effectors) freeEffectors.PushBack(&e);
    }
};

RV_AnimationManager::Pools& RV_AnimationManager::AttachmentPools() {
    // The pools are built on the first request, whichever accessor makes it, and the same ones are
    // returned from then on.
    if (m_pPools == nullptr) m_pPools = new Pools;
    return *m_pPools;
}

namespace {

// Goes through the one global manager, so the methods below use its pools whichever instance they
// are called on.
RV_AnimationManager::Pools& P() { return RV_AnimationManager::gAnimationManager.AttachmentPools(); }

// The first free record moved to the end of list, which shares the pool's
// links from its first use.
template <typename T>
T* Take(RV::List<T*>& freeList, RV::List<T*>& list) {
    // A list is tied to the pool only when it has no pool yet and there is a record to take, so a
    // request that finds the pool empty leaves a new list untied. When no record is free the
    // result is null, which the callers answer with 16.
    if (list.PoolOwner() == nullptr && freeList.Head() != nullptr) list.ShareMemoryPool(&freeList);
    return RV::TakeFirst(freeList, list);
}

bool HasHierarchy(const AM_RenObj* object) {
    return object->m_pModel != nullptr && object->m_pModel->m_pHierarchy != nullptr;
}

}  // namespace

RV::BaseList* RV_AnimationManager::AttachmentPool() { return &P().freeAttachments; }
RV::BaseList* RV_AnimationManager::EffectorPool() { return &P().freeEffectors; }
int RV_AnimationManager::FreeAttachments() { return P().freeAttachments.Count(); }
int RV_AnimationManager::FreeEffectors() { return P().freeEffectors.Count(); }

// The attachment follows one thing: the frame if given, else the child object, else the bare
// matrix. Returns 0, or 22 for missing arguments, 2 for an unknown socket and 16 when the pool has
// run out. The record keeps pointers, not copies, so the frame, matrix and sockets must outlive
// it.
int RV_AnimationManager::AddAttachment(AM_RenObj* object, unsigned int socketIndex, CFrame* frame,
                                       AM_Attachment** out, const AM_Socket* offsetSocket, AM_RenObj* child,
                                       CMatrix* matrix) {
    if (object == nullptr || out == nullptr || (frame == nullptr && child == nullptr && matrix == nullptr) ||
        object->m_pModel == nullptr) {
        return 22;
    }
    // A socket the model lacks is refused rather than read past its sockets.
    const AM_Socket* socket = socketIndex <= 0x7FFFFFFFu ? object->m_pModel->GetSocketAt(static_cast<int>(socketIndex))
                                                         : nullptr;
    // An index above 0x7FFFFFFF would turn negative as an int, so it never reaches the lookup and
    // ends here as null too.
    if (socket == nullptr) return 2;
    // Taken only after the checks above, so no error path has to give a record back.
    AM_Attachment* a = Take(P().freeAttachments, object->m_Attachments);
    if (a == nullptr) return 16;
    *a = AM_Attachment{};
    if (frame != nullptr) {
        a->m_pFrame = frame;
        a->m_pMatrix = &frame->m_local;
    } else if (child != nullptr) {
        a->m_pObject = child;
        a->m_pFrame = child->m_pRootFrame;
        // A child without a root frame falls back on the caller's matrix, which may be null here
        // because the child alone satisfied the argument check.
        a->m_pMatrix = child->m_pRootFrame != nullptr ? &child->m_pRootFrame->m_local : matrix;
        // The flag makes AnimStep pass over the child when it is updated by itself, and the parent
        // pointer is what the RemoveAttachment that takes a child looks for.
        child->m_nFlags |= AM_RenObj::kAttached;
        child->m_pParent = object;
    } else {
        a->m_pMatrix = matrix;
    }
    a->m_pSocket = socket;
    a->m_pOwnSocket = offsetSocket;
    *out = a;
    if (socket != nullptr && socket->m_joint >= 0 && socket->m_joint < AM_RenObj::kMaxJoints) {
        // Marks the joint that carries the socket as dirty; the bounds test above keeps the bit
        // inside the array.
        CFlagsBase::SetFlagAsBitfield(object->m_aDirtyJoints, socket->m_joint, true);
    }
    // The parent has already had its animation step this frame, so the new attachment cannot wait
    // for that step to place it. The time step is divided by 50: a step of 1 is passed on as 0.02.
    if ((object->m_nFlags & AM_RenObj::kAnimatedThisFrame) != 0) {
        // Late in the frame: placed now, and a child not yet posed is posed.
        object->UpdateAttachmentPosition(a, CTimer::ms_fTimeStep / 50.0f, 1);
        if (child != nullptr && HasHierarchy(child) && (child->m_nFlags & AM_RenObj::kAnimatedThisFrame) == 0) {
            // AnimStep returns at once for an attached object, so the flag is lifted around the
            // call and put back after it. The zero step poses the child without writing any root
            // motion out.
            child->m_nFlags &= ~AM_RenObj::kAttached;
            Update(child, 0.0f, 1, nullptr);
            child->m_nFlags |= AM_RenObj::kAttached;
        }
    }
    return 0;
}

// Effectors that aim at the attached child go first, then the record returns to the pool, and last
// the child is released from its parent. Answers 29 when the record is not on this object's list.
int RV_AnimationManager::RemoveAttachment(AM_RenObj* object, AM_Attachment* attachment) {
    MARROWFEN_TRACE("RV_AnimationManager::RemoveAttachment");
    if (object == nullptr || attachment == nullptr) return 22;
    if (object->m_pModel == nullptr) return 11;
    if (object->m_Attachments.Count() == 0) return 29;
    AM_RenObj* child = attachment->m_pObject;
    if (child != nullptr) {
        for (RV::BaseList::ContainerLink* l = object->m_IKEffectors.Head(); l != nullptr;) {
            auto* e = static_cast<AM_IKEffector*>(l->m_pItem);
            // The next link is read before the removal, which takes the current link out of the
            // list.
            l = l->m_pNext;
            if (e->m_pTargetObject == child) RemoveIKEffector(object, e);
        }
    }
    // The child's flag and parent are changed only once this succeeds, so a record that belongs to
    // another object does not detach its child.
    if (!RV::GiveBack(attachment, P().freeAttachments, object->m_Attachments)) return 29;
    if (child != nullptr) {
        child->m_nFlags &= ~AM_RenObj::kAttached;
        child->m_pParent = nullptr;
    }
    *attachment = AM_Attachment{};
    return 0;
}

int RV_AnimationManager::RemoveAttachment(AM_RenObj* object, AM_RenObj* child) {
    if (object == nullptr || child == nullptr) return 22;
    if (object->m_pModel == nullptr || child->m_pModel == nullptr) return 11;
    for (AM_Attachment* a : object->m_Attachments) {
        // Returns straight from the removal, so the loop never steps on through a list that has
        // just changed.
        if (a->m_pObject == child && child->m_pParent == object) return RemoveAttachment(object, a);
    }
    return 29;
}

// Unlike AddAttachment, out may be null here. The effector points into the hierarchy's chain array
// and the model's sockets, so both must stay loaded while it is in use.
int RV_AnimationManager::AddIKEffector(AM_RenObj* object, unsigned int chainIndex, AM_IKEffector** out) {
    if (object == nullptr) return 22;
    if (object->m_pModel == nullptr) return 11;
    const AM_Hierarchy* h = object->m_pModel->m_pHierarchy;
    if (h == nullptr) return 18;
    // A chain the hierarchy lacks cannot be solved.
    if (chainIndex >= h->m_numIKChains || h->m_pIKChains == nullptr) return 2;
    AM_IKEffector* e = Take(P().freeEffectors, object->m_IKEffectors);
    if (e == nullptr) return 16;
    e->Clear();
    e->m_pChain = &h->m_pIKChains[chainIndex];
    // The chain's end joint is numbered one below the sockets' joints: an end joint of 5 looks for
    // a socket on joint 6. The first match is taken, and with no match the own socket stays as
    // Clear left it.
    const int end = static_cast<int>(e->m_pChain->m_nEndJoint) + 1;
    for (int i = 0; i < object->m_pModel->m_numSockets; ++i) {
        if (object->m_pModel->m_pSockets[i].m_joint == end) {
            e->m_pOwnSocket = &object->m_pModel->m_pSockets[i];
            break;
        }
    }
    if (out != nullptr) *out = e;
    return 0;
}

int RV_AnimationManager::RemoveIKEffector(AM_RenObj* object, AM_IKEffector* effector) {
    if (object == nullptr || effector == nullptr) return 22;
    if (object->m_pModel == nullptr) return 11;
    if (object->m_pModel->m_pHierarchy == nullptr) return 18;
    if (object->m_IKEffectors.Count() == 0) return 29;
    if (!RV::GiveBack(effector, P().freeEffectors, object->m_IKEffectors)) return 29;
    effector->Clear();
    return 0;
}

// A socket passed in takes precedence over the index, which is then not looked up.
int RV_AnimationManager::GetCurSocketOrientation(const AM_RenObj* object, int socketIndex, CMatrix* out,
                                                 const AM_Socket* socket) {
    if (object == nullptr || out == nullptr) return 22;
    if (socket == nullptr && object->m_pModel != nullptr) socket = object->m_pModel->GetSocketAt(socketIndex);
    const bool hierarchy = object->m_pAnimHierarchy != nullptr && object->GetNumJoints() > 0;
    // Until PreRender has set kPreRendered, an object with a skeleton answers with joint 0's
    // matrix, whatever the socket, and even when none was found.
    if ((object->m_nFlags & AM_RenObj::kPreRendered) == 0 && hierarchy) {
        *out = *object->GetJointMatrix(0);
        return 0;
    }
    if (socket == nullptr) return 2;
    CMatrix local;
    local.SetRotate(socket->GetRotation());
    local.pos = socket->GetTranslation();
    // The socket's offset is relative to its joint. Without a joint matrix it is applied to the
    // root frame's world matrix, and without a root frame it is returned as it is.
    const CMatrix* joint = hierarchy ? object->GetJointMatrix(socket->m_joint) : nullptr;
    if (joint != nullptr) {
        *out = *joint * local;
    } else if (object->m_pRootFrame != nullptr) {
        *out = object->m_pRootFrame->GetLTM() * local;
    } else {
        *out = local;
    }
    return 0;
}

namespace {

// Row 3 (the position) or 1 (the forward axis) of the socket's orientation.
int SocketRow(const AM_RenObj* object, int socketIndex, CVector* out, const AM_Socket* socket, int row) {
    // Checked here because the call below is given the local matrix and would not notice a null
    // out. On an error out keeps its old value.
    if (out == nullptr) return 22;
    CMatrix m;
    const int error = RV_AnimationManager::gAnimationManager.GetCurSocketOrientation(object, socketIndex, &m, socket);
    if (error == 0) *out = m.Row(row);
    return error;
}

}  // namespace

int RV_AnimationManager::GetCurSocketPos(const AM_RenObj* object, int socketIndex, CVector* out,
                                         const AM_Socket* socket) {
    return SocketRow(object, socketIndex, out, socket, 3);
}

// The row is copied as it stands and not normalised, so any scale in the joint's matrix shows in
// its length.
int RV_AnimationManager::GetCurSocketDir(const AM_RenObj* object, int socketIndex, CVector* out,
                                         const AM_Socket* socket) {
    return SocketRow(object, socketIndex, out, socket, 1);
}

// AnimStep calls this after the tracks have advanced and before the layers are blended.
void AM_RenObj::UpdateIKEffectors(float step) {
    for (AM_IKEffector* e : m_IKEffectors) e->Update(step);
}
