/*
 * Owns a hidden model instance and reads the constraint's target from its node 1. Creating the
 * constraint builds that instance and registers a callback with the constraint as user data. When
 * the callback runs after the instance is animated, it marks the constraint updated, which applies
 * the height scale to the fresh pose, and then notifies the blend group. Most methods accept a
 * missing driver object, because building it can fail.
 */
#include "game/anim/JointConstraint.h"

#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/BlendDriverGroup.h"

namespace {

// The registered driver model with its clump: 0, or why not.
int FindConstraintDriverModel(AM_Model** out) {
    char normal[64] = {};
    // The lookup below works on the normalised name, so this step has to succeed first.
    const int error = RV_AnimationManager::gAnimationManager.ProcessAMFileName(JointConstraint::kDriverModel, normal,
                                                                               RV_AnimationManager::kExtMXD);
    if (error != 0) return error;
    if (!RV_AnimationManager::gAnimationManager.FindModel(0, normal, out)) return 8;
    return ((*out)->m_nFlags & AM_Model::kClumpLoaded) != 0 ? 0 : 30;
}

}  // namespace

int JointConstraint::GetStaticType() {
    // The id is handed out on the first call, so its value depends on call order and should not be
    // stored between runs.
    static const int id = NewTypeId();
    return id;
}

// A virtual call inside a constructor stops at this class, so an Init override in a derived class
// would not run here.
JointConstraint::JointConstraint() { Init(); }

JointConstraint::~JointConstraint() { FreeDriverObject(); }

void JointConstraint::Init() { m_nInitResult = InitDriverObject(); }

// Teardown goes from the outside in: detach from the parent, destroy the model instance, then
// delete the object. The clump and placement pointers lead into that instance, so they are cleared
// with it.
void JointConstraint::FreeDriverObject() {
    if (m_pDriverObject == nullptr) return;
    AM_RenObj* parent = m_pDriverObject->m_pParent;
    if (parent != nullptr && parent->m_pModel != nullptr)
        RV_AnimationManager::gAnimationManager.RemoveAttachment(parent, m_pDriverObject);
    if (m_pDriverObject->m_pModel != nullptr)
        RV_AnimationManager::gAnimationManager.DestroyModelInstance(m_pDriverObject, false);
    delete m_pDriverObject;
    m_pDriverObject = nullptr;
    m_pClump = nullptr;
    m_pPlacement = nullptr;
}

int JointConstraint::InitDriverObject() {
    // Init may be called again, so an earlier driver object is released before a new one is made.
    FreeDriverObject();
    AM_Model* model = nullptr;
    int error = FindConstraintDriverModel(&model);
    if (error != 0) return error;
    m_pDriverObject = new AM_RenObj;
    // The callback and its user data are in place before the instance is created with its
    // animation, so no pose can arrive without them.
    m_pDriverObject->m_pPostAnimCallback = AnimProcControlCB;
    m_pDriverObject->m_pUserData = this;
    error = RV_AnimationManager::gAnimationManager.CreateModelInstance(m_pDriverObject, 0, model, false, true);
    if (error != 0) {
        FreeDriverObject();
        return error;
    }
    m_pClump = m_pDriverObject->m_pClump;
    // Points straight at the root frame's local matrix, so it is valid just as long as the driver
    // object. It stays null when there is no root frame, and SetMatrix then does nothing.
    if (m_pDriverObject->m_pRootFrame != nullptr) m_pPlacement = &m_pDriverObject->m_pRootFrame->GetLocal();
    return 0;
}

void JointConstraint::SetMatrix(const CMatrix& m) {
    if (m_pPlacement == nullptr) return;
    *m_pPlacement = m;
    // The matrix was written through a bare pointer, so the frame has to be told about the change.
    m_pDriverObject->m_pRootFrame->UpdateElements();
}

CMatrix JointConstraint::GetMatrix() const {
    const CMatrix* node = m_pDriverObject != nullptr ? m_pDriverObject->GetJointMatrix(1) : nullptr;
    return node != nullptr ? *node : CMatrix();
}

float JointConstraint::GetWeight() const {
    return m_pDriverObject != nullptr && m_pDriverObject->m_pInterpolator != nullptr ? m_fCurrentWeight : 0.0f;
}

void JointConstraint::SetIsUpdated(bool updated) {
    // Scaling happens on the change from not updated to updated. Setting the flag twice for one
    // pose would otherwise multiply the height twice.
    if (updated && !IsUpdated()) applyDriverScale();
    BlendDriverBasic::SetIsUpdated(updated);
}

void JointConstraint::applyDriverScale() {
    if (m_bScaleHeight == 0 || m_pDriverObject == nullptr) return;
    const CMatrix* base = m_pDriverObject->GetJointMatrix(0);
    CMatrix* node = m_pDriverObject->EditJointMatrix(1);
    if (base == nullptr || node == nullptr) return;
    // Scales the height above node 0, not the absolute height: a base at 1.0, a node at 1.8 and a
    // scale of 1.1 give 1.0 + 0.8 * 1.1 = 1.88.
    node->pos.z = base->pos.z + (node->pos.z - base->pos.z) * m_fHeightScale;
}

void JointConstraint::onBind() {
    BlendDriverGroup* group = GetBlendDriverGroup();
    if (group == nullptr || m_bScaleHeight == 0) return;
    const AM_RenObj* object = group->GetObject();
    const AM_AnimTrack* track = object != nullptr ? object->GetAnimTrack(0) : nullptr;
    const AM_Animation* animation = track != nullptr ? track->m_aTrackers[0].m_pAnimation : nullptr;
    const AM_Model* model = animation != nullptr ? object->m_pModel : nullptr;
    // Each missing link in this lookup leaves the previous scale in place, which is 1 at first.
    if (model == nullptr || model->m_pHierarchy == nullptr) return;
    const AM_Hierarchy* h = model->m_pHierarchy;
    if (h->m_pGroups == nullptr || animation->m_nGroup >= h->m_numGroups) return;
    const float reference = h->m_pGroups[animation->m_nGroup].m_fRefHeight;
    if (reference == 0.0f || model->m_pVectors == nullptr || model->m_numVectors < 2) return;
    // The ratio of the model's own vector length to the height its animation group was made for:
    // 1.05 against 1.0 gives 1.05.
    m_fHeightScale = model->m_pVectors[1].Magnitude() / reference;
}

void JointConstraint::AnimProcControlCB(AM_RenObj*, void* user) {
    auto* constraint = static_cast<JointConstraint*>(user);
    if (constraint == nullptr) return;
    constraint->SetIsUpdated(true);
    if (BlendDriverGroup* group = constraint->GetBlendDriverGroup()) group->notifyUpdate();
}

void JointConstraint::Update(float dt) {
    // A driver object that hangs on a parent or is flagged attached is skipped here, otherwise it
    // would advance twice in one step.
    if (m_pDriverObject != nullptr && m_pDriverObject->m_pParent == nullptr &&
        (m_pDriverObject->m_nFlags & AM_RenObj::kAttached) == 0 && m_pClump != nullptr) {
        RV_AnimationManager::gAnimationManager.Update(m_pDriverObject, dt, 1, nullptr);
    }
    BlendDriverBasic::Update(dt);
}
