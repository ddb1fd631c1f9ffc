/*
 * Plays an animation on the driver object of a joint constraint and makes a joint of a ped follow
 * it. JointDriverTrack::Begin picks the two entities, creates the constraint, starts the base
 * animation, then adds the constraint to the root ped's motion controller and ties it to the other
 * entity. End starts the blend-out and drops the track's reference. The parametric track sets the
 * animation time from a parameter on its updates, and the dialog track holds back or puts off the
 * animation until the line is spoken.
 */
#include "game/actiontree/tracks/JointDriverTracks.h"

#include <algorithm>

#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/ParametricTracks.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/JointConstraint.h"
#include "game/anim/MotionController.h"
#include "game/peds/Ped.h"
#include "game/weapons/PropAnim.h"

namespace {

const StoredField kJointDriverFields[] = {
    AT_STORED_FIELD(JointDriverTrack, m_OtherKind, 92, S32),
    AT_STORED_FIELD(JointDriverTrack, m_OtherSocket, 96, String),
    AT_STORED_FIELD(JointDriverTrack, m_RootKind, 100, S32),
    AT_STORED_FIELD(JointDriverTrack, m_RootSocket, 104, String),
    AT_STORED_FIELD(JointDriverTrack, m_ConstraintOption, 108, S32),
};
const StoredField kJointParametricFields[] = {
    AT_STORED_FIELD(JointDriverParametricTrack, m_fParamLow, 128, F32),
    AT_STORED_FIELD(JointDriverParametricTrack, m_fParamHigh, 132, F32),
};
const StoredField kDialogJointFields[] = {
    AT_STORED_FIELD(DialogJointDriverTrack, m_bPrePlayAndHold, 128, S32),
};

// The joint driven when the root ped's socket is not found.
constexpr int kDefaultDrivenJoint = 1;

AM_AnimTrack* LayerZero(AM_RenObj* object) { return object != nullptr ? object->GetAnimTrack(0) : nullptr; }

}  // namespace

AT_DERIVED_TRACK_LAYOUT(JointDriverTrack, AnimationTrack, kJointDriverFields);
AT_DERIVED_TRACK_LAYOUT(JointDriverParametricTrack, JointDriverTrack, kJointParametricFields);
AT_DERIVED_TRACK_LAYOUT(DialogJointDriverTrack, JointDriverTrack, kDialogJointFields);
ActionTreeName JointDriverTrack::m_MembersClassName("JointDriverTrack");
ActionTreeName JointDriverParametricTrack::m_MembersClassName("JointDriverParametricTrack");
ActionTreeName DialogJointDriverTrack::m_MembersClassName("DialogJointDriverTrack");

// JointDriverTrack

void JointDriverTrack::Reset() {
    AnimationTrack::Reset();
    m_bKeepNodeAlive = 1;
    m_OtherKind = kOtherSelf;
    m_OtherSocket.SetString(nullptr);
    m_RootKind = 1;
    m_RootSocket.SetString(nullptr);
    m_ConstraintOption = 0;
}

// The driver object belongs to the constraint, so without a constraint the pointer becomes null
// and the derived tracks find no layer to work on.
void JointDriverTrack::initRenderObject() {
    m_pRenderObject = m_pConstraint != nullptr ? m_pConstraint->GetDriverObject() : nullptr;
}

CEntity* JointDriverTrack::OtherEntity(CPed* ped) const {
    if (ped == nullptr) return nullptr;
    switch (m_OtherKind) {
    case kOtherSelf: return ped;
    case kOtherGrapple: return ped->GetGrappleTarget();
    // A ped without a vehicle falls back to its target prop, so this kind can yield either.
    case kOtherVehicle: {
        CEntity* vehicle = ped->GetVehicleEntity();
        return vehicle != nullptr ? vehicle : ped->m_pTargetProp.Get();
    }
    case kOtherContextProp: {
        ActionContext* own = ped->GetContext();
        return own != nullptr ? own->m_PropAnim.Get() : nullptr;
    }
    default: return nullptr;
    }
}

bool JointDriverTrack::initRootContext(CPed* ped, CPed* grappleTarget) {
    if (ped == nullptr) return false;
    m_pOther = OtherEntity(ped);
    if (m_pOther != nullptr) {
        // The flag is saved before it is forced on, so that End can put the earlier value back.
        m_bSavedOtherAlwaysAnimate = m_pOther->GetFlag(EF_ALWAYS_ANIMATE) ? 1 : 0;
        m_pOther->SetFlag(EF_ALWAYS_ANIMATE, true);
    }
    // Any root kind other than 0 or 1 gives no root ped; Begin then makes no constraint and goes
    // straight to the base animation.
    m_pRootPed = m_RootKind == 0 ? ped : (m_RootKind == 1 ? grappleTarget : nullptr);
    if (m_OtherKind == kOtherSelf || m_OtherKind == kOtherNone) return true;
    // Kinds 1 to 3 ask for an entity that has to exist. For example, kind 1 without a grapple
    // target returns false, and Begin stops before a constraint is made.
    if (m_OtherKind >= kOtherGrapple && m_OtherKind <= kOtherContextProp) return m_pOther != nullptr;
    return true;
}

// Clears the render object together with the constraint it came from, so that nothing uses the
// driver after the reference is dropped. A second call does nothing.
void JointDriverTrack::ReleaseConstraint() {
    if (m_pConstraint == nullptr) return;
    m_pConstraint->Release();
    m_pConstraint = nullptr;
    m_pRenderObject = nullptr;
}

bool JointDriverTrack::Begin(ActionContext* context) {
    AnimationTrack::Init();
    m_pContext = context;
    m_pConstraint = nullptr;
    m_bDriverAdded = 0;
    CPed* ped = OwnerPed();
    if (!initRootContext(ped, ped != nullptr ? ped->GetGrappleTarget() : nullptr)) return false;
    m_Layer = 0;
    if (m_pRootPed != nullptr) {
        // The constraint has to exist before AnimationTrack::Begin runs, because initRenderObject
        // takes the driver object from it.
        m_pConstraint = new JointConstraint();
        if (m_pConstraint != nullptr) {
            // This is the track's own reference, given back in ReleaseConstraint.
            m_pConstraint->AddRef();
            initRenderObject();
            const float b = getAnimodsDefaultBlendValues();
            // A negative stored time selects the default blend value: -1 gives b, while 0 stays 0
            // and means no blend.
            m_pConstraint->SetBlendInTime(m_fBlendIn < 0.0f ? b : m_fBlendIn);
            m_pConstraint->SetBlendOutTime(m_fBlendOut < 0.0f ? b : m_fBlendOut);
            // The option byte: the constraint scales the driver's height to
            // the ped's model.
            m_pConstraint->SetScaleHeight(m_ConstraintOption != 0);
            // Without a driver model there is nothing to follow, so the constraint is dropped
            // before the animation starts.
            if (m_pRenderObject == nullptr || m_pRenderObject->m_pModel == nullptr) ReleaseConstraint();
        }
    }
    // This result is what Begin returns, even if the constraint has to be given up afterwards.
    const bool result = AnimationTrack::Begin(context);
    if (m_pConstraint != nullptr) {
        const AM_Model* model = m_pRenderObject != nullptr ? m_pRenderObject->m_pModel : nullptr;
        const AM_Socket* root = model != nullptr ? model->GetSocket(HashUCstring("ROOT")) : nullptr;
        if (root == nullptr) {
            ReleaseConstraint();
            return result;
        }
        // The socket's index doubles as the joint number. A missing name, model or socket keeps
        // the default joint 1.
        int joint = kDefaultDrivenJoint;
        const AM_RenObj* rootBody = m_pRootPed->m_pAnimInstance;
        const AM_Model* rootModel = rootBody != nullptr ? rootBody->m_pModel : nullptr;
        unsigned index = 0;
        if (m_RootSocket.GetString() != nullptr && rootModel != nullptr &&
            rootModel->GetSocket(HashUCstring(m_RootSocket.GetString()), &index) != nullptr)
            joint = static_cast<int>(index);
        if (m_pRootPed->m_pMotionController != nullptr) {
            m_pRootPed->m_pMotionController->AddDriver(m_pConstraint, joint);
            m_bDriverAdded = 1;
        }
        m_pRootPed->m_nJointDriven = 1;
        // The ped's grapple anchor is the starting placement; the socket matrix further down
        // replaces it when one can be read.
        m_pConstraint->SetMatrix(m_pRootPed->GetGrappleHookAnchor());
        if (m_pOther != nullptr) {
            AM_RenObj* otherBody = m_pOther->m_pAnimInstance;
            const char* socketName = m_OtherSocket.GetString();
            // Zero stands for no socket name. It rules out the attachment and is passed on to
            // G_GetSocketMat.
            const uint32_t socketHash = socketName != nullptr ? HashUCstring(socketName) : 0;
            unsigned socketIndex = 0;
            if (otherBody != nullptr && otherBody->m_pModel != nullptr && socketHash != 0 &&
                otherBody->m_pModel->GetSocket(socketHash, &socketIndex) != nullptr) {
                AM_Attachment* attachment = nullptr;
                // Ties the driver's ROOT socket to the other entity's socket.
                RV_AnimationManager::gAnimationManager.AddAttachment(otherBody, socketIndex, nullptr, &attachment, root,
                                                                     m_pRenderObject, nullptr);
            } else {
                // Without a usable socket on the other body the placement is read once here, and
                // the root ped's anchor is updated to the same matrix so that the two agree.
                CMatrix m;
                if (G_GetSocketMat(m_pOther, socketHash, &m, true)) {
                    m_pRootPed->m_GrappleHookAnchor = m;
                    m_pConstraint->SetMatrix(m);
                }
            }
        }
    }
    return result;
}

bool JointDriverTrack::End() {
    CPed* ped = OwnerPed();
    if (CEntity* other = OtherEntity(ped)) other->SetFlag(EF_ALWAYS_ANIMATE, m_bSavedOtherAlwaysAnimate != 0);
    if (m_pConstraint != nullptr) {
        // The motion controller keeps its own reference while the
        // constraint blends out.
        m_pConstraint->SetRunningState(IBlendDriver::kBlendingOut);
        ReleaseConstraint();
    }
    return AnimationTrack::End();
}

// JointDriverParametricTrack

void JointDriverParametricTrack::Reset() {
    JointDriverTrack::Reset();
    m_fParamLow = 0.0f;
    m_fParamHigh = 1.0f;
}

// The base result is ignored; Update decides whether the track goes on, and returns false once the
// driver has no animation track.
bool JointDriverParametricTrack::Begin(ActionContext* context) {
    JointDriverTrack::Begin(context);
    return true;
}

bool JointDriverParametricTrack::Update(float) {
    initRenderObject();
    AM_AnimTrack* track = LayerZero(m_pRenderObject);
    if (track == nullptr) return false;
    const float length = track->GetAnimLength(0);
    const float end = m_fEndTime < 0.0f ? length : m_fEndTime;
    // The upper bound is kept at zero or more because std::clamp needs ordered limits. With a
    // length of 2.0, a computed time of 2.5 becomes 2.0.
    const float t = std::clamp(GetInterpolated(ReadParameter(m_pContext), m_fParamLow, m_fParamHigh, m_fStartTime, end),
                               0.0f, std::max(length, 0.0f));
    RV_AnimationManager::gAnimationManager.SetAnimTime(m_pRenderObject, track, 0, t, 0, 1);
    // Stopped after the time is set, so the pose stays where the parameter put it until the next
    // update.
    RV_AnimationManager::gAnimationManager.StopAnimation(m_pRenderObject, track, 0);
    return true;
}

// DialogJointDriverTrack

void DialogJointDriverTrack::Reset() {
    JointDriverTrack::Reset();
    m_bPrePlayAndHold = 1;
}

// With pre-play the joint driver starts now and its animation is stopped at once, so the ped is
// already bound while it waits. Otherwise the whole start is left to Update, which is why the
// context is stored here.
bool DialogJointDriverTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bStarted = 0;
    if (m_bPrePlayAndHold != 0) {
        JointDriverTrack::Begin(context);
        if (AM_AnimTrack* track = LayerZero(m_pRenderObject))
            RV_AnimationManager::gAnimationManager.StopAnimation(m_pRenderObject, track, -1);
    }
    return true;
}

bool DialogJointDriverTrack::Update(float dt) {
    if (m_bStarted == 0) {
        // Returning before the base update keeps the animation's timing from running while the
        // line is still awaited.
        if (DialogAnimationTrack::LineNotYetSpeaking()) return true;
        if (m_bPrePlayAndHold != 0) {
            initRenderObject();
            if (AM_AnimTrack* track = LayerZero(m_pRenderObject))
                RV_AnimationManager::gAnimationManager.ContinueAnimation(m_pRenderObject, track, -1);
        } else {
            JointDriverTrack::Begin(m_pContext);
        }
        // Set once per Begin, so that later updates neither restart nor continue the animation
        // again.
        m_bStarted = 1;
    }
    return AnimationTrack::Update(dt);
}
