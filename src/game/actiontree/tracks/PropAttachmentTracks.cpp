#include "game/actiontree/tracks/PropAttachmentTracks.h"

#include <cstdio>

#include "base/Matrix.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/PropAnimationTracks.h"
#include "game/anim/AnimResources.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/PropAnim.h"

namespace {

const StoredField kAttachToPropAnimFields[] = {
    AT_STORED_FIELD(PropAnimAttachToPropAnimTrack, m_Model, 24, Name),
    AT_STORED_FIELD(PropAnimAttachToPropAnimTrack, m_ParentSocket, 28, Name),
    AT_STORED_FIELD(PropAnimAttachToPropAnimTrack, m_ChildSocket, 32, Name),
};
const StoredField kRemoveAttachmentFields[] = {
    AT_STORED_FIELD(PropAnimRemoveAttachmentTrack, m_Socket, 24, Name),
};

// The context prop when its render object has a model.
CPropAnim* AttachParent(ActionContext* context) {
    CPropAnim* prop = context != nullptr ? GetPropFromContext(context) : nullptr;
    if (prop == nullptr || prop->m_pAnimInstance == nullptr || prop->m_pAnimInstance->m_pModel == nullptr) return nullptr;
    return prop;
}

}  // namespace

AT_TRACK_LAYOUT(PropAnimAttachToPropAnimTrack, kAttachToPropAnimFields);
AT_TRACK_LAYOUT(PropAnimRemoveAttachmentTrack, kRemoveAttachmentFields);
ActionTreeName PropAnimAttachToPropAnimTrack::m_MembersClassName("PropAnimAttachToPropAnimTrack");
ActionTreeName PropAnimRemoveAttachmentTrack::m_MembersClassName("PropAnimRemoveAttachmentTrack");

bool PropAnimAttachToPropAnimTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (TryAttach()) m_pContext = nullptr;
    return false;
}

bool PropAnimAttachToPropAnimTrack::Update(float) {
    if (m_pContext != nullptr && TryAttach()) m_pContext = nullptr;
    return m_pContext != nullptr;
}

bool PropAnimAttachToPropAnimTrack::TryAttach() {
    CPropAnim* parent = AttachParent(m_pContext);
    if (parent == nullptr) return true;
    // Only an animated prop's model can hang; a name that is none is
    // reported once per track and left.
    const int model = CModelInfo::GetModelIndexGivenNameHash(m_Model.GetValue(), 0, kNumModelInfos - 1);
    const CBaseModelInfo* info = model >= 0 ? CModelInfo::GetModelInfo(model) : nullptr;
    if (info == nullptr || info->m_type != MODELINFO_PANIM) {
        std::fprintf(stderr, "PropAnimAttachToPropAnim: no animated prop model with the name hash %08x\n",
                     m_Model.GetValue());
        return true;
    }
    // The child is made once its model is in: a render object made
    // without it would have nothing to hang.
    const CStreamingInfo* streaming = CStreaming::GetStreamingInfoOrNull(model);
    if (streaming == nullptr || !streaming->IsLoaded()) {
        CStreaming::RequestModel(model, 0);
        return false;
    }
    m_pRenderObject = parent->m_pAnimInstance;
    m_nParentSocket = HelperGetSocketIndex(parent, m_ParentSocket.GetValue());
    // Hung on a socket its parent lacks, the child would follow nothing.
    if (m_nParentSocket < 0) {
        std::fprintf(stderr, "PropAnimAttachToPropAnim: the parent's model has no socket with the name hash %08x\n",
                     m_ParentSocket.GetValue());
        return true;
    }
    CMatrix identity;
    identity.SetUnity();
    CPropAnim* child = CPools::CreatePropAnim(model, parent->m_nAreaCode, identity, 0.0f, nullptr, false, 0);
    if (child == nullptr) return true;
    child->CreateQvlObject(true, true);
    parent->PreActionTreeUsage();
    m_nChildSocket = HelperGetSocketIndex(child, m_ChildSocket.GetValue());
    // A named socket the child lacks would hang it by a point it has not:
    // the child goes again. No name hangs it by its origin.
    if (m_ChildSocket.GetValue() != 0 && m_nChildSocket < 0) {
        std::fprintf(stderr, "PropAnimAttachToPropAnim: the child's model has no socket with the name hash %08x\n",
                     m_ChildSocket.GetValue());
        delete child;
        return true;
    }
    parent->PropAttach(m_nParentSocket, child, m_nChildSocket);
    return true;
}

bool PropAnimRemoveAttachmentTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPropAnim* prop = AttachParent(context);
    if (prop == nullptr) return false;
    m_pRenderObject = prop->m_pAnimInstance;
    const int socket = HelperGetSocketIndex(prop, m_Socket.GetValue());
    m_nSocket = socket < 0 ? 0 : socket;
    prop->PropDetach(m_nSocket);
    return false;
}
