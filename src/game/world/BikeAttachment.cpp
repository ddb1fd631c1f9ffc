/*
 * Sets and clears the attached model through CEntity, and takes the attachment out of the
 * animation manager before the model goes. Without a render object, nothing is drawn.
 */
#include "game/world/BikeAttachment.h"

#include "engine/render/scenegraph/QvlLights.h"
#include "game/streaming/ModelInfo.h"

CBikeAttachment::~CBikeAttachment() {
    Shutdown();
    // This pointed to m_animObject, a member destroyed before the CEntity destructor runs, so the
    // base must not find it set.
    m_pAnimInstance = nullptr;
}

void CBikeAttachment::CreateModel(short model) {
    if (m_pQvlObject != nullptr) DestroyModel();
    if (model != -1) SetModelIndex(static_cast<unsigned int>(model), true);
}

void CBikeAttachment::DestroyModel() {
    if (m_pQvlObject == nullptr) return;
    Detach();
    if (m_nModelIndex != -1) SetModelIndex(static_cast<unsigned int>(-1), true);
}

void CBikeAttachment::Detach() {
    if (m_pBikeAnimObject != nullptr && m_pAttachment != nullptr) {
        RV_AnimationManager::gAnimationManager.RemoveAttachment(m_pBikeAnimObject, m_pAttachment);
    }
    // Cleared in either case, so a second Detach removes nothing twice.
    m_pAttachment = nullptr;
}

void CBikeAttachment::Shutdown() {
    if (m_nModelIndex != -1) {
        if (CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex)) info->RemoveRef();
    }
    DestroyModel();
}

void CBikeAttachment::PreRender() {
    if (m_pQvlObject != nullptr) CEntity::PreRender();
}

void CBikeAttachment::Render() {
    if (m_pQvlObject != nullptr) CEntity::Render();
}

void CBikeAttachment::SetupLighting() { CQvlLights::Blackout(); }
