#include "game/world/CutsceneObject.h"

#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/world/World.h"

namespace {
constexpr int kStatusCutscene = 2;  // skipped by the physical step
constexpr int kEfNotRendered = 30;
}  // namespace

CCutsceneObject::CCutsceneObject() {
    SetStatus(kStatusCutscene);
    SetFlag(EF_USES_COLLISION, false);
    SetFlag(EF_BIG_BUILDING_SET, true);
    SetFlag(EF_ALWAYS_ON_SCREEN, true);
    m_nObjectKind = OBJECT_KIND_CUTSCENE;
    m_fMass = 1.0f;
    m_fTurnMass = 1.0f;
    m_animObject.m_nOptions |= 0x10 | 0x20;
    m_pAnimInstance = &m_animObject;
}

CCutsceneObject::~CCutsceneObject() { m_pAnimInstance = nullptr; }

void CCutsceneObject::SetModelIndex(unsigned int model, bool create) {
    CEntity::SetModelIndex(model, create);
    // interim(game/anim): linking the animation object to the entity's
    // motion comes with the animation manager; only its option is set.
    if (m_pQvlObject != nullptr && m_pAnimInstance != nullptr) m_animObject.m_nOptions |= 0x04;
}

void CCutsceneObject::FollowFrame() {
    CFrame* frame = m_pAttachedFrame;
    SetMatrix(m_bUseFrameMatrix != 0 ? frame->GetLocal() : frame->GetLTM(), true);
}

void CCutsceneObject::ProcessControl() {
    if (m_pAttachedFrame != nullptr) {
        FollowFrame();
        return;
    }
    CWorld::Remove(this);
    // interim(game/anim): the animation's moving root and the root frame's
    // position come with the animation manager; the position stays.
    CWorld::Add(this);
}

void CCutsceneObject::PreRender() {
    if (m_pAttachedFrame != nullptr) FollowFrame();
    // interim(game/visuals): the projected shadow of an animated character
    // comes with the shadows.
    CObject::PreRender();
}

void CCutsceneObject::Render() {
    if (GetFlag(kEfNotRendered)) return;
    CQvlLights::LightsUpload(7);
    // interim(game/render): the ped level-of-detail distance widened while a
    // cutscene character draws comes with the visibility plug-ins.
    CEntity::Render();
}
