/*
 * Places, draws and lights an entity that is posed by an animation object of its own. With an
 * attached frame it simply copies that frame's matrix; otherwise ProcessControl moves it to where
 * the animation has taken its root and files it in the world anew. The root joint is found through
 * the current animation, and the helpers return null when there is none, so each user has a
 * position to fall back on.
 */
#include "game/anim/CutsceneObject.h"

#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/NrBase.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/core/GameEffects.h"
#include "game/core/RenderVisibility.h"
#include "game/core/ModelIndices.h"
#include "game/world/EntityLighting.h"
#include "game/world/World.h"

namespace {
constexpr int kStatusCutscene = 2;  // skipped by the physical step
constexpr int kEfNotRendered = 30;
constexpr int kPedJoints = 64;

bool InRange(int model, int first, int last) { return model >= first && model <= last; }
}  // namespace

CCutsceneObject::CCutsceneObject() {
    SetStatus(kStatusCutscene);
    SetFlag(EF_USES_COLLISION, false);
    SetFlag(EF_BIG_BUILDING_SET, true);
    SetFlag(EF_ALWAYS_ON_SCREEN, true);
    m_nObjectKind = OBJECT_KIND_CUTSCENE;
    m_fMass = 1.0f;
    m_fTurnMass = 1.0f;
    // Its bounds follow the figure, grown once at the start.
    m_animObject.m_nFlags |= AM_RenObj::kKeepVisSphere | AM_RenObj::kEnlargeVisSphere;
    // The base class reaches the animation through this pointer, which refers to a member of this
    // very object.
    m_pAnimInstance = &m_animObject;
}

// The member is destroyed before the base destructors run, so they must not find a pointer to it.
CCutsceneObject::~CCutsceneObject() { m_pAnimInstance = nullptr; }

void CCutsceneObject::SetModelIndex(unsigned int model, bool create) {
    CEntity::SetModelIndex(model, create);
    // Only a clump is linked, and the check comes after the base call so that it sees the entity
    // as the new model left it.
    if (m_pQvlObject != nullptr && m_pQvlObject->m_type == NRTYPE_CLUMP && m_pAnimInstance != nullptr) {
        // Linked to the entity's motion: the figure carries its root.
        m_animObject.m_pRootMotionOut = &m_vecMoveSpeed;
        m_animObject.m_nFlags |= AM_RenObj::kRootFollowsJoint;
    }
}

const AM_Animation* CCutsceneObject::CurrentAnimation() const {
    const AM_Hierarchy* h = m_animObject.GetHierarchy();
    // An id of -1 means no animation and is caught before the cast, which would turn it into a
    // huge index.
    if (m_nAnimId == -1 || h == nullptr) return nullptr;
    return h->GetAnimation(static_cast<unsigned int>(m_nAnimId));
}

bool CCutsceneObject::FollowFrame() {
    CFrame* frame = m_pAttachedFrame;
    if (frame == nullptr) return false;
    SetMatrix(m_bUseFrameMatrix != 0 ? frame->GetLocal() : frame->GetLTM(), true);
    return true;
}

const CMatrix* CCutsceneObject::RootJoint() const {
    const AM_Animation* animation = CurrentAnimation();
    return animation != nullptr ? m_animObject.GetJointMatrix(GetAMRootNode(animation)) : nullptr;
}

void CCutsceneObject::ProcessControl() {
    if (FollowFrame()) return;
    // Taken out before the move and added after it, so that the world files the entity under its
    // new position. If neither source below exists, it goes back where it was.
    CWorld::Remove(this);
    const AM_Animation* animation = CurrentAnimation();
    const CMatrix* root = RootJoint();
    // A moving root carries the figure in the joint itself, so the joint gives the position;
    // otherwise the root frame's world matrix does.
    if (animation != nullptr && (animation->m_nFlags & AM_Animation::kMovingRoot) != 0 && root != nullptr) {
        SetPosition(root->pos);
    } else if (m_animObject.m_pRootFrame != nullptr) {
        SetPosition(m_animObject.m_pRootFrame->GetLTM().pos);
    }
    CWorld::Add(this);
}

void CCutsceneObject::PreRender() {
    // Repeated here because the frame may have moved since ProcessControl; without a frame it
    // changes nothing.
    FollowFrame();
    const int model = m_nModelIndex;
    if (InRange(model, MI_FIRSTSPECIALCHAR, MI_LASTSPECIALCHAR) || InRange(model, MI_FIRSTPED, MI_LASTPED)) {
        const AM_Animation* animation = CurrentAnimation();
        // A current animation implies a hierarchy, so the joint count can be read without another
        // null check. Figures with any other number of joints get no projected shadow.
        if (animation != nullptr && (animation->m_nFlags & AM_Animation::kMovingRoot) != 0 &&
            m_animObject.GetHierarchy()->m_numJoints == kPedJoints) {
            GameEffects().AddProjectedShadow(this);
        }
    }
    CObject::PreRender();
}

void CCutsceneObject::Render() {
    if (GetFlag(kEfNotRendered)) return;
    CQvlLights::LightsUpload(7);
    // A cutscene character keeps its detail twice as far as a ped in play.
    RenderVisibility().ScalePedLodDistance(2.0f);
    CEntity::Render();
    // The scale is shared by everything drawn, so it must go back to 1 or the peds after this one
    // would keep the doubled distance.
    RenderVisibility().ScalePedLodDistance(1.0f);
}

void CCutsceneObject::SetupLighting() {
    CFrame* root = m_pAnimInstance != nullptr ? m_pAnimInstance->m_pRootFrame : nullptr;
    // The root frame is preferred because the figure may stand away from the entity's own
    // position.
    EntityLighting::AsPed(root != nullptr ? root->GetLTM().pos : GetPosition());
}

CVector CCutsceneObject::GetShadowPosition() const {
    const CMatrix* root = RootJoint();
    return root != nullptr ? CVector(root->pos) : CVector(GetPosition());
}
