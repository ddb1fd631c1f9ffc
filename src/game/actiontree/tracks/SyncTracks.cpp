/*
 * Places and turns a ped at the start of a move, relative to an entity's socket, the grapple
 * anchor, a kept facing or the last hit. SyncTrack's Begin notes where the ped stood and makes the
 * first step; while a glide rate is set, Update repeats it for the two entity kinds. Both go
 * through SyncTo, which asks SocketFrame for the frame to reach and only turns the ped when there
 * is none. The remaining tracks do their work once, in Begin, and answer false.
 */
#include "game/actiontree/tracks/SyncTracks.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/FaceObjectives.h"
#include "game/anim/AnimationManager.h"
#include "game/world/HitRecord.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingSystem.h"

namespace {

// The numbers are places in the stored record: seven four-byte values from 24 on end at 52, which
// is kStoredSize.
const StoredField kSyncBaseFields[] = {
    AT_STORED_FIELD(SyncBaseTrack, m_fOffsetX, 24, F32),
    AT_STORED_FIELD(SyncBaseTrack, m_fOffsetY, 28, F32),
    AT_STORED_FIELD(SyncBaseTrack, m_fOffsetZ, 32, F32),
    AT_STORED_FIELD(SyncBaseTrack, m_fHeadingOffset, 36, F32),
    AT_STORED_FIELD(SyncBaseTrack, m_Kind, 40, S32),
    AT_STORED_FIELD(SyncBaseTrack, m_Socket, 44, Name),
    AT_STORED_FIELD(SyncBaseTrack, m_fGlideRate, 48, F32),
};
// An array can't have zero elements, so one empty entry stands here and the layouts using it give
// a count of 0.
const StoredField kSyncOwnFields[1] = {};
const StoredField kOrientFields[] = {
    AT_STORED_FIELD(OrientOffSetTrack, m_fHeadingOffset, 24, F32),
};

// A glide ends this close to its socket.
constexpr float kGlideArrive = 0.04f;
constexpr float kGlideDoneProgress = 0.98f;
// Values of the stored m_Kind. One without a case, such as the 0 that Reset sets, goes to the
// default, which faces along the last hit's direction.
constexpr int kSyncToInteraction = 2;
constexpr int kSyncToContextEntity = 3;
constexpr int kSyncToAnchor = 4;
constexpr int kSyncToFacing = 6;


void RefreshPlacement(CPed* ped) { ped->UpdateQvlMatrix(); }

// Without a hit record the answer is 0, so a ped turned by it ends up facing the heading offset
// itself.
float HitHeading(const ActionContext* context) {
    return context != nullptr && context->m_pHitRecord != nullptr
               ? CGeneral::GetHeading(context->m_pHitRecord->m_HitDirection)
               : 0.0f;
}

}  // namespace

const StoredLayout SyncBaseTrack::s_StoredLayout{&Track::s_StoredLayout, kSyncBaseFields,
                                                 sizeof(kSyncBaseFields) / sizeof(StoredField), SyncBaseTrack::kStoredSize};
// The shared fields are reached through the link to the base layout; 52 to 68 holds run-time
// state, so no fields are listed here.
const StoredLayout SyncTrack::s_StoredLayout{&SyncBaseTrack::s_StoredLayout, kSyncOwnFields, 0, SyncTrack::kStoredSize};
AT_TRACK_LAYOUT(OrientOffSetTrack, kOrientFields);
const StoredLayout TargetOverrideResetTrack::s_StoredLayout{&Track::s_StoredLayout, kSyncOwnFields, 0,
                                                            TargetOverrideResetTrack::kStoredSize};
ActionTreeName SyncTrack::m_MembersClassName("SyncTrack");
ActionTreeName TargetSyncTrack::m_MembersClassName("TargetSyncTrack");
ActionTreeName OrientOffSetTrack::m_MembersClassName("OrientOffSetTrack");
ActionTreeName TargetOverrideResetTrack::m_MembersClassName("TargetOverrideResetTrack");

// Callers may pass a plain sum such as 2.0 + 3.14, since the angle is limited here before both
// headings take it.
void FaceHeading(CPed* ped, float heading) {
    const float h = CGeneral::LimitRadianAngle(heading);
    ped->SetHeading(h, false);
    ped->SetCurrentHeading(h);
    ped->ResetMotionIntentionDirection();
}

// SyncBaseTrack

void SyncBaseTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fOffsetX = m_fOffsetY = m_fOffsetZ = 0.0f;
    m_fHeadingOffset = 0.0f;
    m_Kind = 0;
    m_Socket = ActionTreeName();
    m_fGlideRate = 0.0f;
}

// SyncTrack

CPed* SyncTrack::Ped() const { return conditionpeds::Ped(m_pContext); }

bool SyncTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_fIncrement = 0.0f;
    CPed* ped = Ped();
    if (ped == nullptr) return false;
    // Must be taken before the switch: SyncTo may already move the ped, and each later glide step
    // is measured from this point.
    m_StartPosition = CVector2D(ped->GetPosition());
    switch (m_Kind) {
    case kSyncToInteraction:
        SyncTo(ped->m_pTargetProp);
        break;
    case kSyncToContextEntity:
        SyncTo(GetEntityFromContext(context));
        RefreshPlacement(ped);
        break;
    case kSyncToAnchor: {
        const CMatrix& anchor = ped->GetGrappleHookAnchor();
        FaceHeading(ped, CGeneral::GetHeading(anchor.forward));
        ped->SetPosition(anchor.pos);
        RefreshPlacement(ped);
        break;
    }
    case kSyncToFacing: {
        // The ped's kept facing while both its words are set, else the way
        // the last hit came from.
        const bool stored = ped->m_anStoredFacingWords[0] != 0 && ped->m_anStoredFacingWords[1] != 0;
        const float h = stored ? CGeneral::GetHeading(ped->m_vecStoredFacing) : HitHeading(context);
        FaceHeading(ped, h + m_fHeadingOffset);
        break;
    }
    default:
        FaceHeading(ped, HitHeading(context) + m_fHeadingOffset);
        break;
    }
    return true;
}

bool SyncTrack::Update(float) {
    // A rate of 0 means the turn made in Begin was the whole job. With a rate of 1 the ped is put
    // back on the socket at each update, yet the answer is false, as no glide is under way.
    if (m_fGlideRate == 0.0f) return false;
    CPed* ped = Ped();
    if (ped == nullptr) return false;
    if (m_Kind == kSyncToContextEntity) {
        const bool gliding = SyncTo(GetEntityFromContext(m_pContext));
        RefreshPlacement(ped);
        return gliding;
    }
    if (m_Kind == kSyncToInteraction) return SyncTo(ped->m_pTargetProp);
    return false;
}

bool SyncTrack::SocketFrame(CEntity* entity, CMatrix* frame) const {
    CPed* ped = Ped();
    const bool isVehicle = entity->GetType() == ENTITY_TYPE_VEHICLE;
    uint32_t socket = 0;
    // The track's named socket counts for anything but a vehicle. A vehicle, or a track without a
    // name, uses the socket kept on the ped, and then only if the entity is the ped's target prop.
    // Otherwise the socket stays 0 and SyncTo falls back to turning.
    if (!isVehicle && m_Socket.GetValue() != 0) socket = m_Socket.GetValue();
    else if (entity == ped->m_pTargetProp) socket = ped->m_nTargetPropSocket;
    if (socket == 0) return false;
    if (isVehicle && static_cast<CVehicle*>(entity)->m_vehicleType == 1) {
        const AM_RenObj* object = entity->m_pAnimInstance;
        const AM_Socket* s = object != nullptr && object->m_pModel != nullptr ? object->m_pModel->GetSocket(socket) : nullptr;
        const CVector p = s != nullptr ? s->GetTranslation() : CVector(0.0f, 0.0f, 0.0f);
        // The bike's frame stood upright.
        const CMatrix* m = entity->GetMatrix();
        // Built from the bike's forward and the world's up, so its lean and pitch drop out. A bike
        // facing +y gets right = +x; a socket at x = -0.5 then makes the ped face +x, towards the
        // bike. The cross product of a pitched forward is shorter than 1, hence the Normalize.
        CMatrix upright;
        upright.up = CVector(0.0f, 0.0f, 1.0f);
        const CVector forward = m != nullptr ? m->forward : entity->GetForwardVector();
        upright.right = CrossProduct(forward, upright.up);
        upright.right.Normalize();
        upright.forward = CrossProduct(upright.up, upright.right);
        upright.pos = entity->GetPosition();
        const CVector world = upright.pos + upright.right * p.x + upright.forward * p.y + upright.up * p.z;
        *frame = CMatrix();
        // The ped stands beside the bike, facing across it.
        if (p.x < 0.0f) {
            frame->forward = upright.right;
            frame->right = upright.forward * -1.0f;
        } else {
            frame->forward = upright.right * -1.0f;
            frame->right = upright.forward;
        }
        frame->up = upright.up;
        frame->pos = world;
        return true;
    }
    return G_GetSocketMat(entity, socket, frame, true);
}

bool SyncTrack::SyncTo(CEntity* entity) {
    CPed* ped = Ped();
    if (entity == nullptr || ped == nullptr) return false;
    // For the anchor the flattened turn is handed to the ped's objective queue instead of being
    // made here, and the position is left alone.
    if (entity->m_nModelIndex == kGrappleAnchorModel) {
        CVector dir = ped->GetGrappleHookAnchor().forward;
        dir.z = 0.0f;
        dir.Normalize();
        ped->m_ObjectiveQueue.JumpQueue(new FaceHeadingObjective(ped, CGeneral::GetHeading(dir), true));
        return false;
    }
    CMatrix frame;
    if (!SocketFrame(entity, &frame)) {
        CVector to = entity->GetPosition() - ped->GetPosition();
        to.z = 0.0f;
        FaceHeading(ped, CGeneral::GetHeading(to));
        return false;
    }
    bool gliding = false;
    if (m_fGlideRate == 1.0f) {
        ped->SetPosition(frame.pos);
    } else if (m_fGlideRate > 0.0f && m_fGlideRate < 1.0f) {
        const CVector2D target(frame.pos);
        const CVector2D here(ped->GetPosition());
        // Progress is the share of the way already covered plus m_fIncrement, per call and not per
        // second. With a rate of 0.35 the increment grows by 0.05 a call, so progress runs 0,
        // 0.05, 0.15, 0.30, then 0.45, 0.60, 0.75, 0.90 and done. A zero total would divide by
        // zero; progress is then 0 and the remaining distance decides the end.
        const float total = std::hypot(target.x - m_StartPosition.x, target.y - m_StartPosition.y);
        const float remaining = std::hypot(target.x - here.x, target.y - here.y);
        const float progress = total == 0.0f ? 0.0f : std::min(1.0f, m_fIncrement + (total - remaining) / total);
        if (progress < kEaseIn) {
            m_fIncrement = std::min(m_fIncrement + m_fGlideRate / 7.0f, m_fGlideRate);
        } else if (progress > kEaseOut && m_fIncrement > 0.0f) {
            // The floor of a fifth of the rate keeps the slowing glide moving until it arrives.
            m_fIncrement = std::max(m_fIncrement - m_fGlideRate / 7.0f, m_fGlideRate / 5.0f);
        }
        if (progress >= kGlideDoneProgress || remaining <= kGlideArrive) {
            ped->SetPosition(frame.pos);
        } else {
            // Only x and y glide. The ped keeps its height until the last step, which takes the
            // socket's whole position.
            CVector p = ped->GetPosition();
            p.x = m_StartPosition.x + (target.x - m_StartPosition.x) * progress;
            p.y = m_StartPosition.y + (target.y - m_StartPosition.y) * progress;
            ped->SetPosition(p);
            gliding = true;
        }
    }
    FaceHeading(ped, CGeneral::GetHeading(frame.forward));
    return gliding;
}

// TargetSyncTrack

void TargetSyncTrack::Reset() {
    SyncBaseTrack::Reset();
    m_fHeadingOffset = 3.14159265f;
}

bool TargetSyncTrack::Begin(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    CPed* partner = ped != nullptr ? ped->GetGrappleTarget() : nullptr;
    if (partner == nullptr) return false;
    // The offset is taken in the ped's own frame, so the partner's place turns with the ped. The
    // default offset of half a turn makes the two face opposite ways.
    CMatrix offset;
    offset.SetRotateZ(m_fHeadingOffset);
    offset.pos = CVector(m_fOffsetX, m_fOffsetY, m_fOffsetZ);
    CMatrix own;
    if (const CMatrix* m = ped->GetMatrix()) {
        own = *m;
    } else {
        own.SetRotateZ(ped->GetHeading());
        own.pos = ped->GetPosition();
    }
    partner->SetMatrix(own * offset, false);
    partner->UpdateQvlMatrix();
    partner->SetCurrentHeading(CGeneral::LimitRadianAngle(m_fHeadingOffset + ped->m_fCurrentHeading));
    partner->ResetMotionIntentionDirection();
    return false;
}

// OrientOffSetTrack

void OrientOffSetTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fHeadingOffset = 3.14159265f;
}

bool OrientOffSetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // Read before the turn, from the forward vector, so the angle is added to where the ped really
    // faces.
    m_fStartHeading = CGeneral::GetHeading(ped->GetForwardVector());
    FaceHeading(ped, m_fStartHeading + m_fHeadingOffset);
    return false;
}

// TargetOverrideResetTrack

void TargetOverrideResetTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fTimeStart = 0.0f;
    m_fTimeEnd = -1.0f;
}

bool TargetOverrideResetTrack::Begin(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    // Releases the override that TargetFaceTrack's End leaves held when its m_OverrideAtEnd is
    // set.
    if (TargetingSystem* targeting = ped != nullptr ? ped->GetTargetingSystem() : nullptr)
        targeting->SetOverrideHeld(false);
    return false;
}
