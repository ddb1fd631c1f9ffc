#include "game/effects/EffectProxy.h"

#include "base/Trace.h"
#include "game/anim/AnimationManager.h"

void EffectProxy::KillEffect() {
    MARROWFEN_TRACE("EffectProxy::KillEffect");
    m_bRunning = false;
    m_container = EffectContainer{};
}

void EffectProxyAttach::DisAttachParent() {
    if (m_pParent != nullptr && m_pAttachment != nullptr) RV_AnimationManager::RemoveAttachment(m_pParent, m_pAttachment);
    m_pParent = nullptr;
    m_pAttachment = nullptr;
}
