/*
 * Switches a ped's IK effectors on and off from action tree nodes. An effector is found by walking
 * from the context's ped to its render object and the model's hierarchy, where the stored name
 * selects a chain, and then to the effector that points at that chain. Attaching enables this
 * effector and aims it at a socket, while detaching disables it and clears the aim. Both Begin
 * methods do their whole work at once and return false.
 */
#include "game/actiontree/tracks/IkTracks.h"

#include <strings.h>

#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/IKEffector.h"
#include "game/peds/Ped.h"

namespace {

const StoredField kDetachFields[] = {AT_STORED_FIELD(DetachIKTrack, m_Chain, 24, String)};
const StoredField kAttachFields[] = {
    AT_STORED_FIELD(AttachIKTrack, m_TargetMode, 24, S32),
    AT_STORED_FIELD(AttachIKTrack, m_Socket, 28, String),
    AT_STORED_FIELD(AttachIKTrack, m_Chain, 36, String),
};

// The name is compared without regard to case, and the first match wins if two chains share a
// name.
const AM_2B_IK_Chain* ChainNamed(const AM_Hierarchy* hierarchy, const char* name) {
    if (hierarchy == nullptr || name == nullptr || hierarchy->m_pIKChains == nullptr) return nullptr;
    for (unsigned int i = 0; i < hierarchy->m_numIKChains; ++i)
        if (strcasecmp(hierarchy->m_pIKChains[i].m_szName, name) == 0) return &hierarchy->m_pIKChains[i];
    return nullptr;
}

}  // namespace

AT_TRACK_LAYOUT(DetachIKTrack, kDetachFields);
AT_TRACK_LAYOUT(AttachIKTrack, kAttachFields);
ActionTreeName DetachIKTrack::m_MembersClassName("DetachIKTrack");
ActionTreeName AttachIKTrack::m_MembersClassName("AttachIKTrack");

AM_IKEffector* SocketIkEffectorHelper::FindEffector(ActionContext* context, const char* chainName) {
    CPed* ped = conditionpeds::Ped(context);
    AM_RenObj* object = ped != nullptr ? ped->m_pAnimInstance : nullptr;
    if (object == nullptr || object->m_pModel == nullptr) return nullptr;
    const AM_2B_IK_Chain* chain = ChainNamed(object->m_pModel->m_pHierarchy, chainName);
    if (chain == nullptr) return nullptr;
    // Chains are matched by address, so the effector must refer to a chain of this very hierarchy;
    // an equal copy elsewhere does not count.
    for (AM_IKEffector* effector : object->m_IKEffectors)
        if (effector != nullptr && effector->m_pChain == chain) return effector;
    return nullptr;
}

void SocketIkEffectorHelper::FindTargetSocket(ActionContext* context, const AttachIKTrack* track,
                                              AM_RenObj*& renderObject, const AM_Socket*& socket) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return;
    CEntity* owner = nullptr;
    switch (track->m_TargetMode) {
        case AttachIKTrack::kOwn: owner = ped; break;
        case AttachIKTrack::kGrapplePartner: owner = ped->GetGrappleTarget(); break;
        case AttachIKTrack::kTargetProp: owner = ped->m_pTargetProp; break;
        default: return;
    }
    AM_RenObj* object = owner != nullptr ? owner->m_pAnimInstance : nullptr;
    if (object == nullptr) return;
    // The object is handed out before the socket lookup, so a caller can get an object without a
    // socket and has to test the socket itself.
    renderObject = object;
    const char* name = track->m_Socket.GetString();
    if (object->m_pModel != nullptr && name != nullptr) socket = object->m_pModel->GetSocket(HashUCstring(name));
}

void SocketIkEffectorHelper::Release(AM_IKEffector* effector) {
    if (effector == nullptr) return;
    effector->SetEnabled(false, 0.0f);
    effector->SetTargetPos(CVector(0.0f, 0.0f, 0.0f), 0.0f);
}

bool DetachIKTrack::Begin(ActionContext* context) {
    m_pContext = context;
    SocketIkEffectorHelper::Release(SocketIkEffectorHelper::FindEffector(context, m_Chain.GetString()));
    return false;
}

void AttachIKTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_TargetMode = kGrapplePartner;
    m_Socket.SetString(nullptr);
    m_Chain.SetString(nullptr);
}

bool AttachIKTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // Foot IK is a flag on the ped and needs neither chain nor socket, so it is handled before the
    // lookups that would end the method.
    if (m_TargetMode == kFootIk) {
        ped->m_PedFlags.Set(kPedFlagFootIk, true);
        return false;
    }
    AM_IKEffector* effector = SocketIkEffectorHelper::FindEffector(context, m_Chain.GetString());
    if (effector == nullptr) return false;
    AM_RenObj* object = nullptr;
    const AM_Socket* socket = nullptr;
    SocketIkEffectorHelper::FindTargetSocket(context, this, object, socket);
    // Effector and socket are both resolved before anything is changed, so a failed lookup leaves
    // the effector as it was.
    if (socket == nullptr) return false;
    effector->SetEnabled(true, 0.0f);
    effector->SetTargetSocket(socket, object, 0.0f);
    return false;
}
