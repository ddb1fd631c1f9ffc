/*
 * Turns an effect's position, width, slide, colour and alpha curves into one trail held by the
 * shared MotionBlurManager. BuildFromDefinition has to run first, since Update reads the
 * definition and curves it sets up. Update makes a trail when m_nTrail is -1, otherwise refreshes
 * it, then adds points. That id is the only tie to the trail; fading out and Release both give it
 * up.
 */
#include "game/effects/MotionBlurPrimitive.h"

#include "base/Vector.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/effects/EffectRenderManager.h"
#include "game/effects/FxMaths.h"
#include "game/effects/MotionBlurManager.h"

namespace {
// Clamps before the cast, since converting a float outside the byte's range is undefined. The
// fraction is dropped: 0.5 gives 127.5, then 127.
uint8_t Channel(float v) {
    const float c = 255.0f * v;
    return static_cast<uint8_t>(c <= 0.0f ? 0.0f : c >= 255.0f ? 255.0f : c);
}
}  // namespace

const MotionBlurPrimitiveDefinition& MotionBlurPrimitive::Definition() const {
    return *static_cast<const MotionBlurPrimitiveDefinition*>(m_pDefinition);
}

bool MotionBlurPrimitive::BuildFromDefinition(const DefinitionBase* definition) {
    m_pDefinition = static_cast<const EffectPrimitiveDefinition*>(definition);
    m_nTrail = -1;
    m_fSlidePhase = 0.0f;
    const MotionBlurPrimitiveDefinition& d = Definition();
    ValueOverTime* curves[5] = {&m_Position, &m_Width, &m_SlideSpeed, &m_Colour, &m_Alpha};
    const ValueOverTimeDefinition* defs[5] = {&d.m_Position, &d.m_Width, &d.m_SlideSpeed, &d.m_Colour, &d.m_Alpha};
    for (ValueOverTime* c : curves) *c = ValueOverTime();
    bool ok = true;
    for (int i = 0; i < 5 && ok; ++i) ok = curves[i]->BuildFromDefinition(defs[i]);
    Start();
    if (ok && m_SlideSpeed.Get1(0.0f) != 0.0f) m_fSlidePhase = g_EffectRandomNumberGenerator.GenerateFloat();
    m_SampleTimer.Start();
    return ok;
}

void MotionBlurPrimitive::AddMotionBlurPoint(const CVector& localPoint, float halfWidth) {
    const CVector at = m_pEffect != nullptr ? fxmaths::Point(m_pEffect->m_Matrix, localPoint) : localPoint;
    MotionBlurManager::getInstance()->AddPointToMotionBlur(m_nTrail, at, halfWidth);
}

void MotionBlurPrimitive::SetIntensityMultiply(CMatrix* effectMatrix) {
    float intensity = 1.0f;
    if (m_pEffect != nullptr && m_pEffect->m_fDetail == 0.0f && m_pEffect->m_pDefinition != nullptr &&
        effectMatrix != nullptr) {
        const float d = (EffectRenderManager::GetCameraPosition() - effectMatrix->pos).Magnitude();
        const float l = m_pEffect->m_pDefinition->m_fLowDetailDistance;
        const float f = m_pEffect->m_pDefinition->m_fFadeDistance;
        // With the far end tested first, the division is reached only when f exceeds l, so it
        // can't divide by zero. For l 40, f 60 and d 45 the intensity is 1 - 5 / 20 = 0.75.
        if (d >= f) {
            intensity = 0.0f;
        } else if (d > l) {
            intensity = 1.0f - (d - l) / (f - l);
        }
    }
    MotionBlurManager::getInstance()->MotionBlurSetIntensityMultiply(m_nTrail, intensity);
}

void MotionBlurPrimitive::Update(CMatrix* effectMatrix) {
    MotionBlurManager* trails = MotionBlurManager::getInstance();
    // While the effect stays faded out no trail is made, and repeated calls pass -1, which the
    // manager ignores. Once it is visible again, a new trail is made below.
    if (m_pEffect != nullptr && m_pEffect->IsFadedOut()) {
        trails->KillFadeMotionBlur(m_nTrail);
        m_nTrail = -1;
        return;
    }
    const MotionBlurPrimitiveDefinition& d = Definition();
    // The keys are added afresh below, so the old shape goes first; otherwise its points would
    // pile up in the ring.
    if (d.m_bKeyShape && m_nTrail != -1) {
        trails->KillInstantMotionBlur(m_nTrail);
        m_nTrail = -1;
    }
    const float t = m_Timer.GetTimeElapsed() - d.m_fStartTime;
    float rgb[3] = {};
    m_Colour.GetValueAtT(rgb, t);
    const RGBA colour{Channel(rgb[0]), Channel(rgb[1]), Channel(rgb[2]), Channel(m_Alpha.Get1(t))};
    if (m_nTrail == -1) {
        const int importance = m_pEffect != nullptr && m_pEffect->m_pDefinition != nullptr
                                   ? m_pEffect->m_pDefinition->GetImportance()
                                   : 2;
        // A refused length leaves the id at -1: the calls after it are ignored and the next update
        // tries again.
        m_nTrail = trails->CreateMotionBlur(d.m_nLength, d.m_fWidthPersistence, colour, importance);
        trails->MotionBlurSetTextureByEffectTextureID(m_nTrail, d.m_Texture.GetIndex());
        if (d.m_nInterpolatedSteps != 0) trails->SetInterpolatedSteps(m_nTrail, d.m_nInterpolatedSteps);
    } else {
        SetIntensityMultiply(effectMatrix);
        trails->SetColor(m_nTrail, colour);
        trails->MotionBlurSetSlideOffset(m_nTrail, m_fSlidePhase);
        m_fSlidePhase += m_SlideSpeed.Get1(t);
        // One subtraction is enough for steps up to 1: 0.9 + 0.25 gives 1.15, then 0.15. The speed
        // is added per update, not per second.
        if (m_fSlidePhase > 1.0f) m_fSlidePhase -= 1.0f;
    }
    if (d.m_bKeyShape) {
        const InterpolatorDefinition* keys = m_Position.GetInterpolatorDefinitionIfExists();
        if (keys == nullptr) return;
        const InterpolatorDefinition* widths = m_Width.GetInterpolatorDefinitionIfExists();
        // Width keys are matched to position keys by index, so the counts must agree; otherwise
        // every point gets the width at time 0.
        const bool paired = widths != nullptr && widths->GetNumberKeys() == keys->GetNumberKeys();
        const float fixedWidth = m_Width.Get1(0.0f);
        for (int i = 0; i < keys->GetNumberKeys(); ++i) {
            float p[3] = {}, w[3] = {}, time = 0.0f;
            keys->GetNthKey(p, &time, i);
            if (paired) widths->GetNthKey(w, &time, i);
            AddMotionBlurPoint(CVector(p[0], p[1], p[2]), paired ? w[0] : fixedWidth);
        }
        return;
    }
    // An interval of 0 or less samples on every update. After a long frame just one point is
    // added, as the timer restarts from now.
    if (d.m_fSampleInterval > 0.0f && m_SampleTimer.GetTimeElapsed() < d.m_fSampleInterval) return;
    m_SampleTimer.Start();
    float p[3] = {};
    m_Position.GetValueAtT(p, t);
    AddMotionBlurPoint(CVector(p[0], p[1], p[2]), m_Width.Get1(t));
}

void MotionBlurPrimitive::Release() {
    MotionBlurManager::getInstance()->KillInstantMotionBlur(m_nTrail);
    m_nTrail = -1;
    SetDone();
    for (ValueOverTime* c : {&m_Position, &m_Width, &m_SlideSpeed, &m_Colour, &m_Alpha}) c->Release();
}
