#include "game/effects/EffectProxy.h"

#include "base/Trace.h"
#include "game/anim/AnimationManager.h"

void EffectProxy::KillEffect() {
    MARROWFEN_TRACE("EffectProxy::KillEffect");
    m_bRunning = false;
    m_container = EffectContainer{};
}

void EffectProxy::KillInTime(float seconds) {
    MARROWFEN_TRACE("EffectProxy::KillInTime", seconds);
    ms_fInterimLastKillTime = seconds;
    m_bRunning = false;
    m_container = EffectContainer{};
}

void EffectProxy::SetParticleRateMultiplier(float rate) {
    MARROWFEN_TRACE("EffectProxy::SetParticleRateMultiplier", rate);
    m_fInterimParticleRate = rate;
}

void EffectProxyAttach::DisAttachParent() {
    if (m_pParent != nullptr && m_pAttachment != nullptr)
        RV_AnimationManager::gAnimationManager.RemoveAttachment(m_pParent, m_pAttachment);
    m_pParent = nullptr;
    m_pAttachment = nullptr;
}

void EffectProxySetLocation::SetLocation(const CVector& position, bool) {
    MARROWFEN_TRACE("EffectProxySetLocation::SetLocation", position.x, position.y, position.z);
    m_matrix.GetPosition() = position;
    ms_vecInterimLastPlace = position;
}

void EffectProxySetLocation::SetMatrix(const CMatrix& matrix, bool) {
    MARROWFEN_TRACE("EffectProxySetLocation::SetMatrix", matrix.GetPosition().x, matrix.GetPosition().y,
                    matrix.GetPosition().z);
    m_matrix = matrix;
    ms_vecInterimLastPlace = matrix.GetPosition();
}
