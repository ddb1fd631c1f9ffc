#pragma once
// interim(game/effects): effect handles. An effect runs in its proxy from
// EffectManager::CreateEffect until it is killed; nothing is drawn and no
// effect ends by itself yet.
#include <cstdint>

#include "base/Matrix.h"

struct AM_Attachment;
struct AM_RenObj;
struct EffectDefinition;

// A running effect: the definition it was made from.
struct EffectContainer {
    const EffectDefinition* m_pDefinition = nullptr;
};

class EffectProxy {
public:
    // The running effect, null when none.
    EffectContainer* GetEffectContainerPtr() { return m_bRunning ? &m_container : nullptr; }
    void KillEffect();
    // interim(game/effects): the effect is handed to the effect system to
    // end after the time; nothing runs it, so it ends now and the proxy is
    // free again.
    void KillInTime(float seconds);
    // interim(game/effects): no particles are emitted yet; the rate the
    // running effect's particle systems are scaled by is kept and the call
    // names itself.
    void SetParticleRateMultiplier(float rate);
    float m_fInterimParticleRate = 1.0f;
    // interim(game/effects): the time the last effect was handed over with.
    static inline float ms_fInterimLastKillTime = 0.0f;

    bool m_bRunning = false;
    EffectContainer m_container;
};

// A handle whose effect follows a parent animation instance's attachment.
class EffectProxyAttach : public EffectProxy {
public:
    CMatrix* GetMatrix() { return &m_matrix; }
    void SetAttachParent(AM_RenObj* parent, AM_Attachment* attachment) {
        m_pParent = parent;
        m_pAttachment = attachment;
    }
    // Gives the attachment back to the animation manager.
    void DisAttachParent();
    AM_RenObj* GetParent() const { return m_pParent; }
    AM_Attachment* GetAttachment() const { return m_pAttachment; }

private:
    CMatrix m_matrix;
    AM_RenObj* m_pParent = nullptr;
    AM_Attachment* m_pAttachment = nullptr;
};

// A handle whose effect stands at a place (or a whole matrix) of its own.
class EffectProxySetLocation : public EffectProxy {
public:
    // interim(game/effects): placing names itself with the position, as
    // nothing draws the effect there yet.
    void SetLocation(const CVector& position, bool);
    void SetMatrix(const CMatrix& matrix, bool);
    const CMatrix& GetMatrix() const { return m_matrix; }
    // interim(game/effects): where the last effect was placed.
    static inline CVector ms_vecInterimLastPlace;

private:
    CMatrix m_matrix;
};
