#include "game/effects/EffectFX.h"

#include <algorithm>

#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectUtility.h"
#include "game/effects/LightPrimitive.h"
#include "game/effects/MotionBlurPrimitive.h"
#include "game/effects/SoundAndSpawnPrimitives.h"
#include "game/effects/particles/ParticleSystem.h"

namespace {
constexpr float kEndless = 1000000.0f;

}  // namespace

// Dispatches on the resource type, not through a virtual call. A new primitive class needs a case
// here or it is silently skipped, and it must declare its own Update, since the call would
// otherwise resolve to this one and recurse.
void EffectPrimitive::Update(CMatrix* effectMatrix) {
    switch (EffectResourceFactory::GetEffectResourceType(this)) {
        case kResParticleSystem: static_cast<ParticleSystem*>(this)->Update(effectMatrix); break;
        case kResLight: static_cast<LightPrimitive*>(this)->Update(effectMatrix); break;
        case kResHeatHaze: static_cast<HeatHazePrimitive*>(this)->Update(effectMatrix); break;
        case kResMotionBlur: static_cast<MotionBlurPrimitive*>(this)->Update(effectMatrix); break;
        case kResPlaySound: static_cast<PlaySoundPrimitive*>(this)->Update(effectMatrix); break;
        case kResSpawnEffect: static_cast<SpawnEffectPrimitive*>(this)->Update(effectMatrix); break;
        default: break;
    }
}

ParticleSystem* EffectPrimitive::AsParticleSystem() {
    return EffectResourceFactory::GetEffectResourceType(this) == kResParticleSystem ? static_cast<ParticleSystem*>(this)
                                                                                   : nullptr;
}

// Counts along the definition's list rather than the live one, so the index does not shift when
// finished primitives are removed.
int EffectPrimitive::GetIndexInEffect() const {
    if (m_pEffect == nullptr) return -1;
    int found = -1;
    const int count = m_pEffect->m_pDefinition != nullptr ? m_pEffect->m_pDefinition->GetPrimitivesCount() : 0;
    for (int n = 0; n < count; ++n)
        if (m_pEffect->GetNthEffectPrimitive(n) == this) found = n;
    return found;
}

// On false the list may be partly filled and the primitives have no owner set, so the caller still
// has to call Release.
bool EffectFX::BuildFromDefinition(const EffectDefinition* definition) {
    m_pDefinition = definition;
    m_nFlags = 0;
    m_fFadeAlpha = 1.0f;
    m_fDetail = 1.0f;
    m_Matrix = CMatrix();
    m_vecPreviousPosition = CVector();
    m_Primitives.Clear();
    if (!EffectUtility::BuildEffectPrimitiveListFromDefinitionList(&m_Primitives, definition->m_List)) return false;
    for (FXNode* n = m_Primitives.Head(); n != nullptr; n = n->m_pNext)
        static_cast<EffectPrimitive*>(static_cast<EffectResource*>(n))->m_pEffect = this;
    // Has to follow the clearing of m_nFlags above, which would wipe the bit it sets.
    DetermineForbidPlaceHolder();
    return true;
}

void EffectFX::DetermineForbidPlaceHolder() {
    if (m_pDefinition->GetTotalDuration() < kEndless) ForcePlaceHolderForbbiden();
}

void EffectFX::Update() {
    int countdown = GetKillCountDown();
    // Zero means no kill is pending; otherwise the count in the high byte drops by one per update,
    // so flags 0x0C10 become 0x0B10.
    if (countdown != 0) {
        --countdown;
        m_nFlags = static_cast<uint16_t>((m_nFlags & 0xFF) | (countdown << 8));
        if (countdown == 0) SetDone();
        // The fade takes about ten steps of 0.1, so starting it at 9 lets the effect reach zero
        // alpha about when the count runs out.
        if (countdown < 10) m_nFlags |= kFadeOutWanted;
    }
    if (WantsFadeOut()) {
        if (m_fFadeAlpha != 0.0f) {
            m_fFadeAlpha -= kFadeStep;
            if (m_fFadeAlpha <= 0.0f) {
                m_fFadeAlpha = 0.0f;
                m_nFlags |= kFadedOut;
                if (m_pDefinition->KillsWhenFaded()) SetDone();
            }
        }
    } else if (m_fFadeAlpha != 1.0f) {
        m_fFadeAlpha = std::min(1.0f, m_fFadeAlpha + kFadeStep);
    }
    bool anyDone = false;
    for (FXNode* n = m_Primitives.Head(); n != nullptr; n = n->m_pNext) {
        auto* p = static_cast<EffectPrimitive*>(static_cast<EffectResource*>(n));
        if (!p->IsDone()) {
            // With start 1 and duration 2 the primitive is updated while the elapsed time is from
            // 1 up to, but not including, 3; a negative t means it has not begun.
            const float t = p->m_Timer.GetTimeElapsed() - p->m_pDefinition->m_fStartTime;
            if (t >= 0.0f) {
                if (t >= p->m_pDefinition->m_fDuration) {
                    p->SetDone();
                } else {
                    p->Update(&m_Matrix);
                }
            }
        }
        anyDone = anyDone || p->IsDone();
    }
    // Also collects primitives marked by a SetDone earlier in this same update, when the kill
    // count or a finished fade ended the effect.
    if (anyDone) DealWithDonePrimitives();
    m_nFlags |= kUpdated;
    m_vecPreviousPosition = m_Matrix.pos;
}

void EffectFX::SetDone() {
    if (IsDone()) return;
    for (FXNode* n = m_Primitives.Head(); n != nullptr; n = n->m_pNext)
        static_cast<EffectPrimitive*>(static_cast<EffectResource*>(n))->SetDone();
    m_nFlags |= kDone;
}

// Rebuilds the list from the survivors in their old order. What a primitive holds is released
// before its record goes back, and an effect left with no primitives becomes done itself.
void EffectFX::DealWithDonePrimitives() {
    FXLinkedList kept;
    FXNode* tail = nullptr;
    while (FXNode* n = m_Primitives.PopFront()) {
        auto* p = static_cast<EffectPrimitive*>(static_cast<EffectResource*>(n));
        if (p->IsDone()) {
            EffectUtility::ReleaseEffectPrimitive(p);
            EffectResourceFactory::ReleaseEffectResource(p);
            continue;
        }
        if (tail == nullptr) {
            kept.PushFront(n);
        } else {
            tail->m_pNext = n;
        }
        tail = n;
    }
    m_Primitives = kept;
    if (m_Primitives.Empty()) m_nFlags |= kDone;
}

void EffectFX::KillInTime(float seconds) {
    // About 25 steps a second: 3.5 seconds gives 87.5, cut to 87. The clamp keeps the count in its
    // byte and above 0, which would mean no kill.
    int steps = static_cast<int>(255.0f * (seconds / 10.2f));
    steps = std::clamp(steps, 1, 255);
    const int current = GetKillCountDown();
    // A pending kill can only be brought forward: with 50 steps left, a request for 87 is ignored.
    if (current == 0 || steps < current) m_nFlags = static_cast<uint16_t>((m_nFlags & 0xFF) | (steps << 8));
}

void EffectFX::SetShouldBeFaded(bool faded) {
    if (faded) {
        m_nFlags |= kFadeOutWanted;
    } else {
        // Alpha is left alone and climbs back in Update. A kill count below 10 sets the fade bit
        // again on the next step.
        m_nFlags &= static_cast<uint16_t>(~(kFadeOutWanted | kFadedOut));
    }
}

void EffectFX::SetFadedOutInstant() {
    m_nFlags |= kFadeOutWanted | kFadedOut;
    m_fFadeAlpha = 0.0f;
    // Update skips its fade branch once alpha is 0, so the kill on fading has to be handled here
    // as well.
    if (m_pDefinition->KillsWhenFaded()) SetDone();
}

// Matches by definition pointer, so the result is null once that primitive has finished and been
// removed.
EffectPrimitive* EffectFX::GetNthEffectPrimitive(int n) const {
    const DefinitionBase* wanted = m_pDefinition != nullptr ? m_pDefinition->GetNThEffectPrimitive(n) : nullptr;
    if (wanted == nullptr) return nullptr;
    EffectPrimitive* found = nullptr;
    for (FXNode* node = m_Primitives.Head(); node != nullptr; node = node->m_pNext) {
        auto* p = static_cast<EffectPrimitive*>(static_cast<EffectResource*>(node));
        if (p->m_pDefinition == wanted) found = p;
    }
    return found;
}

void EffectFX::SetRenderPass(int pass) {
    if (IsDone()) return;
    for (FXNode* n = m_Primitives.Head(); n != nullptr; n = n->m_pNext)
        static_cast<EffectPrimitive*>(static_cast<EffectResource*>(n))->SetRenderPass(pass);
}

// This and the three setters below reach only the systems alive now. The effect keeps no copy, so
// one rebuilt from a place holder needs the values set again.
void EffectFX::SetParticleColorMultiply(const CRGBA& colour) {
    if (!IsDone()) ForEachParticleSystem([&](ParticleSystem& ps) { ps.SetParticleColorMultiply(colour); });
}
void EffectFX::SetParticleSizeMultiply(float size) {
    if (!IsDone()) ForEachParticleSystem([&](ParticleSystem& ps) { ps.SetParticleSizeMultiply(size); });
}
void EffectFX::SetParticleRateMultiply(float rate) {
    if (!IsDone()) ForEachParticleSystem([&](ParticleSystem& ps) { ps.SetParticleRateMultiply(rate); });
}
void EffectFX::SetParticleInitialVelocityMultiply(float velocity) {
    if (!IsDone())
        ForEachParticleSystem([&](ParticleSystem& ps) { ps.SetParticleInitialVelocityMultiply(velocity); });
}

void EffectFX::Release() { EffectUtility::ReleaseEffectPrimitiveList(&m_Primitives); }

bool EffectContainer::BuildFromDefinition(const EffectDefinition* definition) {
    m_pEffect = nullptr;
    m_pPlaceHolder = nullptr;
    m_pProxy = nullptr;
    auto* fx = EffectResourceFactory::Create<EffectFX>(kResEffectFX);
    if (fx == nullptr) return false;
    // Counted before the build, so that Release on the container balances the count even when the
    // build fails.
    EffectManager::IncrementActiveEffectCount();
    m_pEffect = fx;
    return fx->BuildFromDefinition(definition);
}

void EffectContainer::TransferEffectToPlaceHolder() {
    if (m_pEffect == nullptr || m_pEffect->IsDone()) return;
    // Taken before the effect is given up, so a failed allocation leaves the effect running.
    auto* holder = EffectResourceFactory::Create<EffectPlaceHolder>(kResPlaceHolder);
    if (holder == nullptr) return;
    EffectManager::DecrementActiveEffectCount();
    holder->SetMatrix(&m_pEffect->m_Matrix);
    holder->m_pDefinition = m_pEffect->m_pDefinition;
    m_pEffect->Release();
    EffectResourceFactory::ReleaseEffectResource(m_pEffect);
    m_pEffect = nullptr;
    m_pPlaceHolder = holder;
}

void EffectContainer::TransferPlaceHolderToEffect() {
    if (m_pPlaceHolder == nullptr || m_pPlaceHolder->m_pDefinition == nullptr) return;
    auto* fx = EffectResourceFactory::Create<EffectFX>(kResEffectFX);
    if (fx == nullptr) return;
    // The place holder is kept until the build succeeds; a failure returns the new record and
    // leaves the active count untouched.
    if (!fx->BuildFromDefinition(m_pPlaceHolder->m_pDefinition)) {
        fx->Release();
        EffectResourceFactory::ReleaseEffectResource(fx);
        return;
    }
    m_pPlaceHolder->GetMatrixCopy(&fx->m_Matrix);
    // Keeps the first update from seeing a jump from the origin to the restored position.
    fx->m_vecPreviousPosition = fx->m_Matrix.pos;
    m_pPlaceHolder->Release();
    EffectResourceFactory::ReleaseEffectResource(m_pPlaceHolder);
    m_pPlaceHolder = nullptr;
    EffectManager::IncrementActiveEffectCount();
    m_pEffect = fx;
    fx->SetShouldBeFaded(false);
    // Starts invisible with no fade-out wanted, so Update fades it in over about ten steps.
    fx->m_fFadeAlpha = 0.0f;
    EffectManager::UpdateEffectLevelOfDetail(fx);
}

void EffectContainer::SetDone() {
    if (m_pEffect != nullptr) m_pEffect->SetDone();
    // A place holder has no done flag; the null definition marks it and stops it from being turned
    // back into an effect.
    if (m_pPlaceHolder != nullptr) m_pPlaceHolder->m_pDefinition = nullptr;
}

void EffectContainer::Release() {
    if (m_pEffect != nullptr) {
        m_pEffect->Release();
        EffectResourceFactory::ReleaseEffectResource(m_pEffect);
        // Only a running effect is counted, so the place holder branch leaves the count alone.
        EffectManager::DecrementActiveEffectCount();
        m_pEffect = nullptr;
    }
    if (m_pPlaceHolder != nullptr) {
        m_pPlaceHolder->Release();
        EffectResourceFactory::ReleaseEffectResource(m_pPlaceHolder);
        m_pPlaceHolder = nullptr;
    }
}

void EffectFX::SetParticleViewLimits(float halfWidth, float height, int fadeSystemCount) {
    ForEachParticleSystem([&](ParticleSystem& ps) { ps.LimitParticlesToView(halfWidth, height, fadeSystemCount); });
}
