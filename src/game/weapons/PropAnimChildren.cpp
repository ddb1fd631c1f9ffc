// Child props: props hung on sockets of another prop's animated model. The
// child follows the socket through an attachment of the animation manager,
// is drawn after its parent and is deleted with it.
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {

void DeleteChild(CPropAnim* child) {
    if (child == nullptr) return;
    child->Detach();
    CWorld::Remove(child);
    delete child;
}

}  // namespace

int CPropAnim::GetFreeChildIndex() {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].Get() == nullptr) return static_cast<int>(i);
    }
    m_children.emplace_back();
    return static_cast<int>(m_children.size()) - 1;
}

int CPropAnim::GetChildIndex(int socket) const {
    for (size_t i = 0; i < m_children.size(); ++i) {
        const CPropAnim* child = m_children[i].Get();
        if (child != nullptr && child->m_attachSocket == socket) return static_cast<int>(i);
    }
    return -1;
}

CPropAnim* CPropAnim::GetChild(int index) const {
    return index >= 0 && index < static_cast<int>(m_children.size()) ? m_children[static_cast<size_t>(index)].Get()
                                                                      : nullptr;
}

void CPropAnim::PropAttach(int socket, CPropAnim* child, int socket2) {
    // A prop never hangs on itself, nor twice on one parent.
    if (child == nullptr || child == this) return;
    for (const RefPtr<CPropAnim>& held : m_children) {
        if (held.Get() == child) return;
    }
    const int i = GetFreeChildIndex();
    m_children[static_cast<size_t>(i)] = child;
    child->SetAttachInfo(&m_animObject, socket, socket2);
    child->Attach();
}

void CPropAnim::PropDetach(int socket) {
    const int i = GetChildIndex(socket);
    if (i < 0) return;
    CPropAnim* child = m_children[static_cast<size_t>(i)].Get();
    m_children.erase(m_children.begin() + i);
    DeleteChild(child);
}

void CPropAnim::SetAttachInfo(AM_RenObj* parent, int socket, int socket2) {
    Detach();
    m_parentRenObj = parent;
    m_attachSocket = socket;
    m_attachSocket2 = socket2;
}

void CPropAnim::Attach() {
    if (m_attachment != nullptr || m_pQvlObject == nullptr || m_parentRenObj == nullptr) return;
    AM_Model* own = m_animObject.m_pModel;
    // A socket number the child's model does not have hangs it by its root.
    const AM_Socket* ownSocket = m_attachSocket2 != -1 && own != nullptr && own->m_numSockets > m_attachSocket2
                                     ? own->GetSocketAt(m_attachSocket2)
                                     : nullptr;
    AM_Attachment* handle = nullptr;
    if (own != nullptr) {
        RV_AnimationManager::gAnimationManager.AddAttachment(m_parentRenObj, static_cast<unsigned int>(m_attachSocket),
                                                             nullptr, &handle, ownSocket, &m_animObject, nullptr);
    } else if (m_pQvlObject->m_type == NRTYPE_CLUMP) {
        RV_AnimationManager::gAnimationManager.AddAttachment(m_parentRenObj, static_cast<unsigned int>(m_attachSocket),
                                                             static_cast<CClump*>(m_pQvlObject)->GetFrame(), &handle,
                                                             nullptr, nullptr, nullptr);
    }
    m_attachment = handle;
}

void CPropAnim::Detach() {
    if (m_parentRenObj == nullptr || m_attachment == nullptr) return;
    RV_AnimationManager::gAnimationManager.RemoveAttachment(m_parentRenObj, m_attachment);
    m_parentRenObj = nullptr;
    m_attachment = nullptr;
}

void CPropAnim::RemoveAttachments() {
    // Taken out first: a child's own deletion must not find itself listed.
    std::vector<RefPtr<CPropAnim>> children;
    children.swap(m_children);
    for (RefPtr<CPropAnim>& child : children) {
        CPropAnim* prop = child.Get();
        child = nullptr;
        DeleteChild(prop);
    }
}
