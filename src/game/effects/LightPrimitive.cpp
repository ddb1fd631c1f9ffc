/*
 * Drives two kinds of effect primitive from curves over time: a coloured light and a patch of heat
 * haze. Building one ties it to its definition and starts its timer, Update switches it on or off
 * by the effect's detail, and Release withdraws it. The light only registers itself in Update and
 * reaches the scene later through ApplyLight, while the haze writes its intensity to the shared
 * table directly.
 */
#include "game/effects/LightPrimitive.h"

#include "base/Trace.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectLightManager.h"
#include "game/visuals/PointLights.h"
#include "game/visuals/ScreenParticles.h"

namespace {
float DetailOfEffect(const EffectPrimitive& p) { return p.m_pEffect != nullptr ? p.m_pEffect->m_fDetail : 1.0f; }
// Curves are read in time counted from the primitive's own start: 3.0 s elapsed with a start time
// of 1.0 reads the curve at 2.0.
float LocalTimeOf(const EffectPrimitive& p) { return p.m_Timer.GetTimeElapsed() - p.m_pDefinition->m_fStartTime; }
}  // namespace

const LightPrimitiveDefinition& LightPrimitive::Definition() const {
    return *static_cast<const LightPrimitiveDefinition*>(m_pDefinition);
}

bool LightPrimitive::BuildFromDefinition(const DefinitionBase* definition) {
    // Must be set before Definition() is used below, as that only casts this pointer.
    m_pDefinition = static_cast<const EffectPrimitiveDefinition*>(definition);
    m_bRegistered = false;
    m_nLightSlot = -1;
    m_Colour = ValueOverTime();
    const bool ok = m_Colour.BuildFromDefinition(&Definition().m_Colour);
    Start();
    return ok;
}

void LightPrimitive::Update(CMatrix*) {
    const LightPrimitiveDefinition& d = Definition();
    if (d.m_bNoLight) return;
    if (DetailOfEffect(*this) >= d.m_fMinimumDetail) {
        EffectLightManager::AddEffectLight(this);
    } else {
        EffectLightManager::RemoveEffectLight(this);
    }
}

void LightPrimitive::ApplyLight() {
    MARROWFEN_TRACE("LightPrimitive::ApplyLight");
    float rgb[3] = {};
    m_Colour.GetValueAtT(rgb, LocalTimeOf(*this));
    // A primitive without an effect puts its light at the default position.
    const CVector at = m_pEffect != nullptr ? m_pEffect->m_Matrix.pos : CVector();
    CPointLights::AddLight(0, at, CVector(0.0f, 0.0f, 1.0f), Definition().m_fRadius, rgb[0], rgb[1], rgb[2], 0, false);
}

void LightPrimitive::Release() {
    // The definition is read here, so it has to outlive the primitive's release.
    if (!Definition().m_bNoLight) EffectLightManager::RemoveEffectLight(this);
    SetDone();
    m_Colour.Release();
}

const HeatHazePrimitiveDefinition& HeatHazePrimitive::Definition() const {
    return *static_cast<const HeatHazePrimitiveDefinition*>(m_pDefinition);
}

bool HeatHazePrimitive::BuildFromDefinition(const DefinitionBase* definition) {
    m_pDefinition = static_cast<const EffectPrimitiveDefinition*>(definition);
    m_nEntry = -1;
    m_Intensity = ValueOverTime();
    const bool ok = m_Intensity.BuildFromDefinition(&Definition().m_Intensity);
    Start();
    return ok;
}

void HeatHazePrimitive::RemoveEntry() {
    // Makes a repeated call harmless, so Update and Release can both call this without checking.
    if (m_nEntry == -1) return;
    CScreenParticles::LocalizedHeatHazeTableRemoveEntry(m_nEntry);
    m_nEntry = -1;
}

void HeatHazePrimitive::Update(CMatrix* effectMatrix) {
    const HeatHazePrimitiveDefinition& d = Definition();
    if (DetailOfEffect(*this) < d.m_fMinimumDetail) {
        RemoveEntry();
        return;
    }
    const float i = m_Intensity.Get1(LocalTimeOf(*this));
    if (m_nEntry == -1) {
        // Written as a negated test so that a NaN intensity takes no entry either.
        if (!(i > 0.0f) || effectMatrix == nullptr) return;
        // Position and direction are handed over only when the entry is taken. Later updates
        // change the intensity alone, so the haze does not follow a moving effect until it takes a
        // new entry.
        const CVector direction = d.m_nUseEffectOrientation != 0 ? effectMatrix->forward : CVector(0.0f, 0.0f, 1.0f);
        m_nEntry = CScreenParticles::LocalizedHeatHazeTableAddEntry(effectMatrix->pos, direction, d.m_fSize, i);
        if (m_nEntry != -1) CScreenParticles::LocalizedHeatHazeTableSetIntensity(m_nEntry, i);
        return;
    }
    if (i > 0.0f) {
        CScreenParticles::LocalizedHeatHazeTableSetIntensity(m_nEntry, i);
    } else {
        RemoveEntry();
    }
}

void HeatHazePrimitive::Release() {
    RemoveEntry();
    SetDone();
    m_Intensity.Release();
}
