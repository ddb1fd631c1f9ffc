#pragma once
// A running effect and what holds it: the primitive base, the effect
// instance (EffectFX), the cheap place holder an endless effect becomes
// while far away or out of view, and the container through which the
// manager and a proxy keep either.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Matrix.h"
#include "game/effects/EffectResourceFactory.h"
#include "game/effects/EffectTimer.h"

class EffectDefinition;
class EffectFX;
class EffectPrimitiveDefinition;
class EffectProxy;
class ParticleSystem;

class EffectPrimitive : public EffectResource {
public:
    void Start() {
        m_Timer.Start();
        m_nFlags = 0;
    }
    void SetDone() { m_nFlags |= 0x80; }
    bool IsDone() const { return (m_nFlags & 0x80) != 0; }
    void SetRenderPass(int pass) { m_nFlags = static_cast<uint8_t>((m_nFlags & ~0x60) | ((pass & 3) << 5)); }
    int GetRenderPass() const { return (m_nFlags >> 5) & 3; }
    // The update of the primitive's class.
    void Update(CMatrix* effectMatrix);
    // The position n at which the owning effect's primitive is this one
    // (the last such), or -1.
    int GetIndexInEffect() const;
    // The primitive as a particle system, or null.
    ParticleSystem* AsParticleSystem();

    EffectTimer m_Timer;
    const EffectPrimitiveDefinition* m_pDefinition = nullptr;
    EffectFX* m_pEffect = nullptr;
    uint8_t m_nFlags = 0;  // bit 7 done, bits 5-6 render pass
};

class EffectFX : public EffectResource {
public:
    enum : uint16_t {
        kPlaceHolderForbidden = 0x08,
        kUpdated = 0x10,
        kFadeOutWanted = 0x20,
        kFadedOut = 0x40,
        kDone = 0x80,
    };
    static constexpr float kFadeStep = 0.1f;

    bool BuildFromDefinition(const EffectDefinition* definition);
    // One 0.04 s step.
    void Update();
    void SetDone();
    bool IsDone() const { return (m_nFlags & kDone) != 0; }
    bool IsFadedOut() const { return (m_nFlags & kFadedOut) != 0; }
    bool WantsFadeOut() const { return (m_nFlags & kFadeOutWanted) != 0; }
    bool WasUpdated() const { return (m_nFlags & kUpdated) != 0; }
    int GetKillCountDown() const { return m_nFlags >> 8; }
    void KillInTime(float seconds);
    void SetShouldBeFaded(bool faded);
    void SetFadedOutInstant();
    void ForcePlaceHolderForbbiden() { m_nFlags |= kPlaceHolderForbidden; }
    bool IsPlaceHolderForbidden() const { return (m_nFlags & kPlaceHolderForbidden) != 0; }
    // Forbids place holders to effects that end by themselves.
    void DetermineForbidPlaceHolder();
    void DealWithDonePrimitives();
    EffectPrimitive* GetNthEffectPrimitive(int n) const;
    void SetRenderPass(int pass);
    void SetParticleColorMultiply(const CRGBA& colour);
    void SetParticleSizeMultiply(float size);
    void SetParticleRateMultiply(float rate);
    void SetParticleInitialVelocityMultiply(float velocity);
    // Every particle system keeps its particles in a box round the camera;
    // passed on even when the effect is done.
    void SetParticleViewLimits(float halfWidth, float height, int fadeSystemCount);
    // Gives back every primitive.
    void Release();
    // f(ParticleSystem&) for each particle system of the effect.
    template <class F>
    void ForEachParticleSystem(F f);

    FXLinkedList m_Primitives;
    CMatrix m_Matrix;
    CVector m_vecPreviousPosition;
    float m_fFadeAlpha = 1.0f;
    float m_fDetail = 1.0f;
    const EffectDefinition* m_pDefinition = nullptr;
    uint16_t m_nFlags = 0;  // bits 8-15 the kill count-down in steps
};

class EffectPlaceHolder : public EffectResource {
public:
    void SetMatrix(const CMatrix* matrix) { m_Matrix = *matrix; }
    void GetMatrixCopy(CMatrix* out) const { *out = m_Matrix; }
    void Release() {}

    CMatrix m_Matrix;
    const EffectDefinition* m_pDefinition = nullptr;  // null: to be removed
};

class EffectContainer : public EffectResource {
public:
    bool BuildFromDefinition(const EffectDefinition* definition);
    void TransferEffectToPlaceHolder();
    void TransferPlaceHolderToEffect();
    void SetDone();
    // The definition of the effect or the place holder.
    const EffectDefinition* GetDefinition() const {
        return m_pEffect != nullptr ? m_pEffect->m_pDefinition
                                    : m_pPlaceHolder != nullptr ? m_pPlaceHolder->m_pDefinition : nullptr;
    }
    // Gives back the effect or the place holder.
    void Release();

    EffectFX* m_pEffect = nullptr;
    EffectPlaceHolder* m_pPlaceHolder = nullptr;
    EffectProxy* m_pProxy = nullptr;
};

// Defined here for the effect code that walks an effect's particle systems.
#include "game/effects/particles/ParticleSystem.h"

template <class F>
void EffectFX::ForEachParticleSystem(F f) {
    for (FXNode* n = m_Primitives.Head(); n != nullptr; n = n->m_pNext) {
        if (ParticleSystem* ps = static_cast<EffectPrimitive*>(static_cast<EffectResource*>(n))->AsParticleSystem()) f(*ps);
    }
}
