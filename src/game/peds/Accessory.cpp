/*
 * Carries one accessory from being worn to lying on the ground. Initialise notes the wearer, asks
 * for the model and takes a reference on it, then AddAccessoryModel and AttachAccessoryModel hang
 * it on the wearer's socket. While it is worn, FollowWearerSocket copies the matrix the attachment
 * holds into the entity. DropFromEntity ends the attachment and makes it a moving body,
 * UpdateAccessory stops it at the ground and RemoveAccessory takes it out of the world. The
 * attachment points into this object, so it has to be detached before its render object or the
 * accessory itself goes.
 */
#include "game/peds/Accessory.h"

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/core/PropEffects.h"
#include "game/streaming/ClumpModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/peds/AccessoryManager.h"
#include "game/world/World.h"

namespace {
constexpr int kRequestFlags = 5;

// Whether the manager places attachments on the object from its own pose
// (a clump's joints or root frame).
bool PlacesItsAttachments(const AM_RenObj* wearer) {
    return (wearer->m_nFlags & AM_RenObj::kHasInstance) != 0 &&
           (wearer->m_pAnimHierarchy != nullptr || wearer->m_pRootFrame != nullptr);
}
}  // namespace

CAccessory::CAccessory() {
    SetType(ENTITY_TYPE_ACCESSORY);
    SetFlag(EF_USES_COLLISION, true);
    SetFlag(kEfRecordsCollisions, true);
    m_fAirResistance = 0.97f;
    m_fMass = 1.0f;
    m_fTurnMass = 1.0f;
    m_fElasticity = 0.1f;
    // Starts as a falling body: gravity on, lying and ignoring impulses off. UpdateAccessory turns
    // all three round when it lands.
    m_nPhysicsFlagsA = static_cast<uint8_t>((m_nPhysicsFlagsA | kPfaGravity) & ~(kPfaLying | kPfaIgnoresImpulses));
    m_pAnimInstance = &m_animObject;
}

CAccessory::~CAccessory() {
    // Nothing may keep naming a freed slot: an accessory deleted by anyone
    // (a pool cleared at a restart) leaves the manager's list too.
    g_AccessoryManager.Forget(this);
    // Goes first, since the attachment was given pointers to the render object's frame or to this
    // object's own members.
    DetachAccessoryModel();
    ForgetBorrowedRootFrame();
    DeleteQvlObject();
    // The reference Initialise took on the model's description.
    if (CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nReferencedModel)) info->RemoveRef();
    // The animation object is a member and is destroyed before the base class destructor runs, so
    // the base must not keep a pointer to it.
    m_pAnimInstance = nullptr;
}

void CAccessory::Initialise(int model, int accessorySocket, AM_RenObj* wearerObject, int wearerSocket,
                            CEntity* wearer) {
    m_nAccessoryModel = model;
    m_nAccessorySocket = accessorySocket;
    m_pWearerObject = wearerObject;
    m_nWearerSocket = wearerSocket;
    m_pWearer = wearer;
    if (model != -1) {
        if (!AccessoryManager::IsModelLoaded(model)) CStreaming::RequestModel(model, kRequestFlags);
        CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
        // Taken once, however often Initialise runs. The number is kept apart from
        // m_nAccessoryModel so that the destructor releases the very model that was referenced.
        if (info != nullptr && m_nReferencedModel == -1) {
            info->AddRef();
            m_nReferencedModel = model;
        }
    }
    AddAccessoryModel();
}

void CAccessory::AddAccessoryModel() {
    if (m_pQvlObject != nullptr) RemoveAccessoryModel();
    if (m_nAccessoryModel == -1) return;
    // If this leaves no render object, the attach step below returns without doing anything.
    SetModelIndex(static_cast<unsigned int>(m_nAccessoryModel), true);
    AttachAccessoryModel();
}

void CAccessory::AttachAccessoryModel() {
    if (m_pQvlObject == nullptr || m_pWearerObject == nullptr) return;
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex);
    // The cast holds just for model descriptions of the accessory type; with others the accessory
    // has no socket of its own to hang by.
    AM_Model* own = info != nullptr && info->m_type == MODELINFO_ACCESSORY
                        ? static_cast<const CClumpModelInfo*>(info)->m_pAnimModel
                        : nullptr;
    const char* socketName = g_AccessoryStringDictionary.GetEntry(m_nAccessorySocket);
    AM_Socket* ownSocket = nullptr;
    if (own != nullptr && socketName != nullptr) {
        // The animation manager's interface takes the record unqualified; it
        // only reads it.
        ownSocket = const_cast<AM_Socket*>(own->GetSocket(HashUCstring(socketName)));
    }
    // There are two ways to hang. With a socket on its own model the manager gets that socket and
    // the animation object; without one it gets the root frame of the clump and both of those stay
    // null.
    CFrame* frame = nullptr;
    if (ownSocket == nullptr && m_pQvlObject->m_type == NRTYPE_CLUMP) {
        frame = static_cast<CClump*>(m_pQvlObject)->GetFrame();
    }
    AM_Attachment* handle = nullptr;
    RV_AnimationManager::gAnimationManager.AddAttachment(m_pWearerObject, static_cast<unsigned int>(m_nWearerSocket),
                                                         frame, &handle, ownSocket,
                                                         ownSocket != nullptr ? &m_animObject : nullptr, &m_animMatrix);
    m_pAttachment = handle;
    if (m_pAttachment == nullptr || !PlacesItsAttachments(m_pWearerObject)) return;
    // Without a model instance of its own, the frame the wearer places is
    // its animation object's root frame.
    if (frame != nullptr && (m_animObject.m_nFlags & AM_RenObj::kHasInstance) == 0) m_animObject.m_pRootFrame = frame;
    // Worn at once where the socket is now, not first where the attachment
    // record was left.
    m_pWearerObject->UpdateAttachmentPosition(m_pAttachment, 0.0f, 1);
    FollowWearerSocket();
}

// Without an instance the root frame is the render object's, so the pointer has to go before that
// object does. With an instance the frame is left in place.
void CAccessory::ForgetBorrowedRootFrame() {
    if ((m_animObject.m_nFlags & AM_RenObj::kHasInstance) == 0) m_animObject.m_pRootFrame = nullptr;
}

void CAccessory::RemoveAccessoryModel() {
    if (m_pQvlObject == nullptr) return;
    DetachAccessoryModel();
    ForgetBorrowedRootFrame();
    // Giving up the model comes last, after the attachment and the borrowed frame have let go of
    // it.
    if (m_nModelIndex != -1) SetModelIndex(static_cast<unsigned int>(-1), true);
}

// A second call finds both pointers null and returns, so the destructor can run it after a drop.
// m_pWearer is left as it was; DropFromEntity clears that itself.
void CAccessory::DetachAccessoryModel() {
    if (m_pWearerObject == nullptr || m_pAttachment == nullptr) return;
    RV_AnimationManager::gAnimationManager.RemoveAttachment(m_pWearerObject, m_pAttachment);
    m_pAttachment = nullptr;
    m_pWearerObject = nullptr;
}

void CAccessory::FollowWearerSocket() {
    if (!IsAttached() || !PlacesItsAttachments(m_pWearerObject)) return;
    const CMatrix* placed = m_pAttachment->m_pMatrix;
    if (placed == nullptr) return;
    const CMatrix at = *placed;
    SetMatrix(at, false);
    UpdateQvlMatrix();
}

bool CAccessory::HasAnimMatrices() const {
    return m_animObject.GetJointMatrix(0) != nullptr || m_animObject.m_pRootFrame != nullptr;
}

// More than a plain getter: it first moves the entity to the wearer's socket, if it is still
// attached.
bool CAccessory::GetAccessoryPositionWorkAroundAM(CVector* out) {
    FollowWearerSocket();
    if (out == nullptr || !HasAnimMatrices()) return false;
    if (const CMatrix* joint = m_animObject.GetJointMatrix(0)) {
        *out = joint->pos;
    } else {
        *out = m_animObject.m_pRootFrame->GetLTM().pos;
    }
    return true;
}

void CAccessory::DropFromEntity() {
    CVector at;
    // Has to come before the detach, which clears the attachment the position is read through.
    if (GetAccessoryPositionWorkAroundAM(&at)) SetPosition(at);
    DetachAccessoryModel();
    m_pWearer = nullptr;
    m_bDropped = true;
    m_nDroppedAt = CTimer::m_snTimeInMilliseconds;
    const float r1 = PropEffects().EffectRandomFloat();
    const float r2 = PropEffects().EffectRandomFloat();
    const float r3 = PropEffects().EffectRandomFloat();
    m_vecMoveSpeed = CVector(-0.07f + 0.14f * r1, -0.07f + 0.14f * r2, 0.07f * r3);
    // 0.0016 is 0.04 squared, so a sideways push slower than 0.04 is replaced. With r1 and r2 both
    // 0.5 the push is about 0 and becomes 0.04 on each axis, so the accessory does not drop
    // straight down.
    if (m_vecMoveSpeed.x * m_vecMoveSpeed.x + m_vecMoveSpeed.y * m_vecMoveSpeed.y < 0.0016f) {
        m_vecMoveSpeed.x = 0.04f;
        m_vecMoveSpeed.y = 0.04f;
    }
    m_vecTurnSpeed = CVector(0.1f, 0.13f, 0.12f);
    AddToMovingList();
}

void CAccessory::UpdateAccessory() {
    const float r = GetBoundRadius();
    const CVector c = GetBoundCentre();
    const float ground = CWorld::FindGroundZForCoord(c.x, c.y, 1);
    if (c.z >= ground + r) return;
    CVector at = GetPosition();
    // Lifts it until the bounding sphere rests on the ground: with ground at 10, radius 0.2 and
    // centre at 10.1 it rises by 0.1. The shift is added to the position because the centre need
    // not be the entity's origin.
    at.z += ground + r - c.z;
    SetPosition(at);
    m_nPhysicsFlagsA = static_cast<uint8_t>((m_nPhysicsFlagsA & ~kPfaGravity) | kPfaLying | kPfaIgnoresImpulses);
    m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
}

void CAccessory::RemoveAccessory() {
    // A worn accessory is left alone, so the manager can take one off its list through the same
    // path.
    if (m_pWearer != nullptr) return;
    RemoveFromMovingList();
    Remove();
}

float CAccessory::GetTimeSinceDropped() const {
    if (!m_bDropped) return 0.0f;
    // Milliseconds to seconds: 2500 on the game clock gives 2.5.
    return static_cast<float>(CTimer::m_snTimeInMilliseconds - m_nDroppedAt) / 1000.0f;
}

void CAccessory::Render() {
    if (m_pQvlObject == nullptr || m_pQvlObject->m_type != NRTYPE_CLUMP) return;
    SetupLighting();
    static_cast<CClump*>(m_pQvlObject)->Render(true, false);
}
